#pragma once
#include <memory>
#include "game_engine/progress_bar/ProgressBar.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Tween.h"

namespace units::steps::step_utils {

/// The step engine's progress bar: wraps a bar clip placed in a step frame and shows a value, in
/// whole percent, by sliding a mask across the bar's fill. Never on the display tree itself.
///
/// The mask is the clip's "n_mask", or a rectangle the bar lays over "fill" (a guarded lookup).
/// A fill keeps the mask made for it: wrapping the same clip again (a bar that spans several
/// steps) reuses that mask instead of adding another one.
class ProgressByValue : public game_engine::progress_bar::ProgressBar {
  RT_CLASS(ProgressByValue, game_engine::progress_bar::ProgressBar)

  /// Percent steps of a full bar.
  static constexpr unsigned STEPS = 100;

  explicit ProgressByValue(std::shared_ptr<rt::MovieClip> wrapped);
  ~ProgressByValue() override;

  /// Moves the bar to value x 100 / maxValue percent (clamped to 0..100), truncated toward the
  /// current count. A value that is not finite is ignored.
  void updateTo(double value);

  /// The value of a full bar; 0 or less is a content fault.
  void setMaxValue(double value);
  double maxValue() const { return _maxValue; }
  void setWithTween(bool value) { _withTween = value; }
  /// Length of the glide, in frame ticks.
  void setTweenDuration(double ticks) { _tweenDuration = ticks; }

  /// The wrapped bar clip.
  const std::shared_ptr<rt::MovieClip>& clip() const { return _wrapped; }

 protected:
  void getMask() override;
  void initMask() override;
  void step(unsigned count) override;

 private:
  std::shared_ptr<rt::MovieClip> _wrapped;
  double _maxValue = 100;
  bool _withTween = true;
  double _tweenDuration = 10;
  rt::TweenHandle _tween;
};

}  // namespace units::steps::step_utils
