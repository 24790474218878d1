#pragma once
#include "game_engine/progress_bar/ProgressBar.h"

namespace game_engine::util {

/// The preloader's bar: a horizontal bar driven by the loaded fraction of the movie and held
/// back to a minimum display time, one step per frame tick. Its art has its own "n_mask".
class LoadingBar : public progress_bar::HorizontalProgressBar {
  RT_CLASS(LoadingBar, progress_bar::HorizontalProgressBar)

  explicit LoadingBar(const rt::ClassInfo& exactClass = staticClass());
  ~LoadingBar() override;

  /// steps = floor(seconds x the stage's frame rate) (the name is the engine's own).
  void setDalay(double seconds);
  /// One step when count / steps is below `fraction` (0..1), giving move()'s result; false
  /// otherwise. A bar of 0 steps is complete: true at once.
  bool load(double fraction);
};

}  // namespace game_engine::util
