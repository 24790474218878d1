// The renderer's building blocks: damage regions, compositing, filters, rasterizers, threads.
#include <gtest/gtest.h>

#include <cairo.h>
#include <pixman.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <cmath>
#include <numeric>
#include <vector>

#include "runtime/graphics/Graphics.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/DamageRegion.h"
#include "runtime/render/FilterEffects.h"
#include "runtime/render/Raster.h"
#include "runtime/render/VectorRasterizer.h"
#include "runtime/render/WorkerPool.h"

namespace rt {
namespace {

bool disjoint(const std::vector<IntRect>& rs) {
  for (size_t i = 0; i < rs.size(); ++i)
    for (size_t j = i + 1; j < rs.size(); ++j)
      if (rs[i].intersects(rs[j])) return false;
  return true;
}

TEST(DamageRegion, MergesOverlapsKeepsDistantRectsApartAndStaysDisjoint) {
  DamageRegion r;
  r.add({0, 0, 10, 10});
  r.add({5, 5, 10, 10});  // overlaps: one box
  ASSERT_EQ(r.rects().size(), 1u);
  EXPECT_EQ(r.rects()[0], (IntRect{0, 0, 15, 15}));
  r.add({200, 200, 10, 10});  // far away: a second one
  EXPECT_EQ(r.rects().size(), 2u);
  r.add({2, 2, 3, 3});  // inside: nothing new
  EXPECT_EQ(r.area(), 15 * 15 + 100);
  r.add(IntRect{});
  EXPECT_EQ(r.rects().size(), 2u);
  r.clip({0, 0, 100, 100});
  EXPECT_EQ(r.rects().size(), 1u);
  EXPECT_TRUE(r.intersects({14, 14, 5, 5}));
  EXPECT_FALSE(r.intersects({15, 0, 5, 5}));
}

TEST(DamageRegion, ManyScatteredRectsAreMergedDownToTheLimit) {
  DamageRegion r;
  for (int i = 0; i < 100; ++i) r.add(IntRect{(i * 97) % 1000, (i * 61) % 700, 8, 8});
  EXPECT_LE(r.rects().size(), DamageRegion::MAX_RECTS);
  EXPECT_TRUE(disjoint(r.rects()));
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(r.intersects({(i * 97) % 1000, (i * 61) % 700, 8, 8})) << i;
}

TEST(IntRect, RoundOutCoversEveryTouchedPixelAndRejectsNonsense) {
  EXPECT_EQ(IntRect::roundOut({0.5, 0.5, 1, 1}), (IntRect{0, 0, 2, 2}));
  EXPECT_EQ(IntRect::roundOut({-1.5, 2, 3, 0.1}), (IntRect{-2, 2, 4, 1}));
  EXPECT_TRUE(IntRect::roundOut({0, 0, NAN, 5}).empty());
  EXPECT_TRUE(IntRect::roundOut({0, 0, 0, 5}).empty());
  EXPECT_FALSE(IntRect::roundOut({1e300, 0, 1, 1}).w < 0);
}

TEST(Compositor, OperatorsOnPremultipliedPixels) {
  Raster dst(IntRect{0, 0, 4, 1}), src(IntRect{1, 0, 2, 1});
  Compositor::fill(dst.view(), dst.rect(), 0xFF0000FF);
  Compositor::fill(src.view(), src.rect(), Compositor::premultiply(0x80FF0000));
  Compositor::composite(CompositeOp::Over, src.view(), dst.view(), dst.rect());
  uint32_t* d = dst.view().row32(0);
  EXPECT_EQ(d[0], 0xFF0000FFu);  // outside the source: untouched
  EXPECT_EQ(d[1] >> 24, 0xFFu);
  EXPECT_NEAR(int((d[1] >> 16) & 0xFF), 128, 1);
  EXPECT_NEAR(int(d[1] & 0xFF), 127, 1);
  Compositor::composite(CompositeOp::DestOut, src.view(), dst.view(), dst.rect());
  EXPECT_NEAR(int(d[1] >> 24), 127, 1);
  EXPECT_EQ(d[3], 0xFF0000FFu);
  // DestIn keeps only where the source is: elsewhere the destination clears.
  Compositor::composite(CompositeOp::DestIn, src.view(), dst.view(), dst.rect());
  EXPECT_EQ(d[0], 0u);
  EXPECT_EQ(d[3], 0u);
  EXPECT_NE(d[1], 0u);
}

// The opaque rectangle of a raster holds only fully opaque pixels and is the largest such
// rectangle (to the pixel, for shapes made of rectangles), wherever the raster lies.
TEST(Compositor, OpaqueRectIsTheLargestFullyOpaqueRectangle) {
  struct Case {
    const char* what;
    IntRect raster;
    std::vector<std::pair<IntRect, uint32_t>> fills;  // painted in order
    IntRect expected;
  };
  const Case cases[] = {
      {"all opaque", {0, 0, 64, 40}, {{{0, 0, 64, 40}, 0xFF102030}}, {0, 0, 64, 40}},
      {"nothing", {0, 0, 64, 40}, {}, {}},
      {"translucent everywhere", {0, 0, 64, 40}, {{{0, 0, 64, 40}, 0xFE0000FE}}, {}},
      {"off the grid, placed anywhere", {-13, 7, 90, 70}, {{{-10, 10, 61, 43}, 0xFFFFFFFF}}, {-10, 10, 61, 43}},
      {"the larger arm of an L",
       {0, 0, 100, 100},
       {{{0, 0, 100, 30}, 0xFF00FF00}, {{0, 0, 20, 100}, 0xFF00FF00}},
       {0, 0, 100, 30}},
      {"a hole splits it",
       {0, 0, 100, 60},
       {{{0, 0, 100, 60}, 0xFFFF0000}, {{30, 0, 3, 60}, 0x80800000}},
       {33, 0, 67, 60}},
      {"smaller than a block", {0, 0, 6, 6}, {{{0, 0, 6, 6}, 0xFFFFFFFF}}, {}},
  };
  for (const Case& c : cases) {
    Raster r(c.raster);
    for (const auto& [rect, colour] : c.fills) Compositor::fill(r.view(), rect, colour);
    IntRect o = Compositor::opaqueRect(r.view());
    EXPECT_EQ(o, c.expected) << c.what << ": " << o.x << "," << o.y << " " << o.w << "x" << o.h;
    for (int y = o.y; y < o.bottom(); ++y)
      for (int x = o.x; x < o.right(); ++x)
        ASSERT_EQ(r.view().row32(y)[x - r.view().x] >> 24, 0xFFu) << c.what << " at " << x << "," << y;
  }
}

// Source over takes a quicker way than pixman where the processor allows it: the pixels must be
// pixman's to the bit, for any opacity, in runs that are all clear, all opaque or mixed, at
// any offset and width (the ends of rows go pixel by pixel), valid premultiplied or not.
TEST(Compositor, OverGivesPixmansPixels) {
  constexpr int W = 52, H = 40;
  Raster src(IntRect{-2, 0, W + 12, H}), dst(IntRect{0, 0, W, H});
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  auto pixel = [&](int kind) -> uint32_t {
    uint32_t r = next();
    uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : (r >> 24);
    auto ch = [&](int sh) { return kind == 3 ? (r >> sh) & 0xFF : ((r >> sh) & 0xFF) * a / 255; };
    return a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W + 12; x += 8) {
      int kind = int(next() >> 30);  // clear, opaque, translucent, colours beyond their alpha
      for (int i = x; i < x + 8; ++i) src.view().row32(y)[i] = pixel(kind == 3 && i % 2 ? 2 : kind);
    }
  // A block of whole runs, and rows of every width from 1 to 23 (the ends of rows).
  std::vector<IntRect> rects{{3, 1, 45, 10}};
  for (int y = 11; y < H; ++y) rects.push_back({y % 7, y, 1 + (y - 11) % 23, 1});
  for (double alpha : {1.0, 0.9999, 0.6, 0.25, 0.003, 0.00001}) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) dst.view().row32(y)[x] = pixel(x % 3 == 0 ? 1 : 2);
    Raster expected(dst.rect());
    Compositor::composite(CompositeOp::Source, dst.view(), expected.view(), dst.rect());
    RasterView sv = src.view(), ev = expected.view();
    pixman_image_t* ps =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, sv.width, sv.height, reinterpret_cast<uint32_t*>(sv.data), sv.stride);
    pixman_image_t* pe =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, ev.width, ev.height, reinterpret_cast<uint32_t*>(ev.data), ev.stride);
    pixman_color_t col{0, 0, 0, uint16_t(std::lround(alpha * 65535))};
    pixman_image_t* pm = alpha < 1 ? pixman_image_create_solid_fill(&col) : nullptr;
    for (const IntRect& r : rects) {
      pixman_image_composite32(PIXMAN_OP_OVER, ps, pm, pe, r.x - sv.x, r.y - sv.y, 0, 0, r.x, r.y, r.w, r.h);
      Compositor::composite(CompositeOp::Over, sv, dst.view(), r, alpha);
    }
    if (pm) pixman_image_unref(pm);
    pixman_image_unref(ps);
    pixman_image_unref(pe);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ASSERT_EQ(dst.view().row32(y)[x], ev.row32(y)[x]) << "alpha " << alpha << " at " << x << "," << y;
  }
}

