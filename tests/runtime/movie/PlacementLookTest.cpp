#include <gtest/gtest.h>
#include <cmath>
#include "runtime/movie/PlacementLook.h"

namespace {

using rt::Matrix;
using rt::PlacementLook;

void expectNear(const Matrix& a, const Matrix& b) {
  EXPECT_NEAR(a.a, b.a, 1e-9);
  EXPECT_NEAR(a.b, b.b, 1e-9);
  EXPECT_NEAR(a.c, b.c, 1e-9);
  EXPECT_NEAR(a.d, b.d, 1e-9);
  EXPECT_NEAR(a.tx, b.tx, 1e-9);
  EXPECT_NEAR(a.ty, b.ty, 1e-9);
}

TEST(PlacementLook, MatricesComeApartIntoPartsThatRebuildThem) {
  const Matrix cases[] = {
      Matrix::compose(2, 3, 30, 10, 20), Matrix::compose(-1, 1, 0, 0, 0),  // mirrored horizontally
      Matrix::compose(1, -2, 120, 5, -5),                                  // mirrored vertically and turned
      Matrix(1, 0.5, 0, 1, 0, 0),                                          // skewed
  };
  for (const Matrix& m : cases) {
    PlacementLook look = PlacementLook::fromMatrix(m);
    EXPECT_EQ(look.transform(), m);  // the written matrix is used as is
    look.matrix.reset();
    expectNear(look.transform(), m);  // and the parts give it back
  }
  PlacementLook turned = PlacementLook::fromMatrix(Matrix::compose(2, 3, 30, 10, 20));
  EXPECT_NEAR(turned.scaleX, 2, 1e-12);
  EXPECT_NEAR(turned.scaleY, 3, 1e-12);
  EXPECT_NEAR(turned.skewX, 30, 1e-12);
  EXPECT_NEAR(turned.skewY, 30, 1e-12);
}

TEST(PlacementLook, InBetweenLooksTurnAndBlend) {
  PlacementLook a, b;
  b.x = 100;
  b.skewX = b.skewY = 180;  // half a turn: blending matrices would shrink through zero instead
  b.alpha = 0;
  b.color.redOffset = 200;
  b.visible = false;
  a.filters = {rt::BlurFilter{0, 0, 2}};
  b.filters = {rt::BlurFilter{10, 20, 3}};
  PlacementLook mid = PlacementLook::between(a, b, 0.5);
  EXPECT_DOUBLE_EQ(mid.x, 50);
  expectNear(mid.transform(), Matrix::compose(1, 1, 90, 50, 0));
  EXPECT_DOUBLE_EQ(mid.alpha, 0.5);
  EXPECT_DOUBLE_EQ(mid.color.redOffset, 100);
  EXPECT_TRUE(mid.visible);  // switches come from the first keyframe
  auto& blur = std::get<rt::BlurFilter>(mid.filters.at(0));
  EXPECT_DOUBLE_EQ(blur.blurX, 5);
  EXPECT_DOUBLE_EQ(blur.blurY, 10);
  EXPECT_EQ(blur.quality, 2);

  // Eases that overshoot keep alpha in range; filters of other kinds are not blended.
  b.filters = {rt::GlowFilter{}};
  PlacementLook over = PlacementLook::between(a, b, 1.2);
  EXPECT_DOUBLE_EQ(over.alpha, 0);
  EXPECT_DOUBLE_EQ(over.x, 120);
  EXPECT_EQ(over.filters, a.filters);
}

}  // namespace
