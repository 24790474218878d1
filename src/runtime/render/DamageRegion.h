#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "runtime/geom/Rectangle.h"

namespace rt {

/// A rectangle of whole pixels: columns x .. x+w-1, rows y .. y+h-1.
struct IntRect {
  int x = 0, y = 0, w = 0, h = 0;

  /// The empty rectangle.
  constexpr IntRect() = default;
  /// Left, top, width, height.
  constexpr IntRect(int px, int py, int pw, int ph) : x(px), y(py), w(pw), h(ph) {}

  /// True without any pixel.
  constexpr bool empty() const { return w <= 0 || h <= 0; }
  /// One past the last column.
  constexpr int right() const { return x + w; }
  /// One past the last row.
  constexpr int bottom() const { return y + h; }
  /// Pixel count (0 when empty).
  constexpr int64_t area() const { return empty() ? 0 : int64_t(w) * h; }
  constexpr bool operator==(const IntRect&) const = default;

  /// The overlap; empty (all zero) when there is none.
  constexpr IntRect intersected(const IntRect& o) const {
    int l = std::max(x, o.x), t = std::max(y, o.y);
    int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
  /// True when they share a pixel.
  constexpr bool intersects(const IntRect& o) const { return !intersected(o).empty(); }
  /// The smallest rectangle holding both; an empty operand is ignored.
  constexpr IntRect united(const IntRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    int l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  /// True when every pixel of `o` is inside (an empty `o` always is).
  constexpr bool contains(const IntRect& o) const {
    return o.empty() || (!empty() && o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom());
  }
  /// Moved by (dx, dy).
  constexpr IntRect translated(int dx, int dy) const { return {x + dx, y + dy, w, h}; }
  /// Grown by d pixels on every side (empty stays empty).
  constexpr IntRect inflated(int d) const { return empty() ? IntRect{} : IntRect{x - d, y - d, w + 2 * d, h + 2 * d}; }

  /// The pixels that a real rectangle touches (rounded outwards); empty stays empty. Huge
  /// values are clamped so that integer arithmetic stays safe.
  static IntRect roundOut(const Rectangle& r) {
    if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height))
      return {};
    constexpr double lim = 1 << 28;
    double l = std::clamp(std::floor(r.x), -lim, lim), t = std::clamp(std::floor(r.y), -lim, lim);
    double rr = std::clamp(std::ceil(r.right()), -lim, lim), b = std::clamp(std::ceil(r.bottom()), -lim, lim);
    if (rr <= l || b <= t) return {};
    return {int(l), int(t), int(rr - l), int(b - t)};
  }
  /// The same rectangle in real coordinates.
  Rectangle toRectangle() const { return {double(x), double(y), double(w), double(h)}; }
};

/// The changed part of a framebuffer: a short list of disjoint rectangles. Adding a rectangle
/// merges it with the ones it overlaps or nearly touches, and the list is kept short by merging
/// the cheapest pairs, so painting stays a few clipped passes rather than many tiny ones.
class DamageRegion {
 public:
  /// At most this many rectangles are kept.
  static constexpr size_t MAX_RECTS = 16;

  /// Adds a rectangle (empty ones are ignored).
  void add(const IntRect& r);
  /// Adds every rectangle of another region.
  void add(const DamageRegion& o) {
    for (const IntRect& r : o._rects) add(r);
  }
  /// Keeps only the part inside `bounds`.
  void clip(const IntRect& bounds);
  /// Nothing changed.
  void clear() { _rects.clear(); }
  /// True when nothing changed.
  bool empty() const { return _rects.empty(); }
  /// The rectangles, disjoint.
  const std::vector<IntRect>& rects() const { return _rects; }
  /// Pixels covered (the rectangles are disjoint).
  int64_t area() const;
  /// The box around all rectangles.
  IntRect bounds() const;
  /// True when a rectangle of the region shares a pixel with `r`.
  bool intersects(const IntRect& r) const;

 private:
  void mergeDown();
  std::vector<IntRect> _rects;
};

}  // namespace rt
