/*
 * Sets the inherited zone, which GameFrame passes on for "more games".
 */
#include "game_engine/units/Credits.h"

namespace game_engine::units {

Credits::Credits() { game_zone = ZONE; }

}  // namespace game_engine::units

RT_DEFINE_CLASS(game_engine::units::Credits, "game_engine.units::Credits")