TEST(Compositor, MaskAndAlphaTogetherMultiply) {
  Raster dst(IntRect{0, 0, 1, 1}), src(IntRect{0, 0, 1, 1}), mask(IntRect{0, 0, 1, 1}, PixelFormat::A8);
  Compositor::fill(src.view(), src.rect(), 0xFFFFFFFF);
  Compositor::fill(mask.view(), mask.rect(), 0x80000000);
  RasterView mv = mask.view();
  Compositor::composite(CompositeOp::Over, src.view(), dst.view(), dst.rect(), 0.5, &mv);
  EXPECT_NEAR(int(dst.view().row32(0)[0] >> 24), 64, 1);
}

TEST(Compositor, TintWorksOnStraightColours) {
  Raster r(IntRect{0, 0, 1, 1});
  Compositor::fill(r.view(), r.rect(), Compositor::premultiply(0x80FF8000));
  ColorTransform t;
  t.redMultiplier = 0.5;
  t.blueOffset = 100;
  t.alphaMultiplier = 2;
  Compositor::tint(r.view(), r.rect(), t);
  uint32_t s = Compositor::unpremultiply(r.view().row32(0)[0]);
  EXPECT_EQ(s >> 24, 255u);
  EXPECT_NEAR(int((s >> 16) & 0xFF), 128, 1);
  EXPECT_NEAR(int((s >> 8) & 0xFF), 128, 1);
  EXPECT_NEAR(int(s & 0xFF), 100, 1);
}

