/*
 * Builds, inverts and applies 2D affine transforms, and reduces a transformed rectangle to its
 * axis-aligned bounding box.
 */
#include "runtime/geom/Matrix.h"
#include <algorithm>
#include <numbers>

namespace rt {

Matrix Matrix::compose(double sx, double sy, double rotationDegrees, double x, double y) {
  double r = rotationDegrees * std::numbers::pi / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  return {sx * cs, sx * sn, -sy * sn, sy * cs, x, y};
}

Matrix Matrix::inverted() const {
  double det = determinant();
  if (det == 0) return {};
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The offset is the negated translation sent through the inverted 2x2 part, so that it cancels
  // the original one.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rectangle Matrix::transform(const Rectangle& r) const {
  if (r.width < 0 || r.height < 0) return r;
  // All four corners are needed, since a rotation can move the extreme to any of them.
  Point p[4] = {transform(Point{r.x, r.y}), transform(Point{r.right(), r.y}), transform(Point{r.x, r.bottom()}),
                transform(Point{r.right(), r.bottom()})};
  double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
  for (auto& q : p) {
    l = std::min(l, q.x);
    t = std::min(t, q.y);
    rr = std::max(rr, q.x);
    bb = std::max(bb, q.y);
  }
  return {l, t, rr - l, bb - t};
}

}  // namespace rt
