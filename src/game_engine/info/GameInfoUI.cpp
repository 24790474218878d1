/*
 * Offers content four properties, which are written to the carrier's own fields. The record made
 * at construction keeps its defaults here, because init() is inherited empty and copies nothing
 * over. The carrier still takes itself off the display tree like the other info carriers.
 */
#include "game_engine/info/GameInfoUI.h"

namespace game_engine::info {

GameInfoUI::GameInfoUI() : _record(std::make_shared<global::GameInfo>()) {}

}  // namespace game_engine::info

RT_DEFINE_CLASS(game_engine::info::GameInfoUI, "game_engine.info::GameInfoUI", {
  b.property("game_name", &game_engine::info::GameInfoUI::game_name);
  b.property("cobrand_content", &game_engine::info::GameInfoUI::cobrand_content);
  b.property("portal", &game_engine::info::GameInfoUI::portal);
  b.property("stop_tracking", &game_engine::info::GameInfoUI::stop_tracking);
  b.describe("game_name", "the file name of saved pictures; default empty (the navigator then uses \"picture\")");
  b.describe("cobrand_content", "recorded in the game info record; default false");
  b.describe("portal", "recorded in the game info record; default \"tavix\"");
  b.describe("stop_tracking", "recorded in the game info record; default false");
})
