/*
 * Turns volume and pan into one gain per side, both taken from a clamped copy, so stored fields
 * may lie out of range.
 */
#include "platform/audio/SoundTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
double clampOrZero(double v, double lo, double hi) {
  // Both comparisons in std::clamp are false for NaN, which would pass through unchanged.
  if (std::isnan(v)) {
    return 0.0;
  }
  return std::clamp(v, lo, hi);
}
}  // namespace

SoundTransform SoundTransform::clamped() const {
  return SoundTransform{clampOrZero(volume, 0.0, 1.0), clampOrZero(pan, -1.0, 1.0)};
}

double SoundTransform::leftGain() const {
  const SoundTransform c = clamped();
  return c.volume * (c.pan > 0.0 ? 1.0 - c.pan : 1.0);
}

double SoundTransform::rightGain() const {
  const SoundTransform c = clamped();
  return c.volume * (c.pan < 0.0 ? 1.0 + c.pan : 1.0);
}

}  // namespace platform
