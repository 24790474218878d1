#pragma once
#include "game_engine/body/Body.h"

namespace game_engine::body {

/// A placeholder body in a screen: when the screen is created, the body remembered for the
/// navigator frame `unit` (if any) takes its place.
class ReplaceableBody : public Body {
  RT_CLASS(ReplaceableBody, Body)

  ReplaceableBody();

  /// Instance property: the navigator frame of the unit whose remembered body replaces this.
  unsigned unit = 0;
};

}  // namespace game_engine::body
