#pragma once
#include <functional>
#include "game_engine/buttons/Thumb.h"
#include "runtime/display/Tween.h"

namespace game_engine::buttons {

/// A thumbnail that pulses endlessly: scale up by `scale_factor` over `scale_duration` seconds,
/// back down, and up again while enabled. Setting `enabled` starts a scale-up.
class PulseThumb : public Thumb {
  RT_CLASS(PulseThumb, Thumb)

  static constexpr double SCALE_FACTOR = 1.2;    ///< default growth of a pulse
  static constexpr double SCALE_DURATION = 0.6;  ///< default seconds of each half

  /// Starts the first scale-up.
  PulseThumb();
  ~PulseThumb() override;

  /// Growth of a pulse.
  double scale_factor = SCALE_FACTOR;
  /// Seconds of each half of a pulse.
  double scale_duration = SCALE_DURATION;

  /// Also starts a scale-up from the current scale (either value).
  void setEnabled(bool value) override;

 protected:
  /// Tweens both scales to their values at its start times scale_factor; then scales down.
  void scaleUp();
  /// Tweens both scales to their values at its start divided by scale_factor; then up again if
  /// enabled.
  void scaleDown();

 private:
  /// Tweens both scales to the values they have when the tween starts, times `factor`.
  void pulse(double factor, std::function<void()> then);

  rt::TweenHandle _tween;
};

}  // namespace game_engine::buttons
