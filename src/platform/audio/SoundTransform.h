#pragma once

namespace platform {

/// Volume and pan of a channel or of the whole mix.
///
/// Pan law: linear balance. Pan 0 leaves both sides at full gain, so a centred sound
/// at volume 1 passes unchanged. Panning right (p > 0) scales the left side by 1 - p and
/// leaves the right side alone; panning left (p < 0) scales the right side by 1 + p.
/// The sides of a stereo sound are never mixed into each other.
struct SoundTransform {
  double volume = 1.0;  ///< 0 (silent) .. 1 (full); values outside are clamped when applied
  double pan = 0.0;     ///< -1 (left only) .. 1 (right only); values outside are clamped

  /// A copy with volume clamped to 0..1 and pan to -1..1 (NaN gives 0).
  SoundTransform clamped() const;

  /// Gain applied to the left side: volume times the pan factor.
  double leftGain() const;

  /// Gain applied to the right side: volume times the pan factor.
  double rightGain() const;

  /// Exact comparison of both fields.
  bool operator==(const SoundTransform&) const = default;
};

}  // namespace platform
