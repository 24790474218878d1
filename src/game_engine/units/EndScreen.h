#pragma once
#include "game_engine/units/Unit.h"

namespace game_engine::units {

/// An end screen: a unit in the portal zone "endScreen".
class EndScreen : public Unit {
  RT_CLASS(EndScreen, Unit)
  static constexpr const char* ZONE = "endScreen";  ///< its portal zone
  /// An end screen in its zone.
  EndScreen();
};

}  // namespace game_engine::units
