#pragma once
#include "game_engine/units/GameFrame.h"

namespace game_engine::units {

/// The credits screen: a plain screen in the portal zone "button_credits".
class Credits : public GameFrame {
  RT_CLASS(Credits, GameFrame)
  static constexpr const char* ZONE = "button_credits";  ///< its portal zone
  /// A credits screen in its zone.
  Credits();
};

}  // namespace game_engine::units
