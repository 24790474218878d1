// Vector pages: written with cairo, they look like what the renderer draws of the same object.
#include "runtime/render/VectorPageWriter.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/StaticText.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/RenderTestUtil.h"

namespace rt::test {
namespace {

// Draws one display tree twice, once through VectorPageWriter onto a cairo surface and once
// through Renderer, and compares the two bitmaps pixel by pixel. The scenes are a table of builder
// functions, each run against the stage of a live Runtime and handing back the root that both
// drawings start from. Both bitmaps begin as opaque white of the same size and get the same
// matrix, so differences come from the drawing alone. A separate test checks placement against
// exact pixels instead of a second drawing.
constexpr int SIZE = 80;

std::shared_ptr<Shape> box(double x, double y, double w, double h, uint32_t rgb, double alpha = 1) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(rgb, alpha);
  s->graphics().drawRect(x, y, w, h);
  return s;
}

// The 3-wide outline is centred on the circle, so the disc reaches 1.5 beyond r: radius 20 covers
// 21.5.
std::shared_ptr<Shape> disc(double x, double y, double r, uint32_t rgb) {
  auto s = std::make_shared<Shape>();
  s->graphics().lineStyle(3, 0x000000);
  s->graphics().beginFill(rgb);
  s->graphics().drawCircle(x, y, r);
  return s;
}

// Each scene puts a root on the stage (moved, faded and hidden: none of it applies) and
// returns it.
struct PageCase {
  const char* name;
  std::function<std::shared_ptr<Sprite>(Stage&)> scene;
  // Counts only pixels more than 3 levels apart; the test also holds every pixel to 16 levels,
  // whatever this allows.
  int64_t allowedPixels;  // pixels where rounding may differ
};

std::shared_ptr<Sprite> rootOn(Stage& stage) {
  auto root = std::make_shared<Sprite>();
  // If this offset were applied, the art would land to the right of the 80-pixel page and the ink
  // check would find nothing.
  root->setX(300);
  root->setAlpha(0.2);
  root->setVisible(false);
  stage.addChild(root);
  return root;
}

const PageCase kCases[] = {
    {"tints_and_alphas",
     [](Stage& stage) {
       auto root = rootOn(stage);
       auto inner = std::make_shared<Sprite>();
       ColorTransform ct;
       // The disc's orange (255, 136, 0) becomes about (128, 196, 0): red is halved and green
       // gains 60.
       ct.redMultiplier = 0.5;
       ct.blueMultiplier = 0.2;
       ct.greenOffset = 60;
       inner->setColorTransform(ct);
       inner->setAlpha(0.7);  // reaches each child separately
       inner->addChild(disc(30, 30, 20, 0xFF8800));
       auto half = box(20, 20, 45, 30, 0x3366FF);
       // Together with the parent's 0.7 this leaves about 0.35, so the disc shows through where
       // the box overlaps it.
       half->setAlpha(0.5);
       inner->addChild(half);
       root->addChild(inner);
       return root;
     },
     10},
    {"clip_and_opacity_masks",
     [](Stage& stage) {
       auto root = rootOn(stage);
       auto clipped = std::make_shared<Sprite>();
       // The box is wider and taller than the masking disc, which spans 3.5 to 36.5 with its
       // outline, so the disc alone decides the visible edge.
       clipped->addChild(box(0, 0, 40, 80, 0x22AA22));
       auto shape = disc(20, 20, 15, 0x000000);
       shape->setAlpha(0.3);  // a clip mask uses its shape only
       root->addChild(shape);
       clipped->setMask(shape);
       root->addChild(clipped);
       // An opacity mask that lives elsewhere in the tree, under a moved parent.
       auto holder = std::make_shared<Sprite>();
       holder->setX(-10);
       holder->setY(5);
       stage.addChild(holder);
       auto soft = box(50, 40, 30, 30, 0xFFFFFF, 0.5);
       soft->setCacheAsBitmap(true);
       holder->addChild(soft);
       auto faded = std::make_shared<Sprite>();
       faded->addChild(box(40, 40, 40, 40, 0xCC0000));
       // Mask and masked object are both cached as bitmaps, unlike the pair above; that makes the
       // mask's opacity count and not just its outline.
       faded->setCacheAsBitmap(true);
       faded->setMask(soft);
       root->addChild(faded);
       return root;
     },
     10},
    {"layer_and_erase",
     [](Stage& stage) {
       auto root = rootOn(stage);
       root->addChild(box(0, 0, 80, 80, 0xFFEE00));
       auto layer = std::make_shared<Sprite>();
       layer->setBlendMode(BlendMode::Layer);
       // Where the boxes overlap, only red at half strength lies over the yellow, about (255, 119,
       // 0). Fading each box by itself would let blue through.
       layer->setAlpha(0.5);  // over the two boxes as one
       layer->addChild(box(10, 10, 40, 40, 0x0000FF));
       layer->addChild(box(30, 30, 40, 40, 0xFF0000));
       // Spans 35 to 45, within the boxes' overlap of 30 to 50, so both colours must go and the
       // yellow must show undimmed.
       auto hole = box(35, 35, 10, 10, 0);
       hole->setBlendMode(BlendMode::Erase);  // inside the layer: only the layer loses it
       layer->addChild(hole);
       root->addChild(layer);
       auto cut = box(0, 60, 20, 20, 0);
       cut->setBlendMode(BlendMode::Erase);  // outside any layer: the page below goes
       root->addChild(cut);
       return root;
     },
     10},
    {"text_and_bitmaps",
     [](Stage& stage) {
       auto root = rootOn(stage);
       auto label = std::make_shared<StaticText>(TextBlock("Hi", 20, 0x000000));
       label->setX(4);
       label->setY(4);
       ColorTransform toRed;
       // Black text has no red to multiply, so only the offset can turn it red.
       toRed.redOffset = 255;
       label->setColorTransform(toRed);
       root->addChild(label);
       auto data = std::make_shared<BitmapData>(4, 4, true, 0);
       // A checkerboard of opaque blue and half-transparent green, so that colour and opacity both
       // change from one texel to the next. Scaled by 8 it covers 32 by 32 pixels.
       for (int y = 0; y < 4; ++y)
         for (int x = 0; x < 4; ++x) data->setPixel32(x, y, (x + y) % 2 ? 0xFF0000FFu : 0x8000FF00u);
       auto picture = std::make_shared<Bitmap>(data, false);
       picture->setX(40);
       picture->setY(40);
       picture->setScaleX(8);
       picture->setScaleY(8);
       ColorTransform dim;
       dim.greenMultiplier = 0.5;
       picture->setColorTransform(dim);
       root->addChild(picture);
       return root;
     },
     10},
    {"filters_become_images",
     [](Stage& stage) {
       auto root = rootOn(stage);
       auto blurred = disc(40, 40, 18, 0x00AAFF);
       blurred->setFilters({BlurFilter{6, 6, 2}, GlowFilter{0xFF0000, 1, 4, 4, 2, 1, false, false}});
       root->addChild(blurred);
       return root;
     },
     10},
};

class VectorPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(VectorPage, LooksLikeTheRenderersDrawing) {
  Runtime runtime(100, 100);
  auto root = GetParam().scene(runtime.stage());
  Matrix rootToPage = Matrix::translation(0.0, 0.0);

