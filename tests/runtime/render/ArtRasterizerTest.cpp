// Art drawn a tile or a band at a time leaves out the items that cannot reach the tile, and
// keeps what can (a miter's tip, a square cap, a curve bulging past its ends, a dot): the
// tile's pixels are those drawn from every item.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/graphics/Graphics.h"
#include "runtime/render/ArtRasterizer.h"
#include "runtime/render/DisplayList.h"
#include "runtime/render/Raster.h"
#include "runtime/render/VectorRasterizer.h"

namespace rt {
namespace {

// Many small items spread over the art, and some whose paint reaches far from their points.
std::shared_ptr<Graphics> busyArt() {
  auto g = std::make_shared<Graphics>();
  for (int i = 0; i < 24; ++i) {  // a field of small shapes: most tiles meet only a few
    g->beginFill(0x102030 * uint32_t(i % 7 + 1), 0.5 + (i % 3) * 0.25);
    if (i % 2)
      g->drawCircle(12 + (i % 6) * 30, 10 + (i / 6) * 34, 7 + i % 4);
    else
      g->drawRect(5 + (i % 6) * 30, 5 + (i / 6) * 34, 11, 9);
    g->endFill();
  }
  // A sharp spike stroked with a long miter: its tip lies far past its points.
  g->lineStyle(6, 0xAA2200, 1, CapStyle::Butt, JointStyle::Miter, 12);
  g->moveTo(40, 60);
  g->lineTo(70, 64);
  g->lineTo(40, 68);
  // Square caps reach past the ends of an open line.
  g->lineStyle(9, 0x0044AA, 0.8, CapStyle::Square, JointStyle::Bevel);
  g->moveTo(120, 30);
  g->lineTo(150, 30);
  // A curve whose control point is far out: it bulges well past its ends.
  g->lineStyle(3, 0x228800);
  g->moveTo(20, 120);
  g->curveTo(60, 20, 100, 120);
  // A hairline, and a dot (a segment that never leaves its start, drawn with round caps).
  g->lineStyle(0, 0x000000);
  g->moveTo(0, 140);
  g->lineTo(180, 100);
  g->lineStyle(10, 0x884400);
  g->moveTo(160, 130);
  g->lineTo(160, 130);
  g->noLineStyle();
  // A gradient fill over much of the art.
  auto grad = std::make_shared<Gradient>();
  grad->stops = {{0, {0xFF0000, 0.3}}, {1, {0x0000FF, 0.7}}};
  grad->x1 = 30;
  grad->x2 = 150;
  g->beginGradientFill(grad);
  g->drawEllipse(30, 80, 120, 50);
  g->endFill();
  return g;
}

struct Case {
  const char* name;
  Matrix m;
  int tileW, tileH;
};

class TiledDrawing : public ::testing::TestWithParam<RasterBackend> {};

// Each tile drawn from only the items that may reach it has the pixels of the tile drawn from
// all of them; and small tiles do leave items out.
TEST_P(TiledDrawing, ItemsLeftOutOfATileChangeNoneOfItsPixels) {
  auto g = busyArt();
  const IntRect rect{-20, -10, 260, 230};
  const Case cases[] = {
      {"plain, small tiles", Matrix(1, 0, 0, 1, 0.25, 0.5), 16, 16},
      {"scaled and turned, odd tiles", Matrix(1.1, 0.45, -0.45, 1.1, 40.75, -5.5), 13, 7},
      {"enlarged, one-pixel columns", Matrix(1.4, 0, 0, 1.4, -3, 2), 1, 230},
      {"shrunk, rows of three", Matrix(0.6, 0, 0, 0.7, 30, 20), 260, 3},
  };
  for (const Case& c : cases) {
    Raster all(rect), some(rect);
    size_t tiles = 0, culled = 0;
    for (int y = rect.y; y < rect.bottom(); y += c.tileH)
      for (int x = rect.x; x < rect.right(); x += c.tileW) {
        IntRect tile = IntRect{x, y, c.tileW, c.tileH}.intersected(rect);
        Graphics kept;
        const Graphics& art = ArtRasterizer::itemsReaching(*g, c.m, tile, kept);
        ASSERT_LE(art.items().size(), g->items().size());
        ++tiles;
        culled += art.items().size() < g->items().size();
        VectorRasterizer::draw(*g, c.m, {}, PaintMode::Normal, all.view(), tile, GetParam());
        VectorRasterizer::draw(art, c.m, {}, PaintMode::Normal, some.view(), tile, GetParam());
      }
    EXPECT_GT(culled, tiles / 2) << c.name << ": most tiles leave items out";
    RasterView a = all.view(), b = some.view();
    int painted = 0, differ = 0, firstX = 0, firstY = 0;
    for (int y = rect.y; y < rect.bottom(); ++y)
      for (int x = rect.x; x < rect.right(); ++x) {
        uint32_t p = a.row32(y)[x - a.x], q = b.row32(y)[x - b.x];
        painted += p != 0;
        if (p != q && differ++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    EXPECT_GT(painted, rect.area() / 20) << c.name << ": the art shows";
    EXPECT_EQ(differ, 0) << c.name << ": first at " << firstX << "," << firstY;
  }
}

// A clip that most items reach draws from the art itself, and so does art of few items.
TEST(TiledDrawing, WideClipsAndSmallArtAreDrawnFromTheArtItself) {
  auto g = busyArt();
  Graphics kept;
  EXPECT_EQ(&ArtRasterizer::itemsReaching(*g, {}, IntRect{-50, -50, 400, 400}, kept), g.get());
  Graphics few;
  few.beginFill(0xFF0000);
  for (int i = 0; i < 3; ++i) few.drawRect(i * 100, 0, 10, 10);
  EXPECT_EQ(&ArtRasterizer::itemsReaching(few, {}, IntRect{0, 0, 10, 10}, kept), &few);
  EXPECT_TRUE(kept.isEmpty());
}

// Art drawn a band at a time from outlines prepared once has, in every band, the pixels that
// drawing the art itself there gives (drawing nothing where their items were not made yet);
// outlines prepared for other art, another version of it or another transform do not fit it.
TEST(PreparedOutlines, BandsDrawnFromThemMatchTheArtDrawnThere) {
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "outlines are AGG's";
  auto g = busyArt();
  // An item AGG leaves to cairo (a gradient of no length) between items AGG draws: the order holds.
  auto flat = std::make_shared<Gradient>();
  flat->stops = {{0, {0x00AA00, 0.8}}, {1, {0xAA00AA, 0.8}}};
  flat->x1 = flat->x2 = 90;
  g->beginGradientFill(flat);
  g->drawRect(60, 40, 70, 60);
  g->endFill();
  g->beginFill(0x3366FF, 0.6);
  g->drawCircle(110, 70, 25);
  g->endFill();
  const IntRect rect{-20, -10, 260, 230};
  const ColorTransform tints[] = {{}, {0.5, 1, 1, 0.8, 40, 0, 0, 0}};
  for (const ColorTransform& tint : tints)
    for (const Case& c : {Case{"plain, bands of eight", Matrix(1, 0, 0, 1, 0.25, 0.5), 260, 8},
                          Case{"scaled and turned, odd tiles", Matrix(1.1, 0.45, -0.45, 1.1, 40.75, -5.5), 37, 5},
                          Case{"enlarged, rows of one", Matrix(1.4, 0, 0, 1.4, -3, 2), 260, 1}}) {
      Raster direct(rect), replayed(rect);
      auto outlines = VectorRasterizer::prepare(*g, c.m, tint, PaintMode::Normal, replayed.view());
      ASSERT_TRUE(outlines);
      EXPECT_FALSE(VectorRasterizer::draw(*outlines, *g, replayed.view(), rect)) << "no item's outlines made yet";
      for (int y = rect.y; y < rect.bottom(); y += c.tileH)
        for (int x = rect.x; x < rect.right(); x += c.tileW) {
          IntRect tile = IntRect{x, y, c.tileW, c.tileH}.intersected(rect);
          VectorRasterizer::draw(*g, c.m, tint, PaintMode::Normal, direct.view(), tile, RasterBackend::Agg);
          VectorRasterizer::reach(*outlines, *g, tile);
          ASSERT_TRUE(VectorRasterizer::draw(*outlines, *g, replayed.view(), tile)) << c.name;
        }
      RasterView a = direct.view(), b = replayed.view();
      int painted = 0, differ = 0;
      for (int y = rect.y; y < rect.bottom(); ++y)
        for (int x = rect.x; x < rect.right(); ++x) {
          painted += a.row32(y)[x - a.x] != 0;
          differ += a.row32(y)[x - a.x] != b.row32(y)[x - b.x];
        }
      EXPECT_GT(painted, rect.area() / 20) << c.name;
      EXPECT_EQ(differ, 0) << c.name << (tint.isIdentity() ? "" : ", tinted");
      EXPECT_TRUE(VectorRasterizer::fits(*outlines, *g, c.m, tint, PaintMode::Normal, replayed.view())) << c.name;
      EXPECT_FALSE(VectorRasterizer::fits(*outlines, *g, c.m.concat(Matrix::translation(0.5, 0)), tint,
                                          PaintMode::Normal, replayed.view()));
      EXPECT_FALSE(VectorRasterizer::fits(*outlines, *g, c.m, tint, PaintMode::Coverage, replayed.view()));
    }
  auto outlines = VectorRasterizer::prepare(*g, {}, {}, PaintMode::Normal, Raster(rect).view());
  g->drawRect(0, 0, 5, 5);
  EXPECT_FALSE(VectorRasterizer::fits(*outlines, *g, {}, {}, PaintMode::Normal, Raster(rect).view()))
      << "the art changed since";
}

std::vector<RasterBackend> backends() {
  std::vector<RasterBackend> v{RasterBackend::Cairo};
  if (VectorRasterizer::aggAvailable()) v.push_back(RasterBackend::Agg);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Backends, TiledDrawing, ::testing::ValuesIn(backends()),
                         [](const auto& p) { return p.param == RasterBackend::Agg ? "Agg" : "Cairo"; });

}  // namespace
}  // namespace rt
