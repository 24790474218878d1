#pragma once
#include <algorithm>
#include "runtime/geom/Point.h"

namespace rt {

/// An axis-aligned rectangle: top-left corner, width and height.
/// A rectangle with zero or negative width or height is empty.
struct Rectangle {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  constexpr Rectangle() = default;
  constexpr Rectangle(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

  constexpr double left() const { return x; }
  constexpr double top() const { return y; }
  constexpr double right() const { return x + width; }
  constexpr double bottom() const { return y + height; }
  constexpr Point topLeft() const { return {x, y}; }
  constexpr Point center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
  constexpr bool operator==(const Rectangle&) const = default;

  /// True when the point lies inside (left and top edges included, right and bottom excluded).
  constexpr bool contains(double px, double py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  constexpr bool contains(Point p) const { return contains(p.x, p.y); }

  /// True when both rectangles are non-empty and overlap.
  constexpr bool intersects(const Rectangle& o) const {
    return !isEmpty() && !o.isEmpty() && o.x < right() && x < o.right() && o.y < bottom() && y < o.bottom();
  }

  /// The overlap of both rectangles; empty (all zero) when they do not overlap.
  constexpr Rectangle intersection(const Rectangle& o) const {
    if (!intersects(o)) return {};
    double l = std::max(x, o.x), t = std::max(y, o.y);
    return {l, t, std::min(right(), o.right()) - l, std::min(bottom(), o.bottom()) - t};
  }

  /// The smallest rectangle holding both; an empty operand is ignored.
  constexpr Rectangle united(const Rectangle& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }

  /// Grows the rectangle by d on every side.
  constexpr Rectangle inflated(double d) const { return {x - d, y - d, width + 2 * d, height + 2 * d}; }
};

}  // namespace rt