uint64_t alphaSum(const Raster& r) {
  uint64_t sum = 0;
  RasterView v = r.view();
  for (int y = v.y; y < v.y + v.height; ++y)
    for (int x = 0; x < v.width; ++x) sum += v.row32(y)[x] >> 24;
  return sum;
}

TEST(FilterEffects, BlurSpreadsWithoutLosingOpacityAndKeepsColoursValid) {
  for (int quality : {1, 2, 3}) {
    int px, py;
    FilterList f{BlurFilter{7, 3, quality}};
    FilterEffects::padding(f, 1, 1, px, py);
    Raster r(IntRect{0, 0, 10 + 2 * px, 10 + 2 * py});
    Compositor::fill(r.view(), {px, py, 10, 10}, Compositor::premultiply(0xC0FF8040));
    uint64_t before = alphaSum(r);
    FilterEffects::apply(f, r.view(), 1, 1);
    // Box blurs conserve mass (up to rounding); with the padding nothing falls off the edge.
    EXPECT_NEAR(double(alphaSum(r)), double(before), before * 0.02) << quality;
    RasterView v = r.view();
    EXPECT_NE(v.row32(py + 5)[px / 2], 0u) << "spreads into the padding";
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) {
        uint32_t p = v.row32(y)[x], a = p >> 24;
        ASSERT_LE((p >> 16) & 0xFF, a);
        ASSERT_LE(p & 0xFF, a);
      }
  }
}

// The box blur is the weighted mean of each pixel's window (outer taps weighing the fraction,
// nothing beyond the buffer), horizontally then vertically, pass after pass: checked against
// that mean worked out directly, for one and four channels, whole and fractional widths,
// windows wider than the buffer and several passes.
TEST(FilterEffects, BoxBlurIsTheMeanOfEachWindow) {
  struct Case {
    int w, h, channels;
    double widthX, widthY;
    int passes;
  };
  const Case cases[] = {
      {23, 17, 1, 5, 3, 1},  {23, 17, 1, 4.5, 7.3, 2},
      {9, 31, 4, 3.6, 6, 3}, {12, 5, 1, 30, 30, 1},  // windows wider than the buffer
      {40, 8, 4, 1, 9.9, 2},                         // no horizontal blur
  };
  for (const Case& c : cases) {
    const int n = c.w * c.channels;
    std::vector<uint8_t> data(size_t(n) * c.h);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t((i * 37 + i / 7 * 11) % 256);
    std::vector<double> ref(data.begin(), data.end());
    // One direction of one pass: the window of width `width` around each sample.
    auto pass = [&](double width, bool rows) {
      if (!(width > 1)) return;
      int r = int(std::floor((width - 1) / 2));
      double f = std::round((width - (2 * r + 1)) / 2 * 256) / 256;
      if (f >= 1) {
        ++r;
        f = 0;
      }
      std::vector<double> out(ref.size());
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          for (int ch = 0; ch < c.channels; ++ch) {
            auto at = [&](int k) {
              int xx = rows ? x + k : x, yy = rows ? y : y + k;
              return xx < 0 || yy < 0 || xx >= c.w || yy >= c.h ? 0.0 : ref[size_t(yy) * n + xx * c.channels + ch];
            };
            double sum = 0;
            for (int k = -r; k <= r; ++k) sum += at(k);
            sum += f * (at(-r - 1) + at(r + 1));
            out[size_t(y) * n + x * c.channels + ch] = std::min(255.0, std::round(sum / (2 * r + 1 + 2 * f)));
          }
      ref = out;
    };
    for (int p = 0; p < c.passes; ++p) {
      pass(c.widthX, true);
      pass(c.widthY, false);
    }
    FilterEffects::boxBlur(data.data(), n, c.w, c.h, c.channels, c.widthX, c.widthY, c.passes);
    // Rounding each pass to whole levels may move a level per pass.
    for (size_t i = 0; i < data.size(); ++i)
      ASSERT_NEAR(double(data[i]), ref[i], c.passes)
          << c.w << "x" << c.h << "x" << c.channels << " at " << i % n << "," << i / n;
  }
}

