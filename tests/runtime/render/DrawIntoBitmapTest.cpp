// Drawing display objects into bitmaps, and counting what was drawn.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/RenderTestUtil.h"

namespace rt::test {
namespace {

// The rectangle starts at the shape's local origin and x and y go into the shape's own position.
// The two differ in these tests: draw() drops the position of the source itself but keeps that of
// its descendants.
std::shared_ptr<Shape> square(double x, double y, double size, uint32_t rgb, double alpha = 1) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(rgb, alpha);
  s->graphics().drawRect(0, 0, size, size);
  s->setX(x);
  s->setY(y);
  return s;
}

class DrawIntoBitmap : public ::testing::Test {
 protected:
  Runtime runtime{100, 100};
  Renderer renderer;
};

TEST_F(DrawIntoBitmap, SourceOwnTransformAlphaVisibilityAndBlendDoNotApply) {
  auto s = square(50, 50, 20, 0xFF0000);
  s->setAlpha(0.2);
  s->setVisible(false);
  s->setRotation(45);
  s->setBlendMode(BlendMode::Erase);
  BitmapData bmp(40, 40, true, 0);
  // Only the matrix places the square: 20 pixels from (10, 10) fill 10..29 on both axes, so (29,
  // 29) is red while (9, 10) and (30, 29) stay clear. Had the square's own position of (50, 50)
  // counted, nothing would land in this 40 x 40 bitmap.
  renderer.draw(bmp, *s, Matrix::translation(10, 10));
  EXPECT_EQ(bmp.getPixel32(10, 10), 0xFFFF0000u);
  EXPECT_EQ(bmp.getPixel32(29, 29), 0xFFFF0000u);
  EXPECT_EQ(bmp.getPixel32(9, 10), 0u);
  EXPECT_EQ(bmp.getPixel32(30, 29), 0u);
}

TEST_F(DrawIntoBitmap, DescendantsKeepTheirTransformAlphaAndVisibility) {
  auto parent = std::make_shared<Sprite>();
  auto a = square(5, 5, 10, 0x0000FF);
  a->setAlpha(0.5);
  auto hidden = square(20, 5, 10, 0x00FF00);
  hidden->setVisible(false);
  parent->addChild(a);
  parent->addChild(hidden);
  parent->setX(300);  // the parent's own place does not matter
  BitmapData bmp(40, 40, true, 0);
  renderer.draw(bmp, *parent, Matrix::scaling(2, 2));
  uint32_t p = bmp.getPixel32(15, 15);  // inside the scaled child: 10..30
  // Half of 255 is 127.5, so a tolerance of 1 accepts rounding either way. The blue below is still
  // the full 255 because getPixel32 returns colour that is not multiplied by alpha.
  EXPECT_NEAR(alphaOf(p), 128, 1);
  EXPECT_EQ(blueOf(p), 255);
  EXPECT_EQ(bmp.getPixel32(9, 15), 0u);
  EXPECT_EQ(bmp.getPixel32(39, 15), 0u);  // the hidden child stays out
}

TEST_F(DrawIntoBitmap, ComposesOverExistingContentAndKeepsOutsideTheClip) {
  BitmapData bmp(20, 20, true, 0xFF0000FF);
  auto s = square(0, 0, 20, 0xFF0000, 0.5);
  // The edges are rounded, not the size: the right one is 4.4 + 8.2 = 12.6, so 13, and the bottom
  // one 4.6 + 5 = 9.6, so 10. Rounding the width to 8 instead would end the clip at 12 and leave
  // (12, 9) blue.
  Rectangle clip{4.4, 4.6, 8.2, 5};  // edges round to 4..13, 5..10
  renderer.draw(bmp, *s, {}, nullptr, BlendMode::Normal, &clip);
  EXPECT_EQ(bmp.getPixel32(3, 7), 0xFF0000FFu);
  EXPECT_EQ(bmp.getPixel32(4, 4), 0xFF0000FFu);
  uint32_t in = bmp.getPixel32(4, 5);
  EXPECT_EQ(alphaOf(in), 255);
  // Half-opaque red over opaque blue gives about 127.5 of each, while the alpha stays full.
  EXPECT_NEAR(redOf(in), 128, 1);
  EXPECT_NEAR(blueOf(in), 127, 1);
  EXPECT_NE(bmp.getPixel32(12, 9), 0xFF0000FFu);
  EXPECT_EQ(bmp.getPixel32(13, 9), 0xFF0000FFu);
  EXPECT_EQ(bmp.getPixel32(12, 10), 0xFF0000FFu);
}

TEST_F(DrawIntoBitmap, ColorTransformTintsTheDrawing) {
  BitmapData bmp(10, 10, true, 0);
  auto s = square(0, 0, 10, 0xFF0000);
  // The red square comes out as half-opaque green: red is 255 * 0 = 0, green 0 + 255 = 255, and
  // alpha 255 * 0.5 = 127.5.
  ColorTransform t;
  t.redMultiplier = 0;
  t.greenOffset = 255;
  t.alphaMultiplier = 0.5;
  renderer.draw(bmp, *s, {}, &t);
  uint32_t p = bmp.getPixel32(5, 5);
  EXPECT_EQ(redOf(p), 0);
  EXPECT_EQ(greenOf(p), 255);
  EXPECT_NEAR(alphaOf(p), 128, 1);
}

TEST_F(DrawIntoBitmap, EraseBlendRemovesTheDrawingsOpacity) {
  BitmapData bmp(20, 20, true, 0xFF00FF00);
  // Erasing uses the drawing's opacity and not its colour, so black serves as well as any other.
  // What remains is the target's alpha times one minus the source's.
  auto s = square(0, 0, 10, 0x000000);
  renderer.draw(bmp, *s, {}, nullptr, BlendMode::Erase);
  EXPECT_EQ(bmp.getPixel32(5, 5), 0u);
  EXPECT_EQ(bmp.getPixel32(15, 15), 0xFF00FF00u);
  auto half = square(10, 10, 10, 0x000000, 0.5);
  // The translation repeats the square's own (10, 10), since a source's position is not applied.
  // The erase then covers 10..19 and leaves 255 * (1 - 0.5), about 128, at (15, 15).
  renderer.draw(bmp, *half, Matrix::translation(10, 10), nullptr, BlendMode::Erase);
  EXPECT_NEAR(alphaOf(bmp.getPixel32(15, 15)), 128, 1);
}

// An erase stroke that no layer encloses removes what the target already holds (baking
// colouring work into a canvas relies on this); inside a layer it stays in the layer.
TEST_F(DrawIntoBitmap, EraseOutsideAnyLayerCutsTheTargetInsideALayerOnlyTheLayer) {
  // The eraser has to be a child: the blend mode of the source itself is ignored by draw(), that
  // of a descendant is not.
  auto src = std::make_shared<Sprite>();
  auto eraser = square(0, 0, 10, 0);
  eraser->setBlendMode(BlendMode::Erase);
  src->addChild(eraser);
  BitmapData bmp(20, 20, true, 0xFFFF0000);
  renderer.draw(bmp, *src);
  EXPECT_EQ(bmp.getPixel32(5, 5), 0u);
  EXPECT_EQ(bmp.getPixel32(15, 5), 0xFFFF0000u);

  auto layered = std::make_shared<Sprite>();
  auto inner = std::make_shared<Sprite>();
  inner->setBlendMode(BlendMode::Layer);
  inner->addChild(square(0, 0, 20, 0x0000FF));
  auto e2 = square(0, 0, 10, 0);
  e2->setBlendMode(BlendMode::Erase);
  inner->addChild(e2);
  layered->addChild(inner);
  BitmapData b2(20, 20, true, 0xFFFF0000);
  renderer.draw(b2, *layered);
  EXPECT_EQ(b2.getPixel32(5, 5), 0xFFFF0000u);  // the layer lost its blue, the target kept red
  EXPECT_EQ(b2.getPixel32(15, 15), 0xFF0000FFu);
}

TEST_F(DrawIntoBitmap, MaskOfTheSourceAndOfDescendantsApply) {
  auto pattern = std::make_shared<Sprite>();
  pattern->addChild(square(0, 0, 20, 0x00FF00));
  auto m = square(0, 0, 10, 0);
  pattern->addChild(m);
  // The mask is a child of the picture it masks. While it serves as the mask its own black is not
  // painted, which is why (5, 5) is green.
  pattern->setMask(m);
  BitmapData bmp(20, 20, true, 0);
  renderer.draw(bmp, *pattern);
  EXPECT_EQ(bmp.getPixel32(5, 5), 0xFF00FF00u);
  EXPECT_EQ(bmp.getPixel32(15, 15), 0u);
  pattern->setMask(nullptr);  // detached: the whole picture (and the former mask as art)
  // draw() composes over what the bitmap holds, so it is emptied first and the second drawing is
  // judged on its own.
  bmp.fillRect(bmp.rect(), 0);
  renderer.draw(bmp, *pattern);
  EXPECT_EQ(bmp.getPixel32(15, 15), 0xFF00FF00u);
}

TEST_F(DrawIntoBitmap, SmoothingFiltersScaledBitmaps) {
  auto data = std::make_shared<BitmapData>(2, 1, true, 0);
  data->setPixel32(0, 0, 0xFF000000);
  data->setPixel32(1, 0, 0xFFFFFFFF);
  auto bmpObj = std::make_shared<Bitmap>(data, false);
  BitmapData sharp(8, 4, true, 0), smooth(8, 4, true, 0);
  // At four times the size, the black source pixel fills columns 0..3 and the white one 4..7, so
  // the sharp picture changes exactly between columns 3 and 4.
  renderer.draw(sharp, *bmpObj, Matrix::scaling(4, 4));
  renderer.draw(smooth, *bmpObj, Matrix::scaling(4, 4), nullptr, BlendMode::Normal, nullptr, true);
  EXPECT_EQ(sharp.getPixel32(3, 1), 0xFF000000u);
  EXPECT_EQ(sharp.getPixel32(4, 1), 0xFFFFFFFFu);
  // Column 3 has its centre at 3.5 / 4 = 0.875 in the source, between the pixel centres 0.5 and
  // 1.5, so smoothing must give a grey there. The wide bounds do not tie the test to one filter's
  // exact weights.
  int mid = redOf(smooth.getPixel32(3, 1));
  EXPECT_GT(mid, 20);
  EXPECT_LT(mid, 235);
}

TEST_F(DrawIntoBitmap, OpaqueTargetsStayOpaque) {
  BitmapData bmp(10, 10, false, 0xFF336699);
  auto src = std::make_shared<Sprite>();
  auto eraser = square(0, 0, 10, 0);
  eraser->setBlendMode(BlendMode::Erase);
  src->addChild(eraser);
  src->addChild(square(0, 0, 5, 0xFF0000, 0.5));
  renderer.draw(bmp, *src);
  // The pixels fall into three kinds: 0..4 erased and then half covered with red, the rest erased
  // alone. ASSERT ends the test at the first bad pixel rather than reporting up to a hundred.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(alphaOf(bmp.getPixel32(x, y)), 255) << x << "," << y;
}

TEST_F(DrawIntoBitmap, RepeatedDrawsReuseRastersUntilTheArtChanges) {
  auto src = std::make_shared<Sprite>();
  auto a = square(0, 0, 30, 0xFF0000);
  src->addChild(a);
  src->addChild(square(10, 10, 30, 0x0000FF, 0.5));
  BitmapData bmp(50, 50, true, 0);
  renderer.draw(bmp, *src);
  // The counter covers the latest draw alone: two shapes are rasterized at first, none on the
  // repeat, and just the changed one after the edit.
  EXPECT_EQ(renderer.stats().rasterized, 2u);
  renderer.draw(bmp, *src);
  EXPECT_EQ(renderer.stats().rasterized, 0u);
  // square() leaves its fill open, so this rectangle joins the same fill. It also lies outside the
  // old 30 x 30 area, so the art's bounds grow along with its content.
  a->graphics().drawRect(40, 40, 5, 5);
  renderer.draw(bmp, *src);
  EXPECT_EQ(renderer.stats().rasterized, 1u);
}

// Opacity histograms of drawings: what colouring progress counts.
struct HistogramCase {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores and
  // must be unique in the list.
  const char* name;
  Matrix matrix;
  int transparent;  // pixels at opacity 0 in a 20 x 20 bitmap
};

class DrawHistogram : public ::testing::TestWithParam<HistogramCase> {};

TEST_P(DrawHistogram, CountsTransparentPixels) {
  Runtime runtime(50, 50);
  Renderer renderer;
  auto s = square(0, 0, 10, 0x00FF00);
  BitmapData bmp(20, 20, true, 0);
  renderer.draw(bmp, *s, GetParam().matrix);
  Histogram h = bmp.histogram();
  EXPECT_EQ(int(h.alpha[0]), GetParam().transparent);
  // The bins must add up to 20 * 20 = 400, so a pixel that is counted twice or dropped shows up
  // even when bin 0 is right.
  uint32_t total = 0;
  for (uint32_t c : h.alpha) total += c;
  EXPECT_EQ(total, 400u);
}

// Expected counts are 400 less the pixels touched: 10 * 10 = 100 unscaled, 5 * 5 = 25 at half
// size, and 5 * 10 = 50 when columns 20..24 fall off the right edge. Shifted by half a pixel, the
// square touches 11 * 11 = 121, which leaves 279.
INSTANTIATE_TEST_SUITE_P(Cases, DrawHistogram,
                         ::testing::Values(HistogramCase{"identity", Matrix{}, 300},
                                           HistogramCase{"scaled", Matrix::scaling(0.5, 0.5), 375},
                                           HistogramCase{"shifted_half_off", Matrix::translation(15, 0), 350},
                                           // Half-pixel edges are partly opaque and count as drawn.
                                           HistogramCase{"subpixel", Matrix::translation(0.5, 0.5), 279},
                                           HistogramCase{"outside", Matrix::translation(30, 30), 400}),
                         [](const auto& p) { return std::string(p.param.name); });

// A picture revealed through a brush mask: the share of visible pixels follows the stroke.
TEST(DrawCoverage, MaskedPictureCountsOnlyWhereTheMaskShows) {
  Runtime runtime(100, 100);
  Renderer renderer;
  auto clip = std::make_shared<Sprite>();
  auto pattern = std::make_shared<Sprite>();
  pattern->graphics().beginFill(0x884422);
  pattern->graphics().drawRect(0, 0, 40, 40);
  pattern->setCacheAsBitmap(true);
  auto stroke = std::make_shared<Shape>();
  stroke->setCacheAsBitmap(true);
  pattern->addChild(stroke);
  pattern->setMask(stroke);
  clip->addChild(pattern);
  BitmapData bmp(40, 40, true, 0);
  // Counts the pixels of the 40 x 40 bitmap that are not fully transparent. It clears first, or
  // pixels from an earlier call would be counted again.
  auto visible = [&] {
    bmp.fillRect(bmp.rect(), 0);
    renderer.draw(bmp, *clip);
    return 1600 - int(bmp.histogram().alpha[0]);
  };
  // The stroke has no art yet, and an empty mask hides the whole picture instead of leaving it
  // unmasked.
  EXPECT_EQ(visible(), 0);
  stroke->graphics().beginFill(0xFF0000);
  stroke->graphics().drawRect(0, 0, 20, 40);  // reveals the left half
  EXPECT_EQ(visible(), 800);
  // Extends the fill that is still open after a draw has already used the mask, so a stale raster
  // of the stroke would keep the count at 800.
  stroke->graphics().drawRect(20, 0, 20, 40);
  EXPECT_EQ(visible(), 1600);
}

}  // namespace
}  // namespace rt::test
