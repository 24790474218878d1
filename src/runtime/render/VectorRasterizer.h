#pragma once
#include <cstdint>
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/render/Raster.h"

namespace rt {

/// Which scan converter turns vector art into pixels. Both write cairo's premultiplied ARGB32
/// layout and both compute exact-area anti-aliasing, so they can share buffers.
enum class RasterBackend : uint8_t {
  Cairo,  ///< cairo for everything (the reference)
  Agg,    ///< AGG for fills and strokes of one colour or a gradient, cairo for grouped items
};

/// Draws vector art into rasters. Stateless and thread-safe: concurrent calls may draw
/// into different rasters (even the same art).
class VectorRasterizer {
 public:
  /// True when the program was built with AGG.
  static bool aggAvailable();
  /// AGG when available, else cairo.
  static RasterBackend defaultBackend();

  /// Draws `art` over the pixels of `dst`. `m` maps art coordinates to the space of `dst`;
  /// paints are tinted by `tint` (all of it, alpha multiplier included); only pixels inside
  /// `clip` (same space) change. A matrix that cannot be inverted draws nothing. What AGG does
  /// not draw goes through drawPathItem, as Graphics::render does.
  static void draw(const Graphics& art, const Matrix& m, const ColorTransform& tint, PaintMode mode,
                   const RasterView& dst, const IntRect& clip, RasterBackend backend);
};

}  // namespace rt