// Large rasters are filtered in parts on a pool's threads (rows, then columns): the pixels are
// those of one thread, for every kind of filter and for chains, masks included.
TEST(FilterEffects, FilteredInPartsOnHelperThreadsGivesTheSamePixels) {
  struct Case {
    const char* what;
    FilterList filters;
    bool opacityOnly = false;
  };
  const Case cases[] = {
      {"blur", {BlurFilter{9, 5, 2}}},
      {"blur of a mask", {BlurFilter{7, 11, 1}}, true},
      {"outer glow", {GlowFilter{0xFF8040, 0.9, 10, 40, 3, 1}}},
      {"inner knocked-out glow", {GlowFilter{0x40FF80, 1, 12, 6, 2, 2, true, true}}},
      {"blur then glow", {BlurFilter{4, 4, 3}, GlowFilter{0xFFFFFF, 0.7, 6, 6, 2, 1}}},
  };
  WorkerPool pool(3);
  for (const Case& c : cases) {
    Raster one(IntRect{0, 0, 611, 457}), parts(one.rect());
    for (int y = 0; y < 457; ++y)
      for (int x = 0; x < 611; ++x) {
        uint32_t a = (x / 40 + y / 30) % 3 == 0 ? 0 : uint32_t(x * 7 + y * 3) % 256;
        uint32_t p = a << 24 | (a * 3 / 4) << 16 | (a / 2) << 8 | (a / 5);
        one.view().row32(y)[x] = parts.view().row32(y)[x] = p;
      }
    FilterEffects::apply(c.filters, one.view(), 1.3, 1.3, c.opacityOnly);
    FilterEffects::apply(c.filters, parts.view(), 1.3, 1.3, c.opacityOnly, &pool);
    for (int y = 0; y < 457; ++y)
      for (int x = 0; x < 611; ++x)
        ASSERT_EQ(parts.view().row32(y)[x], one.view().row32(y)[x]) << c.what << " at " << x << "," << y;
  }
}

TEST(FilterEffects, BlurAmountsScaleWithTheDeviceScale) {
  int px1, py1, px2, py2;
  FilterList f{BlurFilter{10, 4, 2}};
  FilterEffects::padding(f, 1, 1, px1, py1);
  FilterEffects::padding(f, 2, 0.5, px2, py2);
  EXPECT_GT(px2, px1);
  EXPECT_LT(py2, py1);
  EXPECT_EQ(px1, 2 * 5);
  EXPECT_EQ(py1, 2 * 2);
}

TEST(FilterEffects, OuterGlowSurroundsInnerGlowStaysInsideKnockoutRemovesTheObject) {
  auto run = [](GlowFilter g) {
    Raster r(IntRect{0, 0, 30, 30});
    Compositor::fill(r.view(), {10, 10, 10, 10}, 0xFF0000FF);  // opaque blue square
    FilterEffects::apply({g}, r.view(), 1, 1);
    return r;
  };
  GlowFilter outer{0xFF0000, 1, 6, 6, 2, 1};
  Raster o = run(outer);
  uint32_t near = o.view().row32(15)[8], centre = o.view().row32(15)[15];
  EXPECT_GT(near >> 24, 0u);            // glow just outside the edge
  EXPECT_GT((near >> 16) & 0xFF, 0u);   // and red
  EXPECT_EQ(centre, 0xFF0000FFu);       // the object on top, unchanged
  EXPECT_EQ(o.view().row32(1)[1], 0u);  // far away: nothing

  GlowFilter inner = outer;
  inner.inner = true;
  Raster i = run(inner);
  EXPECT_EQ(i.view().row32(15)[8], 0u);                  // nothing outside
  EXPECT_GT((i.view().row32(15)[10] >> 16) & 0xFF, 0u);  // red along the inside edge
  EXPECT_EQ(i.view().row32(15)[10] >> 24, 255u);

  GlowFilter knock = outer;
  knock.knockout = true;
  Raster k = run(knock);
  EXPECT_EQ(k.view().row32(15)[15], 0u);  // the object is cut out
  EXPECT_GT(k.view().row32(15)[8] >> 24, 0u);
}

// An inner glow blurs from the transparency around the object: filtered with the padding it
// asks for, it is the same as with any more room, also where the object is cut by its bounds.
TEST(FilterEffects, InnerGlowHasRoomForItsBlur) {
  const FilterList inner{GlowFilter{0xFF0000, 1, 6, 6, 2, 2, true}};
  int padX = 0, padY = 0;
  FilterEffects::padding(inner, 1, 1, padX, padY);
  ASSERT_GT(padX, 0);
  ASSERT_GT(padY, 0);
  auto run = [&](int mx, int my) {
    Raster r(IntRect{-mx, -my, 20 + 2 * mx, 20 + 2 * my});
    Compositor::fill(r.view(), {0, 0, 20, 20}, 0xFF0000FF);
    FilterEffects::apply(inner, r.view(), 1, 1);
    return r;
  };
  Raster padded = run(padX, padY), roomy = run(padX + 15, padY + 15);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(padded.view().row32(y)[x + padX], roomy.view().row32(y)[x + padX + 15]) << x << "," << y;
  EXPECT_GT((padded.view().row32(10)[padX] >> 16) & 0xFF, 0u);  // red along the edge
  EXPECT_EQ(padded.view().row32(10)[padX + 10], 0xFF0000FFu);   // the middle stays blue
  EXPECT_EQ(padded.view().row32(10)[0], 0u);                    // nothing outside
}

