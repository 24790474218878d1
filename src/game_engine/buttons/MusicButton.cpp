/*
 * Fixes the shared switch to its music kind; toggling, looks and pointer handling are all
 * inherited.
 */
#include "game_engine/buttons/MusicButton.h"

namespace game_engine::buttons {

MusicButton::MusicButton() : SwitchButton(Kind::Music) {}
MusicButton::~MusicButton() = default;

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::MusicButton, "game_engine.buttons::MusicButton")
