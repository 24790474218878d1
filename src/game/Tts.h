#pragma once
#include "game_engine/units/TitleScreen.h"

namespace game {

/// The game's title screen. Its six buttons ("logo_button", "next_button", "credits_button",
/// "more_games_button" and the toggles "Music" and "Music2", all required) grow from nothing to
/// full size during the first half second; everything they do comes from the engine's screens
/// and buttons.
class Tts : public game_engine::units::TitleScreen {
  RT_CLASS(Tts, game_engine::units::TitleScreen)

  /// Seconds the buttons take to grow into view.
  static constexpr double GROW_TIME = 0.5;

  /// Scales the six buttons to 0 and starts their tweens back to 1.
  Tts();
};

}  // namespace game
