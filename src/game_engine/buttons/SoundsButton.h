#pragma once
#include "game_engine/buttons/BaseButton.h"

namespace game_engine::buttons {

/// The sound-effect switch: frame 1 sounds on, frame 2 sounds off. A click toggles the sound
/// list's effects.
class SoundsButton : public BaseButton {
  RT_CLASS(SoundsButton, BaseButton)

  static constexpr int SOUNDS_ON_FRAME = 1;   ///< look while sounds are on
  static constexpr int SOUNDS_OFF_FRAME = 2;  ///< look while sounds are off

  SoundsButton();
  ~SoundsButton() override;

  /// Accepts a handler only while none is set, so the toggle cannot be replaced.
  void setClickFunction(ClickFunction func) override;

 protected:
  /// Click on release, then the look of the current sound switch.
  void init() override;

 private:
  void toggle(rt::MouseEvent& e);
};

}  // namespace game_engine::buttons
