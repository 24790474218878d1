// Kept rasters drawn under a slightly different transform: exact for whole-pixel moves, the
// colours of a fresh raster inside shapes and close to them at the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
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

// A translucent ring (the inner circle cuts it out), empty inside.
Graphics ring() {
  Graphics g;
  g.beginFill(0xFFC0E0, 0.7, FillRule::EvenOdd);
  g.drawCircle(45, 45, 42);
  g.drawCircle(45, 45, 30);
  g.endFill();
  return g;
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
  EXPECT_EQ(spans[30].holeBegin, spans[30].holeEnd);  // the flag has no hole worth skipping
  // The middle rows of a ring have its inside as their hole, all of it and only it.
  Raster r = rasterOf(ring(), Matrix(), {0, 0, 90, 90});
  std::vector<RasterResampler::RowSpan> rs = RasterResampler::spansOf(r.view());
  EXPECT_LE(rs[45].holeBegin, 16);
  EXPECT_GE(rs[45].holeEnd, 74);
  for (int x = rs[45].holeBegin; x < rs[45].holeEnd; ++x) ASSERT_EQ(r.view().row32(45)[x], 0u) << x;
  EXPECT_NE(r.view().row32(45)[rs[45].holeBegin - 1], 0u);
  EXPECT_NE(r.view().row32(45)[rs[45].holeEnd], 0u);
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

// The filter pixel by pixel, plainly: each row's sample positions in 16.16 fixed point, stepped
// from the first pixel the art can reach; four samples (none outside the source) weighted in 8
// bits, the rows first; the opacity scaled to k / 255 and the result composited over.
void referenceOver(const RasterView& src, const Matrix& srcToDst, const RasterView& dst, const IntRect& clip,
                   double alpha) {
  uint32_t k = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  if (k == 0) return;
  Rectangle reach = srcToDst.transform(Rectangle{double(src.x), double(src.y), double(src.width), double(src.height)});
  IntRect c = clip.intersected(dst.rect()).intersected(IntRect::roundOut(reach).inflated(1));
  Matrix inv = srcToDst.inverted();
  auto fixed = [](double v) { return int64_t(std::llround(std::clamp(v, -1e9, 1e9) * 65536.0)); };
  auto texel = [&](int64_t x, int64_t y) -> uint32_t {
    if (x < 0 || y < 0 || x >= src.width || y >= src.height) return 0;
    return reinterpret_cast<const uint32_t*>(src.data + ptrdiff_t(y) * src.stride)[x];
  };
  auto ch = [](uint32_t p, int sh) { return int64_t((p >> sh) & 255); };
  auto div255 = [](int64_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; };
  for (int y = c.y; y < c.bottom(); ++y) {
    Point p = inv.transform(Point{c.x + 0.5, y + 0.5});
    int64_t sx0 = fixed(p.x - src.x - 0.5), sy0 = fixed(p.y - src.y - 0.5);
    for (int i = 0; i < c.w; ++i) {
      int64_t sx = sx0 + i * fixed(inv.a), sy = sy0 + i * fixed(inv.b);
      int64_t ix = sx >> 16, iy = sy >> 16, fx = (sx >> 8) & 255, fy = (sy >> 8) & 255;
      uint32_t tl = texel(ix, iy), tr = texel(ix + 1, iy), bl = texel(ix, iy + 1), br = texel(ix + 1, iy + 1);
      int64_t s[4];
      for (int n = 0; n < 4; ++n) {
        int sh = 8 * n;
        int64_t left = (ch(tl, sh) * (256 - fy) + ch(bl, sh) * fy + 128) >> 8;
        int64_t right = (ch(tr, sh) * (256 - fy) + ch(br, sh) * fy + 128) >> 8;
        s[n] = (left * (256 - fx) + right * fx + 128) >> 8;
        if (k != 255) s[n] = div255(s[n] * k);
      }
      uint32_t& d = dst.row32(y)[c.x + i - dst.x];
      uint32_t out = 0;
      for (int n = 0; n < 4; ++n) out |= uint32_t(s[n] + div255(ch(d, 8 * n) * (255 - s[3]))) << (8 * n);
      d = out;
    }
  }
}

// Every way of drawing (whole-pixel and sub-pixel moves, scales, mirrors, turns, fading, art cut
// by the edges of the target or the clip, rasters too thin to filter inside) gives the pixels of
// the plain filter exactly, with and without the row spans.
TEST(RasterResampler, EveryPathGivesThePixelsOfThePlainFilter) {
  // Art with anti-aliased edges, and noise: every value of every channel.
  Raster art = rasterOf(flag(), Matrix::compose(1.1, 0.9, 5, 8.3, 6.6), {0, 0, 96, 44});
  // (16 pixels across: a row of the raster is 16 pixels apart, as are eight samples mirrored and
  // shrunk, one row down)
  Raster noise({-5, 3, 37, 29}), narrow({0, 0, 16, 40});
  std::mt19937 rng(7);
  for (Raster* r : {&noise, &narrow}) {
    RasterView nv = r->view();
    for (int y = 0; y < nv.height; ++y)
      for (int x = 0; x < nv.width; ++x) {
        uint32_t a = rng() % 4 == 0 ? 0 : rng() % 3 == 0 ? 255 : rng() % 256, px = a << 24;
        for (int sh = 0; sh < 24; sh += 8) px |= (a ? rng() % (a + 1) : 0) << sh;
        nv.row32(nv.y + y)[x] = px;
      }
  }
  Raster hollow = rasterOf(ring(), Matrix::translation(0.3, 0.6), {0, 0, 91, 91});
  Raster thin({0, 0, 1, 30}), flat({0, 0, 40, 1});
  Compositor::fill(thin.view(), thin.rect(), 0xC0806040);
  Compositor::fill(flat.view(), flat.rect(), 0xFF20A040);
  struct Case {
    const char* what;
    const Raster* src;
    Matrix m;
    IntRect clip;
    double alpha;
  };
  const IntRect all{-20, -20, 200, 160};
  const Case cases[] = {
      {"a whole-pixel move", &art, Matrix::translation(7, 11), all, 1},
      {"a sub-pixel move", &art, Matrix::translation(13.37, -2.8), all, 1},
      {"a move across only", &art, Matrix::translation(20.6, 9), all, 0.7},
      {"a move down only", &art, Matrix::translation(3, 9.45), all, 1},
      {"scaled only", &art, Matrix::compose(0.93, 1.07, 0, 4.2, 5.9), all, 1},
      {"mirrored across", &art, Matrix::compose(-1.04, 1, 0, 120.3, 2.2), all, 1},
      {"upside down", &art, Matrix::compose(0.97, -1, 0, 6.6, 70.1), all, 0.5},
      {"turned and stretched", &art, Matrix::compose(1.03, 0.98, -2.5, 9.6, 11.2), all, 1},
      {"halved and turned", &art, Matrix::compose(0.51, 0.52, 135, 60.5, 40.25), all, 0.3},
      {"grown and turned", &art, Matrix::compose(1.08, 1.08, 40, 50.5, -3.25), all, 1},
      {"faint", &art, Matrix::compose(1, 1, 1, 2.5, 3.5), all, 0.003},
      {"cut by the target's edges", &art, Matrix::compose(1.02, 1, 3, -30.4, -12.7), all, 0.8},
      {"cut by the clip", &art, Matrix::compose(0.95, 1, -4, 10.1, 6.3), {25, 10, 41, 17}, 1},
      {"noise moved", &noise, Matrix::translation(20.25, 30.5), all, 1},
      {"noise scaled and faded", &noise, Matrix::compose(1.06, 0.94, 0, 40.1, 25.8), all, 0.6},
      {"noise turned", &noise, Matrix::compose(0.8, 0.8, 70, 60.3, 30.6), all, 1},
      {"narrow noise mirrored, shrunk and turned", &narrow, Matrix::compose(-0.77, 0.75, -6, 60.3, 30.6), all, 1},
      {"a ring moved", &hollow, Matrix::translation(12.5, 4.25), all, 1},
      {"a ring grown and faded", &hollow, Matrix::compose(1.07, 1.07, 0, 8.6, 1.3), all, 0.4},
      {"a ring shrunk", &hollow, Matrix::compose(0.55, 0.6, 0, 30.2, 20.7), all, 1},
      {"a ring turned", &hollow, Matrix::compose(1, 1, 3, 10.5, 2.25), all, 0.9},
      {"a column", &thin, Matrix::compose(1, 1.05, 0, 30.5, 10.25), all, 1},
      {"a row, turned", &flat, Matrix::compose(1, 1, 10, 30.5, 10.25), all, 0.9},
  };
  for (const Case& c : cases) {
    std::vector<RasterResampler::RowSpan> spans = RasterResampler::spansOf(c.src->view());
    for (bool withSpans : {false, true}) {
      Raster expected({-10, -6, 150, 110}), actual({-10, -6, 150, 110});
      for (Raster* r : {&expected, &actual}) {  // a background of every opacity
        RasterView v = r->view();
        for (int y = v.y; y < v.y + v.height; ++y)
          for (int x = v.x; x < v.x + v.width; ++x) {
            uint32_t a = uint32_t(x * 7 + y * 3) & 255;
            v.row32(y)[x - v.x] = a << 24 | (a / 2) << 16 | (a / 3) << 8 | (a / 5);
          }
      }
      referenceOver(c.src->view(), c.m, expected.view(), c.clip, c.alpha);
      RasterResampler::over(c.src->view(), c.m, actual.view(), c.clip, c.alpha, withSpans ? &spans : nullptr);
      Apart d = apart(actual, expected);
      EXPECT_EQ(d.largest, 0) << c.what << (withSpans ? " (spans)" : "");
    }
  }
}

// Art faded to what rounds to nothing at 8 bits changes no pixel.
TEST(RasterResampler, ArtFadedToNothingChangesNoPixel) {
  Raster src = rasterOf(flag(), Matrix::translation(2, 2), {0, 0, 100, 40});
  for (double alpha : {0.0, 0.0019, -1.0}) {
    Raster dst({0, 0, 100, 60});
    Compositor::fill(dst.view(), dst.rect(), 0x80402010);
    RasterResampler::over(src.view(), Matrix::compose(1.02, 1, 1, 0.5, 0.5), dst.view(), dst.rect(), alpha);
    RasterView v = dst.view();
    int changed = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) changed += v.row32(y)[x] != 0x80402010u;
    EXPECT_EQ(changed, 0) << alpha;
  }
  // Just above that, it shows.
  Raster dst({0, 0, 100, 60});
  RasterResampler::over(src.view(), Matrix::translation(0.5, 0.5), dst.view(), dst.rect(), 0.003);
  EXPECT_NE(dst.view().row32(20)[30], 0u);
}

}  // namespace
}  // namespace rt
