#pragma once

#include <cairo.h>
#include <cstdint>

namespace platform {

/// A read-only view of 32-bit pixels, one native-endian word 0xAARRGGBB per pixel (the
/// layout of cairo's ARGB32 images). The view does not own the pixels.
struct ArgbPixels {
  /// What the top byte of each word means.
  enum class Alpha {
    Premultiplied,  ///< colour channels are already multiplied by alpha (cairo's ARGB32)
    Straight,       ///< colour channels are independent of alpha
    Ignored,        ///< every pixel is opaque, the top byte is junk (cairo's RGB24)
  };

  int width = 0;                       ///< pixels per row
  int height = 0;                      ///< number of rows
  int stride = 0;                      ///< bytes from one row to the next (at least width * 4)
  const uint32_t* argb = nullptr;      ///< first pixel of the first row
  Alpha alpha = Alpha::Premultiplied;  ///< meaning of the top byte

  /// The pixel at column x of row y.
  uint32_t at(int x, int y) const {
    auto row = reinterpret_cast<const unsigned char*>(argb) + static_cast<long>(y) * stride;
    return reinterpret_cast<const uint32_t*>(row)[x];
  }

  /// A view of a cairo image surface (ARGB32 or RGB24), flushed first. Other surface
  /// kinds give an empty view.
  static ArgbPixels fromCairo(cairo_surface_t* surface) {
    ArgbPixels p;
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
      return p;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return p;
    cairo_surface_flush(surface);
    p.width = cairo_image_surface_get_width(surface);
    p.height = cairo_image_surface_get_height(surface);
    p.stride = cairo_image_surface_get_stride(surface);
    p.argb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    p.alpha = format == CAIRO_FORMAT_ARGB32 ? Alpha::Premultiplied : Alpha::Ignored;
    return p;
  }
};

}  // namespace platform
