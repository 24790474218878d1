#pragma once
#include <cstdint>
#include "runtime/display/DisplayTypes.h"
#include "runtime/render/Raster.h"

namespace rt {

class WorkerPool;

/// Blur and glow on premultiplied rasters.
///
/// A blur of amount b is a box b pixels wide (fractional widths weigh the two outer taps), run
/// horizontally then vertically, `quality` times (3 passes look Gaussian). Amounts are scaled
/// by the device scale of the space the filtered object is placed in, so a scaled movie keeps
/// its look. A glow blurs the object's opacity, multiplies it by the strength, colours it and
/// puts it behind the object (outer), or inside its edges (inner); knockout leaves the glow
/// alone.
class FilterEffects {
 public:
  /// How far the filters reach, in pixels on each side: beyond the drawn pixels, and how far a
  /// filtered pixel looks at the pixels around it (an inner glow's too).
  static void padding(const FilterList& filters, double scaleX, double scaleY, int& padX, int& padY);
  /// Applies the filters in order to the pixels of `v` (ARGB32), which must hold the padding.
  /// `opacityOnly`: only the result's opacity matters (masks), so blurs skip the colours and
  /// leave white. With a pool, large rasters are filtered in parts on its threads (from outside
  /// its loops only), to the same pixels.
  static void apply(const FilterList& filters, const RasterView& v, double scaleX, double scaleY,
                    bool opacityOnly = false, WorkerPool* pool = nullptr);

  /// Box blur of a buffer of `channels` (1 or 4) bytes per pixel, `passes` times.
  static void boxBlur(uint8_t* data, int stride, int width, int height, int channels, double widthX, double widthY,
                      int passes, WorkerPool* pool = nullptr);
  /// The pass count used for a quality setting (clamped to 1..15).
  static int passes(int quality);
};

}  // namespace rt
