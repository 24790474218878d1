/*
 * Turns mouse input off for the clip and its children, so that clicks reach what lies beneath.
 */
#include "game/SparkleHint.h"

namespace game {

SparkleHint::SparkleHint() {
  setMouseEnabled(false);
  setMouseChildren(false);
}

SparkleHint::~SparkleHint() = default;

}  // namespace game

RT_DEFINE_CLASS(game::SparkleHint, "SparkleHint", {
  b.note("A sparkle with its own animation, put beside the chosen category button; it never takes mouse input.");
})
