#include "game/SparkleHint.h"

namespace game {

SparkleHint::SparkleHint() {
  setMouseEnabled(false);
  setMouseChildren(false);
}

SparkleHint::~SparkleHint() = default;

}  // namespace game

RT_DEFINE_CLASS(game::SparkleHint, "SparkleHint")