// Both backends draw the same shapes to within anti-aliasing differences (cairo samples 15
// sub-rows per pixel, AGG computes exact areas, so near-horizontal edges differ most).
struct ArtCase {
  const char* name;
  void (*draw)(Graphics&);
};

const ArtCase kArt[] = {
    {"fill",
     [](Graphics& g) {
       g.beginFill(0x3366CC, 0.7);
       g.drawEllipse(5, 8, 40, 25);
     }},
    {"stroke_curves",
     [](Graphics& g) {
       g.lineStyle(5, 0xCC3300);
       g.moveTo(4, 40);
       g.curveTo(20, 0, 30, 30);
       g.cubicCurveTo(35, 45, 45, 5, 46, 20);
     }},
    {"even_odd",
     [](Graphics& g) {
       g.beginFill(0x008800, 1, FillRule::EvenOdd);
       g.drawRect(5, 5, 40, 40);
       g.drawRect(15, 15, 20, 20);
     }},
    {"hairline",
     [](Graphics& g) {
       g.lineStyle(0, 0x000000);
       g.moveTo(3, 3);
       g.lineTo(47, 30);
     }},
    {"dot",
     [](Graphics& g) {
       g.lineStyle(14, 0xAA00AA);
       g.moveTo(25, 25);
       g.lineTo(25, 25);
     }},
    {"miter",
     [](Graphics& g) {
       g.lineStyle(6, 0x2222AA, 1, CapStyle::Butt, JointStyle::Miter, 10);
       g.moveTo(5, 45);
       g.lineTo(25, 8);
       g.lineTo(45, 45);
     }},
};

class Backends : public ::testing::TestWithParam<ArtCase> {};

TEST_P(Backends, AggMatchesCairo) {
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "built without AGG";
  Graphics g;
  GetParam().draw(g);
  Matrix m = Matrix::compose(1.3, 0.9, 17, 3.25, 2.5);
  Raster a(IntRect{0, 0, 64, 64}), c(IntRect{0, 0, 64, 64});
  ColorTransform tint;
  tint.greenOffset = 40;
  VectorRasterizer::draw(g, m, tint, PaintMode::Normal, a.view(), a.rect(), RasterBackend::Agg);
  VectorRasterizer::draw(g, m, tint, PaintMode::Normal, c.view(), c.rect(), RasterBackend::Cairo);
  int worst = 0, differing = 0, drawn = 0;
  double areaA = 0, areaC = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t p = a.view().row32(y)[x], q = c.view().row32(y)[x];
      if (q) ++drawn;
      areaA += p >> 24;
      areaC += q >> 24;
      int d = 0;
      for (int sh = 0; sh < 32; sh += 8) d = std::max(d, std::abs(int((p >> sh) & 0xFF) - int((q >> sh) & 0xFF)));
      worst = std::max(worst, d);
      if (d > 48) ++differing;
    }
  if (std::getenv("ZEN_RENDER_DUMP")) {
    cairo_surface_write_to_png(a.surface(), (std::string("/tmp/agg_") + GetParam().name + ".png").c_str());
    cairo_surface_write_to_png(c.surface(), (std::string("/tmp/cairo_") + GetParam().name + ".png").c_str());
  }
  EXPECT_GT(drawn, 20);
  EXPECT_LE(differing, drawn / 50 + 1) << "worst " << worst;
  EXPECT_NEAR(areaA, areaC, areaC * 0.015);
}

INSTANTIATE_TEST_SUITE_P(Art, Backends, ::testing::ValuesIn(kArt),
                         [](const auto& p) { return std::string(p.param.name); });

// The colours of each gradient are its own: a gradient made where a freed one lived, or the
// same one at another opacity, is not drawn with colours kept for another.
TEST(Backends, AggGradientColoursFollowEachGradientAndOpacity) {
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "built without AGG";
  auto centre = [](uint32_t from, uint32_t to, double opacity) {
    auto gr = std::make_shared<Gradient>();
    gr->stops = {{0, {from, 1}}, {1, {to, 1}}};
    gr->x2 = 20;
    Graphics g;
    g.beginGradientFill(gr);
    g.drawRect(0, 0, 20, 4);
    Raster r(IntRect{0, 0, 20, 4});
    ColorTransform tint;
    tint.alphaMultiplier = opacity;
    VectorRasterizer::draw(g, {}, tint, PaintMode::Normal, r.view(), r.rect(), RasterBackend::Agg);
    return r.view().row32(2)[1];  // near the start: the first stop's colour
  };
  for (int round = 0; round < 3; ++round) {
    uint32_t red = centre(0xFF0000, 0x0000FF, 1);
    EXPECT_EQ(red >> 24, 0xFFu) << round;
    EXPECT_GT((red >> 16) & 0xFF, 0xE0u) << round;
    EXPECT_LT((red >> 8) & 0xFF, 0x30u) << round;
    uint32_t green = centre(0x00FF00, 0xFFFF00, 1);
    EXPECT_EQ(green >> 24, 0xFFu) << round;
    EXPECT_LT((green >> 16) & 0xFF, 0x30u) << round;
    EXPECT_GT((green >> 8) & 0xFF, 0xE0u) << round;
    EXPECT_NEAR(double(centre(0x00FF00, 0xFFFF00, 0.5) >> 24), 128, 1) << round;
  }
}

