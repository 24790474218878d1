#pragma once
#include "game_engine/units/Unit.h"

namespace game_engine::units {

/// The title screen: a unit in the portal zone "titlescreen".
class TitleScreen : public Unit {
  RT_CLASS(TitleScreen, Unit)
  static constexpr const char* ZONE = "titlescreen";  ///< its portal zone
  /// A title screen in its zone.
  TitleScreen();
};

}  // namespace game_engine::units
