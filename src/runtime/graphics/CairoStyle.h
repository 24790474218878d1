#pragma once
#include <cairo.h>
#include "runtime/graphics/Graphics.h"

namespace rt {

/// The cairo names of our stroke styles (renderers drawing with cairo share them).
inline cairo_line_cap_t toCairo(CapStyle c) {
  switch (c) {
    case CapStyle::Butt:
      return CAIRO_LINE_CAP_BUTT;
    case CapStyle::Square:
      return CAIRO_LINE_CAP_SQUARE;
    default:
      return CAIRO_LINE_CAP_ROUND;
  }
}
inline cairo_line_join_t toCairo(JointStyle j) {
  switch (j) {
    case JointStyle::Miter:
      return CAIRO_LINE_JOIN_MITER;
    case JointStyle::Bevel:
      return CAIRO_LINE_JOIN_BEVEL;
    default:
      return CAIRO_LINE_JOIN_ROUND;
  }
}

}  // namespace rt
