#pragma once
#include "game_engine/buttons/PulseThumb.h"

namespace game {

/// The game's pulsing thumbnail: each half of a pulse takes one second (the first scale-up,
/// started before the setting, still takes the default 0.6 s).
class MyPulseThumb : public game_engine::buttons::PulseThumb {
  RT_CLASS(MyPulseThumb, game_engine::buttons::PulseThumb)

  MyPulseThumb();
  ~MyPulseThumb() override;
};

}  // namespace game
