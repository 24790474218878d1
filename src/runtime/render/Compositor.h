#pragma once
#include <cstdint>
#include "runtime/geom/ColorTransform.h"
#include "runtime/render/Raster.h"

namespace rt {

class WorkerPool;

/// How a source is combined with a destination (premultiplied Porter-Duff operators).
enum class CompositeOp : uint8_t {
  Over,      ///< source over destination
  DestOut,   ///< removes the source's opacity from the destination ("erase")
  DestIn,    ///< keeps the destination where the source is opaque (applies a mask)
  DestOver,  ///< destination over source (fills in behind)
  Source,    ///< replaces the destination
};

/// Pixel operations between rasters that lie in one coordinate space. Every call is clipped
/// to the views it touches; the operations keep no state, so threads may work on disjoint
/// destinations at the same time.
class Compositor {
 public:
  /// Sets every pixel of `r` to a premultiplied 0xAARRGGBB value.
  static void fill(const RasterView& dst, const IntRect& r, uint32_t premultiplied);
  static void clear(const RasterView& dst, const IntRect& r) { fill(dst, r, 0); }
  /// Combines `src` into `dst` over `r`, with the source's opacity scaled by `alpha` and, when
  /// given, by the opacity of `mask` (an A8 or ARGB32 view of the same space).
  static void composite(CompositeOp op, const RasterView& src, const RasterView& dst, const IntRect& r,
                        double alpha = 1, const RasterView* mask = nullptr);
  /// Multiplies the pixels of `r` by alpha (0..1).
  static void scaleAlpha(const RasterView& v, const IntRect& r, double alpha);
  /// Applies a colour transform to the pixels of `r` (on straight colours, as tints are
  /// defined); the alpha multiplier is applied too.
  static void tint(const RasterView& v, const IntRect& r, const ColorTransform& ct);
  /// A large rectangle of `v` whose pixels are all fully opaque (empty when there is none),
  /// found on a grid of `block` x `block` pixels: what a raster hides of everything under it.
  /// With a pool, its threads share the look at the pixels.
  static IntRect opaqueRect(const RasterView& v, int block = 8, WorkerPool* pool = nullptr);
  /// `r` (fully opaque pixels of `v`) grown by up to `most` pixels on each side while the
  /// pixels it takes in are fully opaque: what a grid of that size cut off.
  static IntRect growOpaque(const RasterView& v, IntRect r, int most);
  /// The premultiplied form of a straight 0xAARRGGBB colour.
  static uint32_t premultiply(uint32_t argb);
  /// The straight form of a premultiplied pixel.
  static uint32_t unpremultiply(uint32_t p);
};

}  // namespace rt
