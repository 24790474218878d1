#pragma once
#include <optional>
#include "runtime/display/Timeline.h"

namespace rt {

/// How a placed object looks on a keyframe, as content writes it: the transform kept in its
/// parts (position, scale, skew angles) so that motion between keyframes turns and scales
/// instead of blending matrix entries, plus the rest of the look (the style, as the runtime
/// applies it).
struct PlacementLook : PlacementStyle {
  /// Position in the parent clip.
  double x = 0, y = 0;
  /// Scale factors (negative mirrors).
  double scaleX = 1, scaleY = 1;
  /// Skew angles in degrees; a rotation sets both to the same angle.
  double skewX = 0, skewY = 0;
  /// The matrix as written, when content gave one (used as is on its own keyframe).
  std::optional<Matrix> matrix;

  /// The parts of a matrix (a mirrored matrix gets a negative scaleY).
  static PlacementLook fromMatrix(const Matrix& m);
  /// The transform: the written matrix, else the one made from the parts.
  Matrix transform() const;
  /// The look as the runtime applies it.
  PlacementState state() const;

  /// The look a fraction `t` of the way from `a` to `b` (t already eased; it may overshoot
  /// 0..1). Transform parts, alpha, tint and matching filters are blended; visibility, blend
  /// mode and caching come from `a`. t = 0 gives `a` exactly, t = 1 gives `b`'s blended parts.
  static PlacementLook between(const PlacementLook& a, const PlacementLook& b, double t);
};

}  // namespace rt
