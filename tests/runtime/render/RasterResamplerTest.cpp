// Kept rasters drawn under a slightly different transform: exact for whole-pixel moves, the
// colours of a fresh raster inside shapes and close to them at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/graphics/Graphics.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/Raster.h"
#include "runtime/render/RasterResampler.h"
#include "runtime/render/VectorRasterizer.h"

namespace rt {
namespace {

constexpr double DEG = 3.14159265358979323846 / 180;

// How far two rasters of the same rectangle are apart.
struct Apart {
  int largest = 0;
  int64_t overTwo = 0;  ///< pixels with a channel more than 2 apart
};

Apart apart(const Raster& a, const Raster& b) {
  Apart r;
  RasterView va = a.view(), vb = b.view();
  for (int y = va.y; y < va.y + va.height; ++y)
    for (int x = va.x; x < va.x + va.width; ++x) {
      uint32_t p = va.row32(y)[x - va.x], q = vb.row32(y)[x - vb.x];
      int m = 0;
      for (int sh = 0; sh < 32; sh += 8) m = std::max(m, std::abs(int((p >> sh) & 255) - int((q >> sh) & 255)));
      r.largest = std::max(r.largest, m);
      if (m > 2) ++r.overTwo;
    }
  return r;
}

// A bar with a round head and a lighter window: not the same under any turn.
Graphics flag() {
  Graphics g;
  g.beginFill(0x803020);
  g.drawRect(0, 0, 70, 24);
  g.beginFill(0x2050C0, 0.8);
  g.drawCircle(70, 12, 14);
  g.beginFill(0xF0E0A0);
  g.drawRect(12, 6, 30, 12);
  return g;
}

Raster rasterOf(const Graphics& g, const Matrix& m, const IntRect& rect) {
  Raster r(rect);
  VectorRasterizer::draw(g, m, {}, PaintMode::Normal, r.view(), r.rect(), RasterBackend::Agg);
  return r;
}

TEST(RasterResampler, StandsInOnlyForSmallTurnsAndScales) {
  struct Case {
    const char* what;
    Matrix m;
    bool close;
  };
  const Case cases[] = {
      {"a move", Matrix::translation(13.7, -2.25), true},
      {"a turn of 2 degrees", Matrix::rotationRadians(2 * DEG), true},
      {"a turn of 3 degrees", Matrix::rotationRadians(3 * DEG), false},
      {"4 percent larger", Matrix::scaling(1.04, 1.04), true},
      {"7 percent smaller across", Matrix::scaling(0.93, 1), true},
      {"9 percent taller", Matrix::scaling(1, 1.09), false},
      {"a slight skew", Matrix(1, 0, 0.03, 1, 0, 0), true},
      {"a skew of a tenth", Matrix(1, 0, 0.1, 1, 0, 0), false},
      {"mirrored", Matrix::scaling(-1, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(RasterResampler::closeEnough(c.m), c.close) << c.what;
}

TEST(RasterResampler, WholePixelMovesCopyTheRasterAsACompositeWould) {
  Graphics g = flag();
  Raster src = rasterOf(g, Matrix::translation(4.25, 3.5), {0, 0, 100, 40});
  for (double alpha : {1.0, 0.5}) {
    Raster expected({0, 0, 120, 60}), actual({0, 0, 120, 60});
    Compositor::fill(expected.view(), expected.rect(), 0xFF336699);
    Compositor::fill(actual.view(), actual.rect(), 0xFF336699);
    RasterView moved = src.view();
    moved.x += 7;
    moved.y += 11;
    Compositor::composite(CompositeOp::Over, moved, expected.view(), expected.rect(), alpha);
    RasterResampler::over(src.view(), Matrix::translation(7, 11), actual.view(), actual.rect(), alpha);
    Apart d = apart(actual, expected);
    EXPECT_LE(d.largest, 1) << "alpha " << alpha;
  }
}

TEST(RasterResampler, ATurnedAndScaledRasterIsAFreshOneInsideAndCloseAtTheEdges) {
  Graphics g = flag();
  const IntRect rect{0, 0, 140, 110};
  Matrix made = Matrix::compose(1, 1, 0, 30.3, 40.6);
  constexpr int64_t EDGE_PIXELS = 3 * 330;
  struct Case {
    const char* what;
    double sx, sy, degrees, x, y;
  };
  const Case cases[] = {
      {"turned 2 degrees", 1, 1, 2, 31.1, 39.8},
      {"turned back and stretched", 1.03, 0.98, -1.5, 29.6, 41.2},
  };
  for (const Case& c : cases) {
    Matrix now = Matrix::compose(c.sx, c.sy, c.degrees, c.x, c.y);
    Raster kept = rasterOf(g, made, rect), fresh = rasterOf(g, now, rect);
    // The kept raster placed so that each point lands where the fresh one has it.
    Raster drawn(rect);
    RasterResampler::over(kept.view(), made.inverted().concat(now), drawn.view(), rect, 1);
    Apart d = apart(drawn, fresh);
    // At most about 30 percent of the contrast across an edge, and only along the edges
    // (their length is about 330 pixels).
    EXPECT_LE(d.largest, 80) << c.what;
    EXPECT_LE(d.overTwo, EDGE_PIXELS) << c.what;
    EXPECT_GT(d.overTwo, 0) << c.what;  // the edges are filtered, not copied
    // The same check finds a raster placed by a wrong transform (turned the other way).
    Matrix wrong = Matrix::compose(c.sx, c.sy, -c.degrees, c.x, c.y);
    Raster misplaced(rect);
    RasterResampler::over(kept.view(), made.inverted().concat(wrong), misplaced.view(), rect, 1);
    Apart w = apart(misplaced, fresh);
    EXPECT_GT(w.overTwo, EDGE_PIXELS) << c.what;
    EXPECT_GT(w.largest, 80) << c.what;
  }
}

TEST(RasterResampler, StandsInForFastArtUnderAnyTurnAndDownToHalfItsSize) {
  struct Case {
    const char* what;
    Matrix m;
    bool close;
  };
  const Case cases[] = {
      {"a move", Matrix::translation(13.7, -2.25), true},
      {"a turn of 90 degrees", Matrix::rotationRadians(90 * DEG), true},
      {"just over half the size, turned 40 degrees", Matrix::compose(0.51, 0.51, 40, 3, 4), true},
      {"a little under half the size", Matrix::scaling(0.49, 0.49), false},
      {"just over half as wide only", Matrix::scaling(0.51, 1), true},
      {"7 percent larger", Matrix::scaling(1.07, 1.07), true},
      {"9 percent larger", Matrix::compose(1.09, 1.09, 120, 0, 0), false},
      {"mirrored", Matrix::scaling(-1, 1), true},
      {"skewed a third", Matrix(1, 0, 0.33, 1, 0, 0), false},  // stretches a length by 18 percent
  };
  for (const Case& c : cases) EXPECT_EQ(RasterResampler::closeEnoughFast(c.m), c.close) << c.what;
  // The stretches are those of the transform's axes, whatever the turn.
  double hi = 0, lo = 0;
  RasterResampler::stretch(Matrix::compose(0.6, 1.3, 33, 5, 5), hi, lo);
  EXPECT_NEAR(hi, 1.3, 1e-9);
  EXPECT_NEAR(lo, 0.6, 1e-9);
}

// A raster made at twice the art's size stands in for it at any smaller size down to half,
// under any turn: inside shapes the colours of a fresh raster, at the edges within a quarter of
// the contrast across them and only along them.
TEST(RasterResampler, ARasterMadeLargerIsAFreshOneInsideAndCloseAtTheEdgesWhenShrunk) {
  Graphics g = flag();
  const IntRect rect{-20, -20, 180, 160};
  Matrix made = Matrix::compose(2, 2, 0, 2.3, 4.6);
  Raster kept = rasterOf(g, made, {0, 0, 200, 80});
  struct Case {
    const char* what;
    double scale, degrees;
  };
  const Case cases[] = {
      {"nearly as large, unturned", 1.9, 0},
      {"at two thirds, turned 40 degrees", 1.35, 40},
      {"at just over half, turned 135 degrees", 1.02, 135},
  };
  for (const Case& c : cases) {
    Matrix now = Matrix::compose(c.scale, c.scale, c.degrees, 70.4, 60.7);
    Raster fresh = rasterOf(g, now, rect), drawn(rect);
    RasterResampler::over(kept.view(), made.inverted().concat(now), drawn.view(), rect, 1);
    Apart d = apart(drawn, fresh);
    // The edges are about 330 pixels long at the art's own size: at most half as many again
    // differ, by at most a quarter of the contrast.
    const int64_t edgePixels = int64_t(1.5 * 330 * c.scale);
    EXPECT_LE(d.largest, 64) << c.what;
    EXPECT_LE(d.overTwo, edgePixels) << c.what;
    EXPECT_GT(d.overTwo, 0) << c.what;  // the edges are filtered, not copied
    // The same check finds a raster shrunk a tenth too far.
    Matrix wrong = Matrix::compose(c.scale * 0.9, c.scale * 0.9, c.degrees, 70.4, 60.7);
    Raster misplaced(rect);
    RasterResampler::over(kept.view(), made.inverted().concat(wrong), misplaced.view(), rect, 1);
    Apart w = apart(misplaced, fresh);
    EXPECT_GT(w.overTwo, edgePixels) << c.what;
    EXPECT_GT(w.largest, 64) << c.what;
  }
}

// Skipping what is empty around the art (by the raster's row spans) changes no pixel.
TEST(RasterResampler, RowSpansSkipOnlyEmptyPixels) {
  Graphics g = flag();
  Raster src = rasterOf(g, Matrix::compose(1, 1, 8, 20.4, 3.3), {0, 0, 110, 70});
  std::vector<RasterResampler::RowSpan> spans = RasterResampler::spansOf(src.view());
  ASSERT_EQ(spans.size(), 70u);
  EXPECT_EQ(spans[0].begin, spans[0].end);  // above the art
  EXPECT_LT(spans[30].begin, spans[30].end);
  const Matrix moves[] = {Matrix::compose(1, 1, 2.5, 3.7, -1.2), Matrix::compose(0.93, 1.07, -2, -4.5, 6.25),
                          Matrix::translation(-30.5, 0.5)};
  const IntRect clips[] = {{0, 0, 120, 80}, {25, 10, 40, 33}};
  for (const Matrix& m : moves)
    for (const IntRect& clip : clips) {
      Raster a({0, 0, 120, 80}), b({0, 0, 120, 80});
      Compositor::fill(a.view(), a.rect(), 0xFF336699);
      Compositor::fill(b.view(), b.rect(), 0xFF336699);
      RasterResampler::over(src.view(), m, a.view(), clip, 0.8);
      RasterResampler::over(src.view(), m, b.view(), clip, 0.8, &spans);
      EXPECT_EQ(apart(a, b).largest, 0) << m.tx << " in " << clip.w << "x" << clip.h;
    }
}

TEST(RasterResampler, OnlyPixelsInsideTheClipChange) {
  Graphics g = flag();
  Raster src = rasterOf(g, Matrix::translation(2, 2), {0, 0, 100, 40});
  Raster dst({0, 0, 100, 60});
  Compositor::fill(dst.view(), dst.rect(), 0xFF000000);
  IntRect clip{10, 5, 20, 10};
  RasterResampler::over(src.view(), Matrix::compose(1.02, 1, 1, 0.5, 0.5), dst.view(), clip, 1);
  RasterView v = dst.view();
  int changedInside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      bool inside = clip.contains(IntRect{x, y, 1, 1});
      uint32_t p = v.row32(y)[x];
      if (!inside) {
        ASSERT_EQ(p, 0xFF000000u) << x << "," << y;
      } else if (p != 0xFF000000u) {
        ++changedInside;
      }
    }
  EXPECT_EQ(changedInside, clip.area());  // the bar covers the whole clip
}

}  // namespace
}  // namespace rt
