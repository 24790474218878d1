/*
 * Draws vector art or text into the cairo surface of a bitmap, under a matrix and an extra
 * opacity. Both overloads hand their render call to one template that sets up and ends the
 * context; the variant that makes a new bitmap measures the art first, then shifts the matrix so
 * that the art lands inside.
 */
#include "runtime/graphics/Rasterizer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

template <class Draw>
void drawInto(BitmapData& target, const Matrix& m, double alpha, Draw draw) {
  cairo_surface_t* s = target.surface();
  if (!s || alpha <= 0 || !m.isInvertible()) return;
  cairo_t* cr = cairo_create(s);
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_set_matrix(cr, &cm);
  // The group makes alpha apply once to the finished drawing, so overlapping items do not show
  // through each other.
  if (alpha < 1) cairo_push_group(cr);
  draw(cr);
  if (alpha < 1) {
    cairo_pop_group_to_source(cr);
    cairo_identity_matrix(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_destroy(cr);
  target.markDirty();
}

}  // namespace

void rasterize(const Graphics& art, const Matrix& m, BitmapData& target, double alpha) {
  drawInto(target, m, alpha, [&](cairo_t* cr) { art.render(cr); });
}

void rasterize(const TextBlock& text, const Matrix& m, BitmapData& target, double alpha) {
  drawInto(target, m, alpha, [&](cairo_t* cr) { text.render(cr); });
}

std::shared_ptr<BitmapData> rasterizeToNew(const Graphics& art, const Matrix& m, Point* origin) {
  Rectangle b = art.bounds(true, m);
  // Whole pixels around the art, plus one for antialiasing and hairlines.
  double l = std::floor(b.x) - 1, t = std::floor(b.y) - 1;
  double r = std::ceil(b.right()) + 1, bt = std::ceil(b.bottom()) + 1;
  int w = static_cast<int>(std::clamp(r - l, 1.0, 32767.0));
  int h = static_cast<int>(std::clamp(bt - t, 1.0, 32767.0));
  auto bmp = std::make_shared<BitmapData>(w, h, true, 0);
  if (origin) *origin = {l, t};
  // The shift comes after m: a left edge at 10.3 gives l = 9 and lands at 1.3.
  rasterize(art, m.concat(Matrix::translation(-l, -t)), *bmp);
  return bmp;
}

}  // namespace rt
