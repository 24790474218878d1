/*
 * Reads the platform property in init() rather than in the constructor, so a value set between
 * construction and create() is the one published.
 */
#include "game_engine/info/PlatformInfoUI.h"

namespace game_engine::info {

PlatformInfoUI::PlatformInfoUI() : _record(std::make_shared<global::PlatformInfo>()) {}

void PlatformInfoUI::init() {
  // The record keeps its first value, so changing the property afterwards does not alter it.
  _record->setPlatform(platform);
  loadInfo(_record, global::Globals::PLATFORM_INFO);
}

}  // namespace game_engine::info

RT_DEFINE_CLASS(game_engine::info::PlatformInfoUI, "game_engine.info::PlatformInfoUI", {
  b.property("platform", &game_engine::info::PlatformInfoUI::platform);
  b.describe("platform", "\"web\" (the default) or \"mobile\"; published to Globals when it is made");
})
