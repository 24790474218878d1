#pragma once
#include <cmath>

namespace rt {

/// A point or vector in a 2D coordinate space.
struct Point {
  double x = 0;
  double y = 0;

  constexpr Point() = default;
  constexpr Point(double px, double py) : x(px), y(py) {}

  constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
  constexpr Point operator*(double k) const { return {x * k, y * k}; }
  constexpr bool operator==(const Point&) const = default;

  /// Distance from the origin.
  double length() const { return std::hypot(x, y); }
  /// Straight-line distance between two points.
  static double distance(Point a, Point b) { return (a - b).length(); }
};

}  // namespace rt
