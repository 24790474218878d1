/*
 * Sets the inherited zone on construction, so an end screen starts in "endScreen".
 */
#include "game_engine/units/EndScreen.h"

namespace game_engine::units {

EndScreen::EndScreen() { game_zone = ZONE; }

}  // namespace game_engine::units

RT_DEFINE_CLASS(game_engine::units::EndScreen, "game_engine.units::EndScreen")
