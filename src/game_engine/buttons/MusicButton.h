#pragma once
#include "game_engine/buttons/BaseButton.h"

namespace game_engine::buttons {

/// The music switch: frame 1 music on, frame 2 music off. A click toggles the sound list's music.
class MusicButton : public BaseButton {
  RT_CLASS(MusicButton, BaseButton)

  static constexpr int MUSIC_ON_FRAME = 1;   ///< look while music is on
  static constexpr int MUSIC_OFF_FRAME = 2;  ///< look while music is off

  MusicButton();
  ~MusicButton() override;

  /// Accepts a handler only while none is set, so the toggle cannot be replaced.
  void setClickFunction(ClickFunction func) override;

 protected:
  /// Click on release, then the look of the current music switch.
  void init() override;

 private:
  void toggle(rt::MouseEvent& e);
};

}  // namespace game_engine::buttons
