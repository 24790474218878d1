#pragma once
#include <cstddef>
#include <cstdint>
#include "runtime/render/DamageRegion.h"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class BitmapData;

/// Pixel layouts of rasters: premultiplied 0xAARRGGBB words (cairo's ARGB32) or alpha bytes.
enum class PixelFormat : uint8_t { ARGB32, A8 };

/// A window onto pixels that lie somewhere in a coordinate space: pixel (0, 0) of the memory
/// is point (x, y) of the space. It does not own the memory.
struct RasterView {
  uint8_t* data = nullptr;                   ///< first pixel
  int stride = 0;                            ///< bytes per row
  int width = 0, height = 0;                 ///< in pixels
  int x = 0, y = 0;                          ///< position of the first pixel in its space
  PixelFormat format = PixelFormat::ARGB32;  ///< layout of the pixels

  /// True when there are no pixels.
  bool empty() const { return !data || width <= 0 || height <= 0; }
  /// The covered pixels, in the space.
  IntRect rect() const { return {x, y, width, height}; }
  /// The row of space row `sy` (which must be covered).
  uint32_t* row32(int sy) const { return reinterpret_cast<uint32_t*>(data + ptrdiff_t(sy - y) * stride); }
  uint8_t* row8(int sy) const { return data + ptrdiff_t(sy - y) * stride; }
  /// The part covering `r` (clipped), still in the same space.
  RasterView sub(const IntRect& r) const;
};

/// A view of a bitmap's pixels, placed at the origin; empty for a disposed bitmap.
RasterView viewOf(const BitmapData& bitmap);

/// An owned pixel buffer placed in a coordinate space, kept in a cairo image surface so that
/// cairo can draw into it. New rasters are fully transparent.
class Raster {
 public:
  /// An empty raster.
  Raster() = default;
  /// A raster covering `r` of its space; an empty rectangle gives an empty raster.
  Raster(const IntRect& r, PixelFormat format = PixelFormat::ARGB32);
  ~Raster();
  Raster(Raster&& o) noexcept;
  Raster& operator=(Raster&& o) noexcept;
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  /// True for a raster without pixels.
  bool empty() const { return !_surface; }
  /// The covered pixels, in its space.
  IntRect rect() const { return _rect; }
  /// Layout of the pixels.
  PixelFormat format() const { return _format; }
  /// A view of all its pixels, placed in its space.
  RasterView view() const;
  /// The cairo surface (its device offset is 0: cairo's pixel 0 is rect().x, rect().y).
  cairo_surface_t* surface() const { return _surface; }
  /// Memory held by the pixels.
  size_t bytes() const;
  /// Moves the raster in its space without touching the pixels.
  void moveTo(int x, int y) {
    _rect.x = x;
    _rect.y = y;
  }

 private:
  void release();
  cairo_surface_t* _surface = nullptr;
  IntRect _rect;
  PixelFormat _format = PixelFormat::ARGB32;
};

}  // namespace rt
