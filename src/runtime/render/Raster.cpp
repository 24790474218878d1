#include "runtime/render/Raster.h"

#include <cairo.h>

#include <new>
#include <utility>

namespace rt {

RasterView RasterView::sub(const IntRect& r) const {
  IntRect c = r.intersected(rect());
  if (c.empty() || !data) return RasterView{nullptr, stride, 0, 0, c.x, c.y, format};
  RasterView v = *this;
  int bpp = format == PixelFormat::ARGB32 ? 4 : 1;
  v.data = data + ptrdiff_t(c.y - y) * stride + ptrdiff_t(c.x - x) * bpp;
  v.x = c.x;
  v.y = c.y;
  v.width = c.w;
  v.height = c.h;
  return v;
}

Raster::Raster(const IntRect& r, PixelFormat format) : rect_(r), format_(format) {
  if (r.empty()) {
    rect_ = {};
    return;
  }
  surface_ = cairo_image_surface_create(format == PixelFormat::ARGB32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_A8, r.w,
                                        r.h);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    throw std::bad_alloc();
  }
}

Raster::~Raster() { release(); }

Raster::Raster(Raster&& o) noexcept
    : surface_(std::exchange(o.surface_, nullptr)), rect_(std::exchange(o.rect_, {})), format_(o.format_) {}

Raster& Raster::operator=(Raster&& o) noexcept {
  if (this != &o) {
    release();
    surface_ = std::exchange(o.surface_, nullptr);
    rect_ = std::exchange(o.rect_, {});
    format_ = o.format_;
  }
  return *this;
}

void Raster::release() {
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
}

RasterView Raster::view() const {
  if (!surface_) return {};
  return RasterView{cairo_image_surface_get_data(surface_), cairo_image_surface_get_stride(surface_), rect_.w,
                    rect_.h, rect_.x, rect_.y, format_};
}

size_t Raster::bytes() const {
  return surface_ ? size_t(cairo_image_surface_get_stride(surface_)) * size_t(rect_.h) : 0;
}

}  // namespace rt