  BitmapData page(SIZE, SIZE, true, 0xFFFFFFFF);  // the paper
  cairo_t* cr = cairo_create(page.surface());
  VectorPageWriter(cr, 1).write(*root, rootToPage);
  // A cairo context keeps its first error, so one check here covers every call the writer made on
  // it; it must come before the context is destroyed.
  ASSERT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  // Cairo wrote to the surface directly, not through the bitmap's own methods, so the bitmap is
  // told before its pixels are read.
  page.markDirty();

  RenderOptions plain;
  // With cairo rasterising on both sides, edge coverage is comparable enough for the tight limits
  // below.
  plain.backend = RasterBackend::Cairo;
  plain.caching = false;
  plain.threads = 0;
  Renderer renderer(plain);
  BitmapData drawn(SIZE, SIZE, true, 0xFFFFFFFF);
  renderer.draw(drawn, *root, rootToPage);

  // Pixels more than 3 apart in a channel (premultiplied): only along edges.
  int64_t apart = 0;
  int largest = 0;
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) {
      uint32_t p = page.getPixel32(x, y), q = drawn.getPixel32(x, y);
      // Colour is weighted by alpha, so 0x8000FF00 compares as green 128 and fully transparent
      // pixels match whatever their colour.
      auto pm = [](uint32_t c, int sh) { return int(((c >> sh) & 0xFF) * (c >> 24) / 255); };
      int m = std::abs(alphaOf(p) - alphaOf(q));
      for (int sh : {16, 8, 0}) m = std::max(m, std::abs(pm(p, sh) - pm(q, sh)));
      largest = std::max(largest, m);
      apart += m > 3;
    }
  EXPECT_LE(apart, GetParam().allowedPixels) << GetParam().name << ": largest difference " << largest;
  EXPECT_LE(largest, 16) << GetParam().name;
  // And the scene shows: a good part of the paper is covered.
  int64_t inked = 0;
  // Two blank pages would agree perfectly, so more than 640 of the 6400 pixels must differ from
  // the paper.
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) inked += drawn.getPixel32(x, y) != 0xFFFFFFFFu;
  EXPECT_GT(inked, SIZE * SIZE / 10) << GetParam().name;
  // The expectations above do not end the test, so both images can still be saved for a look after
  // a failure.
  if (apart > GetParam().allowedPixels) {
    page.savePng(std::string(GetParam().name) + ".page.png");
    drawn.savePng(std::string(GetParam().name) + ".drawn.png");
  }
}

// The scene names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, VectorPage, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(VectorPageWriter, PlacesByTheMatrixAndRespectsThePageTransform) {
  Runtime runtime(100, 100);
  auto root = std::make_shared<Sprite>();
  root->addChild(box(0, 0, 10, 10, 0x0000FF));
  runtime.stage().addChild(root);
  BitmapData page(40, 40, true, 0);
  cairo_t* cr = cairo_create(page.surface());
  cairo_scale(cr, 2, 2);  // page units of two pixels
  // The box covers 5 to 15 in page units, which the scale turns into pixels 10 to 29. Its edges
  // fall on whole pixels, so the colours just inside and outside the corners can be compared
  // exactly.
  VectorPageWriter(cr).write(*root, Matrix::translation(5, 5));
  cairo_destroy(cr);
  page.markDirty();
  EXPECT_EQ(page.getPixel32(9, 9), 0u);
  EXPECT_EQ(page.getPixel32(10, 10), 0xFF0000FFu);
  EXPECT_EQ(page.getPixel32(29, 29), 0xFF0000FFu);
  EXPECT_EQ(page.getPixel32(30, 30), 0u);
}

}  // namespace
}  // namespace rt::test
