#include "game_engine/util/LoadingBar.h"
#include <cmath>
#include "runtime/display/Runtime.h"

namespace game_engine::util {

LoadingBar::LoadingBar(const rt::ClassInfo& exactClass) : HorizontalProgressBar(exactClass) {
  initIfMostDerived(exactClass, staticClass());
}

LoadingBar::~LoadingBar() = default;

void LoadingBar::setDalay(double seconds) {
  // Off the stage the rate is read from the stage of the bar's own runtime.
  double fps = stage() ? stage()->frameRate() : requireRuntime().stage().frameRate();
  double n = std::floor(seconds * fps);
  setSteps(std::isfinite(n) && n > 0 ? static_cast<unsigned>(n) : 0u);
}

bool LoadingBar::load(double fraction) {
  if (_steps == 0) return true;
  if (static_cast<double>(_count) / _steps < fraction) return move();
  return false;
}

}  // namespace game_engine::util

RT_DEFINE_CLASS(game_engine::util::LoadingBar, "game_engine.util::LoadingBar")
