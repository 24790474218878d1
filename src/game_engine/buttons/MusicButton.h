#pragma once
#include "game_engine/buttons/SwitchButton.h"

namespace game_engine::buttons {

/// The music switch: frame 1 music on, frame 2 music off. A click pauses or resumes the sound
/// list's music.
class MusicButton : public SwitchButton {
  RT_CLASS(MusicButton, SwitchButton)

  static constexpr int MUSIC_ON_FRAME = ON_FRAME;    ///< look while music is on
  static constexpr int MUSIC_OFF_FRAME = OFF_FRAME;  ///< look while music is off

  MusicButton();
  ~MusicButton() override;
};

}  // namespace game_engine::buttons