// Gradients drawn by AGG take cairo's colours: inside the shapes (away from the anti-aliased
// edges, which differ as they do for one colour) no channel is more than 2 apart.
TEST(Backends, AggGradientsTakeCairosColoursInsideShapes) {
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "built without AGG";
  auto paint = [](GradientType type, std::vector<GradientStop> stops) {
    auto gr = std::make_shared<Gradient>();
    gr->type = type;
    gr->stops = std::move(stops);
    return gr;
  };
  auto linear = paint(GradientType::Linear, {{0, {0xFF0000, 1}}, {0.4, {0x00FF00, 0.5}}, {1, {0x0000FF, 1}}});
  linear->x1 = 8;
  linear->y1 = 4;
  linear->x2 = 44;
  linear->y2 = 40;
  auto radial = paint(GradientType::Radial, {{0, {0xFFFFFF, 1}}, {0.7, {0xFF8800, 1}}, {1, {0x000088, 0.8}}});
  radial->x1 = 26;
  radial->y1 = 24;
  radial->fx = 20;
  radial->fy = 16;
  radial->r = 20;
  auto turned = paint(GradientType::Linear, {{0.2, {0x204080, 1}}, {0.8, {0xE0C040, 1}}});
  turned->matrix = Matrix::compose(1, 0.5, 30, 10, 0);
  turned->x2 = 30;
  // The focal point at the centre (the usual case) takes a shorter way: squashed and turned.
  auto concentric = paint(GradientType::Radial, {{0, {0xFFD3E6, 1}}, {0.6, {0xFF93C3, 1}}, {1, {0x2050A0, 1}}});
  concentric->r = 22;
  concentric->matrix = Matrix::compose(1, 0.7, 25, 26, 24);
  struct Case {
    const char* name;
    std::shared_ptr<const Gradient> gradient;
    bool stroke;
  };
  const Case cases[] = {{"linear fill", linear, false},
                        {"radial fill with a focal point", radial, false},
                        {"transformed gradient", turned, false},
                        {"radial fill about its centre", concentric, false},
                        {"radial stroke about its centre", concentric, true},
                        {"linear stroke", linear, true}};
  Matrix m = Matrix::compose(1.3, 0.9, 17, 3.25, 2.5);
  ColorTransform tint;
  tint.greenOffset = 40;
  auto draw = [&](const Gradient* gr, bool stroke, bool solid, RasterBackend b) {
    Graphics g;
    std::shared_ptr<const Gradient> keep(std::shared_ptr<const Gradient>(), gr);  // not owned
    if (stroke) {
      if (solid)
        g.lineStyle(9, 0xFFFFFF);
      else
        g.lineGradientStyle(9, keep);
      g.moveTo(6, 40);
      g.curveTo(20, 0, 44, 30);
    } else {
      if (solid)
        g.beginFill(0xFFFFFF);
      else
        g.beginGradientFill(keep);
      g.drawEllipse(4, 4, 44, 40);
    }
    Raster r(IntRect{0, 0, 64, 64});
    VectorRasterizer::draw(g, m, solid ? ColorTransform{} : tint, PaintMode::Normal, r.view(), r.rect(), b);
    return r;
  };
  // The largest difference where the shape covers a pixel and its neighbours whole.
  auto insideApart = [&](const Raster& a, const Raster& c, const Raster& cover, int& inside) {
    int worst = 0;
    inside = 0;
    auto full = [&](int x, int y) { return (cover.view().row32(y)[x] >> 24) == 255; };
    for (int y = 1; y < 63; ++y)
      for (int x = 1; x < 63; ++x) {
        if (!full(x, y) || !full(x - 1, y) || !full(x + 1, y) || !full(x, y - 1) || !full(x, y + 1)) continue;
        ++inside;
        uint32_t p = a.view().row32(y)[x], q = c.view().row32(y)[x];
        for (int sh = 0; sh < 32; sh += 8)
          worst = std::max(worst, std::abs(int((p >> sh) & 0xFF) - int((q >> sh) & 0xFF)));
      }
    return worst;
  };
  for (const Case& k : cases) {
    Raster cover = draw(k.gradient.get(), k.stroke, true, RasterBackend::Agg);
    Raster a = draw(k.gradient.get(), k.stroke, false, RasterBackend::Agg);
    Raster c = draw(k.gradient.get(), k.stroke, false, RasterBackend::Cairo);
    int inside = 0;
    EXPECT_LE(insideApart(a, c, cover, inside), 2) << k.name;
    EXPECT_GT(inside, 150) << k.name;
    // A gradient with one stop moved by a tenth is told apart.
    Gradient moved = *k.gradient;
    moved.stops[1].ratio = std::max(0.0, moved.stops[1].ratio - 0.1);
    Raster w = draw(&moved, k.stroke, false, RasterBackend::Agg);
    EXPECT_GT(insideApart(w, c, cover, inside), 2) << k.name;
  }
}

