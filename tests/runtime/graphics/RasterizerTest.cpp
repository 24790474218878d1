/*
 * Paints a Graphics into BitmapData, first into an existing bitmap under a matrix and an alpha,
 * then into a new one sized to fit the art, and reads pixels back as ARGB.
 */
#include <gtest/gtest.h>

#include "runtime/graphics/Rasterizer.h"

using namespace rt;

TEST(Rasterizer, DrawsUnderTheMatrixOverExistingPixels) {
  Graphics g;
  g.beginFill(0xFF0000);
  g.drawCircle(0, 0, 5);
  BitmapData b(40, 40, true, 0xFF0000FF);
  // Scaling applies first, then the move, so the circle has radius 10 around (20, 20): x = 28 is
  // inside and x = 31 outside.
  rasterize(g, Matrix::scaling(2, 2).concat(Matrix::translation(20, 20)), b);
  EXPECT_EQ(b.getPixel32(20, 20), 0xFFFF0000u);
  EXPECT_EQ(b.getPixel32(20 + 8, 20), 0xFFFF0000u);   // radius 10 after scaling
  EXPECT_EQ(b.getPixel32(20 + 11, 20), 0xFF0000FFu);  // background stays
  EXPECT_EQ(b.getPixel32(0, 0), 0xFF0000FFu);

  BitmapData half(10, 10, true, 0);
  Graphics sq;
  sq.beginFill(0x00FF00);
  sq.drawRect(0, 0, 10, 10);
  rasterize(sq, Matrix{}, half, 0.5);
  EXPECT_NEAR(static_cast<int>(half.getPixel32(5, 5) >> 24), 128, 1);
  uint64_t v = half.version();
  rasterize(sq, Matrix::scaling(0, 1), half);  // a flat matrix draws nothing
  EXPECT_EQ(half.version(), v);
  half.dispose();
  rasterize(sq, Matrix{}, half);  // no crash on a disposed target
}

TEST(Rasterizer, ToNewBitmapFitsTheArt) {
  Graphics g;
  g.lineStyle(4, 0x000000);
  g.moveTo(10, 10);
  g.lineTo(30, 10);
  Point origin;
  auto b = rasterizeToNew(g, Matrix::translation(100, 50), &origin);
  // stroke box 108..132 x 58..62, one pixel of margin
  EXPECT_EQ(origin, Point(107, 57));
  // The 24 x 4 box plus a pixel on each side gives 26 x 6, and (120, 60) minus the origin (107,
  // 57) is pixel (13, 3).
  EXPECT_EQ(b->width(), 26);
  EXPECT_EQ(b->height(), 6);
  EXPECT_EQ(b->getPixel32(13, 3), 0xFF000000u);  // (120, 60) in target space
  EXPECT_EQ(b->getPixel32(0, 0), 0u);
  auto empty = rasterizeToNew(Graphics{}, Matrix{});
  EXPECT_GE(empty->width(), 1);
}
