/*
 * Keeps a placement's transform in parts, so that motion between two keyframes can turn and scale.
 * A look comes from content or from fromMatrix, between blends two looks number by number through
 * the mix helpers, and state turns the result into the single matrix and style that the runtime
 * applies. A stored matrix takes precedence over the parts in transform, so a blended look has to
 * drop it.
 */
#include "runtime/movie/PlacementLook.h"
#include <algorithm>
#include <cmath>

namespace rt {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

double mix(double a, double b, double t) { return a + (b - a) * t; }

// Blends the three low bytes separately and leaves the top byte 0. From 0x000000 to 0x0000FF at t
// = 0.5, blue is 127.5 and rounds to 128, giving 0x000080.
uint32_t mixColor(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    double c = std::clamp(std::round(mix(ca, cb, t)), 0.0, 255.0);
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

ColorTransform mixTint(const ColorTransform& a, const ColorTransform& b, double t) {
  ColorTransform r;
  r.redMultiplier = mix(a.redMultiplier, b.redMultiplier, t);
  r.greenMultiplier = mix(a.greenMultiplier, b.greenMultiplier, t);
  r.blueMultiplier = mix(a.blueMultiplier, b.blueMultiplier, t);
  r.alphaMultiplier = mix(a.alphaMultiplier, b.alphaMultiplier, t);
  r.redOffset = mix(a.redOffset, b.redOffset, t);
  r.greenOffset = mix(a.greenOffset, b.greenOffset, t);
  r.blueOffset = mix(a.blueOffset, b.blueOffset, t);
  r.alphaOffset = mix(a.alphaOffset, b.alphaOffset, t);
  return r;
}

/// Filters blend when both lists hold the same kinds in the same order.
FilterList mixFilters(const FilterList& a, const FilterList& b, double t) {
  // Lists that don't match give a's filters unchanged for any t. The index check below also
  // guarantees that std::get on b[i] finds the kind held by a[i] and cannot throw.
  if (a.size() != b.size()) return a;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].index() != b[i].index()) return a;
  FilterList out;
  out.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (auto* fa = std::get_if<BlurFilter>(&a[i])) {
      const auto& fb = std::get<BlurFilter>(b[i]);
      BlurFilter f = *fa;
      // An overshooting ease can push t outside 0..1, so sizes are kept from going negative; they
      // may still exceed both ends.
      f.blurX = std::max(0.0, mix(fa->blurX, fb.blurX, t));
      f.blurY = std::max(0.0, mix(fa->blurY, fb.blurY, t));
      out.push_back(f);
    } else {
      const auto& ga = std::get<GlowFilter>(a[i]);
      const auto& gb = std::get<GlowFilter>(b[i]);
      GlowFilter g = ga;
      g.color = mixColor(ga.color, gb.color, std::clamp(t, 0.0, 1.0));
      g.alpha = std::clamp(mix(ga.alpha, gb.alpha, t), 0.0, 1.0);
      g.blurX = std::max(0.0, mix(ga.blurX, gb.blurX, t));
      g.blurY = std::max(0.0, mix(ga.blurY, gb.blurY, t));
      g.strength = std::max(0.0, mix(ga.strength, gb.strength, t));
      out.push_back(g);
    }
  }
  return out;
}
}  // namespace

PlacementLook PlacementLook::fromMatrix(const Matrix& m) {
  PlacementLook l;
  l.matrix = m;
  l.x = m.tx;
  l.y = m.ty;
  l.scaleX = std::hypot(m.a, m.b);
  l.skewY = std::atan2(m.b, m.a) / kDeg;
  double sy = std::hypot(m.c, m.d);
  // A negative determinant means the matrix mirrors. The flip goes into scaleY, and both atan2
  // arguments change sign so that transform rebuilds the same c and d: a = 1, d = -1 gives scaleY
  // -1 and skewX 0, not a half turn.
  if (m.determinant() < 0) {
    l.scaleY = -sy;
    l.skewX = std::atan2(m.c, -m.d) / kDeg;
  } else {
    l.scaleY = sy;
    l.skewX = std::atan2(-m.c, m.d) / kDeg;
  }
  return l;
}

Matrix PlacementLook::transform() const {
  if (matrix) return *matrix;
  if (skewX == skewY) return Matrix::compose(scaleX, scaleY, skewX, x, y);
  return {scaleX * std::cos(skewY * kDeg),
          scaleX * std::sin(skewY * kDeg),
          -scaleY * std::sin(skewX * kDeg),
          scaleY * std::cos(skewX * kDeg),
          x,
          y};
}

PlacementState PlacementLook::state() const {
  PlacementState s;
  static_cast<PlacementStyle&>(s) = *this;
  s.matrix = transform();
  return s;
}

PlacementLook PlacementLook::between(const PlacementLook& a, const PlacementLook& b, double t) {
  if (t == 0) return a;
  PlacementLook r = a;
  // Without this, transform would return a's written matrix and ignore the blended parts.
  r.matrix.reset();
  r.x = mix(a.x, b.x, t);
  r.y = mix(a.y, b.y, t);
  r.scaleX = mix(a.scaleX, b.scaleX, t);
  r.scaleY = mix(a.scaleY, b.scaleY, t);
  // Angles blend as plain numbers, with no wrapping: 0 to 720 makes two full turns.
  r.skewX = mix(a.skewX, b.skewX, t);
  r.skewY = mix(a.skewY, b.skewY, t);
  r.alpha = std::clamp(mix(a.alpha, b.alpha, t), 0.0, 1.0);
  r.color = mixTint(a.color, b.color, t);
  r.filters = mixFilters(a.filters, b.filters, t);
  return r;
}

}  // namespace rt
