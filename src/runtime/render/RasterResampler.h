#pragma once
#include <vector>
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
  /// How far from the identity a kept raster is drawn: scales within 8 percent (further, a
  /// bilinear filter starts to blur growing art and to skip pixels of shrinking art), turns
  /// and skews within about 2.6 degrees (0.045 radians).
  static constexpr double MAX_SCALE_CHANGE = 0.08, MAX_TURN = 0.045;

  /// The columns of one row of a raster that hold anything: [begin, end), relative to its
  /// first pixel; begin == end for an empty row. [holeBegin, holeEnd) is the widest run of
  /// empty pixels between (the inside of a ring), when it is at least MIN_HOLE wide.
  struct RowSpan {
    int begin = 0, end = 0;
    int holeBegin = 0, holeEnd = 0;
  };
  /// Narrower empty runs inside a row are filtered like the rest.
  static constexpr int MIN_HOLE = 16;

  /// Art that keeps turning and scaling fast (a burst of light opening) is drawn from a kept
  /// raster under any turn and down to half its size: where every frame looks different, a
  /// softer edge does not show, and a raster made once at a larger scale serves the frames
  /// that grow to it. Further down, a bilinear filter skips pixels of the raster.
  static constexpr double MIN_SCALE = 0.5;

  /// True when `srcToDst` is close enough to a translation for a resampled raster to stand in
  /// for a fresh one.
  static bool closeEnough(const Matrix& srcToDst);
  /// True when `srcToDst` shrinks by at most half and grows by at most MAX_SCALE_CHANGE in every
  /// direction (any turn): a raster may stand in for art that changes fast.
  static bool closeEnoughFast(const Matrix& srcToDst);
  /// The largest and smallest factor by which the linear part of `m` stretches a length.
  static void stretch(const Matrix& m, double& largest, double& smallest);

  /// The spans of every row of `src`, so that drawing it can skip what is empty around art.
  static std::vector<RowSpan> spansOf(const RasterView& src);

  /// Composites `src` over `dst` with every point p of src's space placed at srcToDst(p);
  /// the source's opacity is scaled by `alpha`. Only pixels inside `clip` change. `spans`,
  /// when given, are src's (from spansOf).
  static void over(const RasterView& src, const Matrix& srcToDst, const RasterView& dst, const IntRect& clip,
                   double alpha, const std::vector<RowSpan>* spans = nullptr);
};

}  // namespace rt
