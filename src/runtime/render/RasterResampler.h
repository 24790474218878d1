#pragma once
#include "runtime/geom/Matrix.h"
#include "runtime/render/Raster.h"

namespace rt {

/// Draws a kept raster of art under a transform that differs a little from the one it was
/// made with (the art turned or scaled a few percent), instead of rasterizing the art again.
/// Each pixel is filtered bilinearly from the raster: inside shapes the colours are those of
/// a fresh raster; at anti-aliased edges they may differ by up to about 30 percent of the
/// contrast across the edge.
class RasterResampler {
 public:
  /// The largest difference from the identity, per entry of the linear part, that a kept
  /// raster is drawn under: about 2.6 degrees of turn or 4.5 percent of scale. Further, a
  /// bilinear filter starts to blur (growing) or to skip pixels (shrinking).
  static constexpr double MAX_LINEAR_CHANGE = 0.045;

  /// True when `srcToDst` is close enough to a translation for a resampled raster to stand in
  /// for a fresh one.
  static bool closeEnough(const Matrix& srcToDst);

  /// Composites `src` over `dst` with every point p of src's space placed at srcToDst(p);
  /// the source's opacity is scaled by `alpha`. Only pixels inside `clip` change.
  static void over(const RasterView& src, const Matrix& srcToDst, const RasterView& dst, const IntRect& clip,
                   double alpha);
};

}  // namespace rt
