#pragma once
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"
#include "runtime/render/DisplayList.h"
#include "runtime/render/Raster.h"
#include "runtime/render/VectorRasterizer.h"

namespace rt {

/// Draws one art piece into pixels: vector art through the VectorRasterizer, bitmaps and text
/// through cairo, tinted by `tint`.
class ArtRasterizer {
 public:
  /// Draws `piece` over `dst`; `artToDst` maps art coordinates to the space of `dst`; only
  /// pixels inside `clip` change. Vector art may be drawn from several threads at once; bitmaps
  /// and text go through cairo surfaces that are shared, so one thread draws those.
  static void draw(const ArtPiece& piece, const ColorTransform& tint, const Matrix& artToDst, const RasterView& dst,
                   const IntRect& clip, RasterBackend backend);
  /// The art to draw for `clip` under `m`: `art` itself, or, when many of its items cannot
  /// reach the clip, a copy of those that may, made in `kept`. Items wholly outside add nothing
  /// inside, but the scan converter would walk all their outlines: a band or tile of large art
  /// would cost nearly the whole art.
  static const Graphics& itemsReaching(const Graphics& art, const Matrix& m, const IntRect& clip, Graphics& kept);
};

}  // namespace rt