// Fills over pixels already there, along rows far longer than a few pixels: each pixel is the
// paint's colour times AGG's own coverage of it, put over the pixel beneath with cairo's
// rounding, whatever the run, its length or its place in the row; and where the shape covers
// pixels whole, the colours are cairo's (within 1 for one colour, 2 for gradients) from one end
// of the row to the other.
TEST(Backends, AggFillsOverWhatIsThereAlongLongRows) {
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "built without AGG";
  constexpr int W = 1203, H = 23;  // rows not a multiple of four pixels long
  auto gradient = [](GradientType type, std::vector<GradientStop> stops, double x1, double x2, double r = 0) {
    auto g = std::make_shared<Gradient>();
    g->type = type;
    g->stops = std::move(stops);
    g->x1 = x1;
    g->x2 = x2;
    g->y1 = g->y2 = g->fy = H / 2.0;
    g->fx = x1;
    g->r = r;
    return g;
  };
  const std::vector<GradientStop> translucent = {{0, {0xFF2040, 0.3}}, {0.5, {0x20FF40, 1}}, {1, {0x2040FF, 0.7}}};
  const std::vector<GradientStop> opaque = {{0, {0xFFFFFF, 1}}, {0.3, {0xFF8800, 1}}, {1, {0x000088, 1}}};
  auto focal = gradient(GradientType::Radial, translucent, 600, 0, 620);
  focal->fx = 450;
  auto down = gradient(GradientType::Linear, translucent, 600, 600);  // one colour along each row
  down->y1 = 2;
  down->y2 = H - 2;
  struct Case {
    const char* name;
    uint32_t colour;  // when there is no gradient
    double alpha;
    std::shared_ptr<const Gradient> gradient;
    int tolerance;  // inside the shape, from cairo
  };
  const Case cases[] = {
      {"translucent colour", 0x3388CC, 0.6, nullptr, 1},
      {"opaque colour", 0xCC4411, 1, nullptr, 0},
      {"linear, translucent stops", 0, 1, gradient(GradientType::Linear, translucent, 3, 1200), 2},
      {"linear backwards, opaque stops", 0, 1, gradient(GradientType::Linear, opaque, 1100, 100), 2},
      {"linear, short and padded", 0, 1, gradient(GradientType::Linear, opaque, 500, 530), 2},
      {"linear, down the rows", 0, 1, down, 2},
      {"radial about its centre, translucent", 0, 1, gradient(GradientType::Radial, translucent, 600, 0, 590), 2},
      {"radial about its centre, opaque", 0, 1, gradient(GradientType::Radial, opaque, 100, 0, 1000), 2},
      {"radial with a focal point", 0, 1, focal, 2},
  };
  // Varied premultiplied pixels beneath: transparent, opaque and translucent ones.
  auto background = [](Raster& r) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        uint32_t a = x % 7 == 0 ? 0 : x % 5 == 0 ? 255 : (x * 37 + y * 101) % 256, p = a << 24;
        for (int sh = 0; sh < 24; sh += 8) p |= ((x * 13 + y * 7 + sh * 71) % 256) * a / 255 << sh;
        r.view().row32(y)[x] = p;
      }
  };
  auto channel = [](uint32_t p, int sh) { return int((p >> sh) & 0xFF); };
  auto mul = [&](uint32_t p, int k) {  // each channel times k / 255, rounded
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= uint32_t(std::lround(channel(p, sh) * k / 255.0)) << sh;
    return out;
  };
  for (const Case& k : cases) {
    auto shape = [&](Graphics& g, bool whole) {
      if (k.gradient)
        g.beginGradientFill(k.gradient);
      else
        g.beginFill(k.colour, k.alpha);
      if (whole)
        g.drawRect(0, 0, W, H);
      else
        g.drawEllipse(1.3, 1.7, W - 3, H - 3.4);  // long, nearly flat edges: long runs of part cover
    };
    Graphics g, whole;
    shape(g, false);
    shape(whole, true);
    Raster a(IntRect{0, 0, W, H}), c(IntRect{0, 0, W, H}), cover(IntRect{0, 0, W, H}), paint(IntRect{0, 0, W, H});
    background(a);
    background(c);
    VectorRasterizer::draw(g, {}, {}, PaintMode::Normal, a.view(), a.rect(), RasterBackend::Agg);
    VectorRasterizer::draw(g, {}, {}, PaintMode::Normal, c.view(), c.rect(), RasterBackend::Cairo);
    VectorRasterizer::draw(g, {}, {}, PaintMode::Coverage, cover.view(), cover.rect(), RasterBackend::Agg);
    VectorRasterizer::draw(whole, {}, {}, PaintMode::Normal, paint.view(), paint.rect(), RasterBackend::Agg);
    Raster beneath(IntRect{0, 0, W, H});
    background(beneath);
    int wrong = 0, inside = 0, partial = 0, worstInside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int cov = channel(cover.view().row32(y)[x], 24);
        uint32_t s = mul(paint.view().row32(y)[x], cov), d = beneath.view().row32(y)[x];
        uint32_t want = s + mul(d, 255 - channel(s, 24)), got = a.view().row32(y)[x];
        if (got != want && ++wrong <= 3)
          ADD_FAILURE() << k.name << " at " << x << "," << y << ": " << std::hex << got << " not " << want;
        partial += cov > 0 && cov < 255;
        bool full = y > 0 && y + 1 < H && x > 0 && x + 1 < W;
        for (int dy = -1; full && dy <= 1; ++dy)
          for (int dx = -1; full && dx <= 1; ++dx) full = channel(cover.view().row32(y + dy)[x + dx], 24) == 255;
        if (!full) continue;
        ++inside;
        for (int sh = 0; sh < 32; sh += 8)
          worstInside = std::max(worstInside, std::abs(channel(got, sh) - channel(c.view().row32(y)[x], sh)));
      }
    EXPECT_EQ(wrong, 0) << k.name;
    EXPECT_GT(partial, W) << k.name;
    EXPECT_GT(inside, 10 * W) << k.name;
    EXPECT_LE(worstInside, k.tolerance) << k.name;
  }
}

