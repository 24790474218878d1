#pragma once
#include "runtime/display/MovieClip.h"

namespace game {

/// The sparkle drawn in the scene editor that the dress-up screen puts beside the chosen
/// category button: its own animation, and no mouse input for it or its children.
class SparkleHint : public rt::MovieClip {
  RT_CLASS(SparkleHint, rt::MovieClip)
  SparkleHint();
  ~SparkleHint() override;
};

}  // namespace game
