#pragma once
#include "runtime/graphics/Graphics.h"

namespace rt {

/// Calls `dot(start)` for every subpath of the item that has segments but never leaves its
/// start point: a click of a brush, which round caps draw as a dot.
template <class F>
void forEachDot(const PathItem& it, F&& dot) {
  size_t k = 0;
  Point start;
  bool any = false, moved = false;
  auto flush = [&] {
    if (any && !moved) dot(start);
  };
  auto see = [&](Point p) {
    any = true;
    moved = moved || p.x != start.x || p.y != start.y;
  };
  for (PathOp op : it.ops) {
    switch (op) {
      case PathOp::MoveTo:
        flush();
        start = it.pts[k++];
        any = moved = false;
        break;
      case PathOp::LineTo:
        see(it.pts[k++]);
        break;
      case PathOp::QuadTo:
        see(it.pts[k]);
        see(it.pts[k + 1]);
        k += 2;
        break;
      case PathOp::CubicTo:
        see(it.pts[k]);
        see(it.pts[k + 1]);
        see(it.pts[k + 2]);
        k += 3;
        break;
      case PathOp::Close:
        see(start);
        break;
    }
  }
  flush();
}

}  // namespace rt
