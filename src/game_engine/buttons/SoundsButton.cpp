/*
 * Fixes the shared switch to its sound-effect kind; toggling, looks and pointer handling are all
 * inherited.
 */
#include "game_engine/buttons/SoundsButton.h"

namespace game_engine::buttons {

SoundsButton::SoundsButton() : SwitchButton(Kind::Sounds) {}
SoundsButton::~SoundsButton() = default;

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::SoundsButton, "game_engine.buttons::SoundsButton")
