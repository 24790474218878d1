/*
 * Sets the zone at construction and leaves buttons and stepping to Unit.
 */
#include "game_engine/units/TitleScreen.h"

namespace game_engine::units {

TitleScreen::TitleScreen() { game_zone = ZONE; }

}  // namespace game_engine::units

RT_DEFINE_CLASS(game_engine::units::TitleScreen, "game_engine.units::TitleScreen")
