#pragma once
#include "game_engine/buttons/SwitchButton.h"

namespace game_engine::buttons {

/// The sound-effect switch: frame 1 sounds on, frame 2 sounds off. A click switches the sound
/// list's effects off or on.
class SoundsButton : public SwitchButton {
  RT_CLASS(SoundsButton, SwitchButton)

  static constexpr int SOUNDS_ON_FRAME = ON_FRAME;    ///< look while sounds are on
  static constexpr int SOUNDS_OFF_FRAME = OFF_FRAME;  ///< look while sounds are off

  SoundsButton();
  ~SoundsButton() override;
};

}  // namespace game_engine::buttons
