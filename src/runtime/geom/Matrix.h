#pragma once
#include <cmath>
#include "runtime/geom/Point.h"
#include "runtime/geom/Rectangle.h"

namespace rt {

/// A 2D affine transform:  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Matrix() = default;
  constexpr Matrix(double pa, double pb, double pc, double pd, double ptx, double pty)
      : a(pa), b(pb), c(pc), d(pd), tx(ptx), ty(pty) {}

  static constexpr Matrix identity() { return {}; }
  static constexpr Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix rotationRadians(double r) {
    double cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  /// scale, then rotate (degrees), then translate: the transform of a display object.
  static Matrix compose(double sx, double sy, double rotationDegrees, double x, double y);

  /// This transform followed by `then` (apply this first).
  constexpr Matrix concat(const Matrix& then) const {
    return {a * then.a + b * then.c,
            a * then.b + b * then.d,
            c * then.a + d * then.c,
            c * then.b + d * then.d,
            tx * then.a + ty * then.c + then.tx,
            tx * then.b + ty * then.d + then.ty};
  }
  constexpr double determinant() const { return a * d - b * c; }
  constexpr bool isInvertible() const { return determinant() != 0; }
  /// The inverse; identity when the matrix cannot be inverted.
  Matrix inverted() const;

  constexpr Point transform(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Point transformVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  /// The bounding box of the transformed rectangle (an empty rectangle stays empty).
  Rectangle transform(const Rectangle& r) const;

  constexpr bool operator==(const Matrix&) const = default;
  /// True when there is no rotation or skew.
  constexpr bool isAxisAligned() const { return b == 0 && c == 0; }
};

}  // namespace rt
