/*
 * Keeps pixels in cairo image surfaces and describes them by plain views placed in a coordinate
 * space. A Raster owns its surface, while views, and the parts cut from them, only point into that
 * memory, so they must not outlive the surface or its replacement by a move.
 */
#include "runtime/render/Raster.h"

#include <cairo.h>

#include <new>
#include <utility>

#include "runtime/graphics/BitmapData.h"

namespace rt {

RasterView viewOf(const BitmapData& b) {
  cairo_surface_t* s = b.surface();
  if (!s) return {};
  return RasterView{cairo_image_surface_get_data(s),
                    cairo_image_surface_get_stride(s),
                    b.width(),
                    b.height(),
                    0,
                    0,
                    PixelFormat::ARGB32};
}

RasterView RasterView::sub(const IntRect& r) const {
  IntRect c = r.intersected(rect());
  if (c.empty() || !data) return RasterView{nullptr, stride, 0, 0, c.x, c.y, format};
  RasterView v = *this;
  int bpp = format == PixelFormat::ARGB32 ? 4 : 1;
  // With stride 400, cutting an ARGB32 view at (10, 20) from (12, 23) advances 3 * 400 + 2 * 4 =
  // 1208 bytes; the stride stays the parent's.
  v.data = data + ptrdiff_t(c.y - y) * stride + ptrdiff_t(c.x - x) * bpp;
  v.x = c.x;
  v.y = c.y;
  v.width = c.w;
  v.height = c.h;
  return v;
}

Raster::Raster(const IntRect& r, PixelFormat format) : _rect(r), _format(format) {
  if (r.empty()) {
    _rect = {};
    return;
  }
  _surface =
      cairo_image_surface_create(format == PixelFormat::ARGB32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_A8, r.w, r.h);
  // cairo signals failure by an error surface, not a null pointer. The destructor does not run
  // when a constructor throws, so the surface is destroyed here.
  if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(_surface);
    _surface = nullptr;
    throw std::bad_alloc();
  }
}

Raster::~Raster() { release(); }

Raster::Raster(Raster&& o) noexcept
    : _surface(std::exchange(o._surface, nullptr)), _rect(std::exchange(o._rect, {})), _format(o._format) {}

Raster& Raster::operator=(Raster&& o) noexcept {
  if (this != &o) {
    release();
    _surface = std::exchange(o._surface, nullptr);
    _rect = std::exchange(o._rect, {});
    _format = o._format;
  }
  return *this;
}

void Raster::release() {
  if (_surface) cairo_surface_destroy(_surface);
  _surface = nullptr;
}

RasterView Raster::view() const {
  if (!_surface) return {};
  return RasterView{cairo_image_surface_get_data(_surface),
                    cairo_image_surface_get_stride(_surface),
                    _rect.w,
                    _rect.h,
                    _rect.x,
                    _rect.y,
                    _format};
}

size_t Raster::bytes() const {
  // Counts row padding too, since the stride may exceed the width in bytes.
  return _surface ? size_t(cairo_image_surface_get_stride(_surface)) * size_t(_rect.h) : 0;
}

}  // namespace rt
