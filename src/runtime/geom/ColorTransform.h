/*
 * A per-channel linear tint whose default leaves colours unchanged, with an identity test and a
 * way to fold two tints into one.
 */
#pragma once

namespace rt {

/// A colour tint: each channel becomes channel * multiplier + offset (offsets in 0..255 units).
struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  constexpr bool isIdentity() const {
    // The comparison is exact, so a multiplier a rounding error away from 1 is not an identity.
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  /// This tint applied after `inner` (inner first, then this).
  constexpr ColorTransform concat(const ColorTransform& inner) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * inner.redMultiplier;
    r.greenMultiplier = greenMultiplier * inner.greenMultiplier;
    r.blueMultiplier = blueMultiplier * inner.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
    // The inner offset passes through the outer multiplier too. With outer 0.5 and +10, inner 2
    // and +20, the result is 1 and +20: a channel of 100 becomes 120, just as 220 halved plus 10
    // does.
    r.redOffset = redOffset + redMultiplier * inner.redOffset;
    r.greenOffset = greenOffset + greenMultiplier * inner.greenOffset;
    r.blueOffset = blueOffset + blueMultiplier * inner.blueOffset;
    r.alphaOffset = alphaOffset + alphaMultiplier * inner.alphaOffset;
    return r;
  }
  constexpr bool operator==(const ColorTransform&) const = default;
};

}  // namespace rt
