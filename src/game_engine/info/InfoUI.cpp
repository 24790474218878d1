/*
 * Gives the info carriers their route into the registry, which refuses a name already taken or
 * locked.
 */
#include "game_engine/info/InfoUI.h"

namespace game_engine::info {

void InfoUI::loadInfo(global::GlobalValue element, const std::string& name) {
  global::Globals::addObject(std::move(element), name, false, true);
}

}  // namespace game_engine::info

RT_DEFINE_CLASS(game_engine::info::InfoUI, "game_engine.info::InfoUI")