TEST(VectorRasterizer, CoverageModeIgnoresPaintsAndClipLimitsTheChange) {
  Graphics g;
  g.beginFill(0x123456, 0.1);
  g.drawRect(0, 0, 20, 20);
  for (RasterBackend b : {RasterBackend::Cairo, RasterBackend::Agg}) {
    Raster r(IntRect{0, 0, 20, 20});
    VectorRasterizer::draw(g, {}, {}, PaintMode::Coverage, r.view(), {0, 0, 10, 20}, b);
    EXPECT_EQ(r.view().row32(5)[5], 0xFFFFFFFFu);
    EXPECT_EQ(r.view().row32(5)[15], 0u);
  }
  Raster r(IntRect{0, 0, 4, 4});  // a matrix without an inverse draws nothing
  VectorRasterizer::draw(g, Matrix::scaling(0, 1), {}, PaintMode::Normal, r.view(), r.rect(), RasterBackend::Agg);
  EXPECT_EQ(r.view().row32(1)[1], 0u);
}

TEST(VectorRasterizer, FarCoordinatesAreDrawnAsCairoDrawsThem) {
  // Beyond AGG's fixed point the items go to cairo: the pixels are cairo's exactly, whether
  // they still fit cairo's own range (the first two) or not.
  struct Case {
    const char* name;
    double far;
    bool stroke;
    bool drawn;
  };
  const Case cases[] = {{"fill", 4e6, false, true},
                        {"stroke", 4e6, true, true},
                        {"fill", 1.5e10, false, false},
                        {"stroke", 4e9, true, false}};
  for (const Case& c : cases) {
    Graphics g;
    if (c.stroke) {
      g.lineStyle(6, 0x004488);
    } else {
      g.beginFill(0x884400);
    }
    g.moveTo(5, 10);
    g.lineTo(c.far, 10);
    g.lineTo(c.far, 30);
    g.lineTo(5, 30);
    Raster a(IntRect{0, 0, 40, 40}), b(IntRect{0, 0, 40, 40});
    VectorRasterizer::draw(g, {}, {}, PaintMode::Normal, a.view(), a.rect(), RasterBackend::Agg);
    VectorRasterizer::draw(g, {}, {}, PaintMode::Normal, b.view(), b.rect(), RasterBackend::Cairo);
    int drawn = 0, differing = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        drawn += a.view().row32(y)[x] != 0;
        differing += a.view().row32(y)[x] != b.view().row32(y)[x];
      }
    EXPECT_EQ(differing, 0) << c.name << " to " << c.far;
    if (c.drawn) {
      EXPECT_GT(drawn, 100) << c.name << " to " << c.far;
    }
  }
}

TEST(WorkerPool, RunsEveryItemOnceAcrossRepeatedLoops) {
  WorkerPool pool(3);
  for (size_t n : {0u, 1u, 7u, 1000u}) {
    std::vector<std::atomic<int>> hits(n);
    pool.run(n, [&](size_t i) { hits[i]++; });
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(hits[i].load(), 1) << n << ":" << i;
  }
  WorkerPool alone(0);
  int count = 0;
  alone.run(5, [&](size_t) { ++count; });
  EXPECT_EQ(count, 5);
}

}  // namespace
}  // namespace rt
