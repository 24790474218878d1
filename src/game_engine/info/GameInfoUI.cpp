#include "game_engine/info/GameInfoUI.h"

namespace game_engine::info {

GameInfoUI::GameInfoUI() : _record(std::make_shared<global::GameInfo>()) {}

}  // namespace game_engine::info

RT_DEFINE_CLASS(game_engine::info::GameInfoUI, "game_engine.info::GameInfoUI", {
  b.property("game_name", &game_engine::info::GameInfoUI::game_name);
  b.property("cobrand_content", &game_engine::info::GameInfoUI::cobrand_content);
  b.property("portal", &game_engine::info::GameInfoUI::portal);
  b.property("stop_tracking", &game_engine::info::GameInfoUI::stop_tracking);
})
