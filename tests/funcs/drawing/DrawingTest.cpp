// The brush, the colouring count and the circle placer, checked by reading pixels back.
#include <gtest/gtest.h>
#include <set>
#include "funcs/drawing/CirclePlacer.h"
#include "funcs/drawing/ColoringCount.h"
#include "funcs/drawing/DrawingForPatterns.h"
#include "funcs/drawing/StrokeLayer.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"

namespace {

using funcs::drawing::CirclePlacer;
using funcs::drawing::ColoringCount;
using funcs::drawing::DrawingForPatterns;
using funcs::drawing::StrokeLayer;

// The offset is drawn into the shape's graphics, and the shape itself stays at its default
// position.
std::shared_ptr<rt::Shape> box(double x, double y, double w, double h) {
  auto s = std::make_shared<rt::Shape>();
  s->graphics().beginFill(0x3366cc);
  s->graphics().drawRect(x, y, w, h);
  s->graphics().endFill();
  return s;
}

// The expected points fix both the crossing and the order in which edges are tried. A segment that
// runs parallel to an edge does not meet that edge, so the one along the top is caught at the left
// edge, at (0, 0).
TEST(EdgeCrossing, FirstEdgeMetInTheOrderTopLeftRightBottom) {
  rt::Rectangle r{0, 0, 100, 100};
  struct Case {
    const char* what;
    rt::Point from, to;
    std::optional<rt::Point> expected;
  } cases[] = {
      {"out through the top", {50, 50}, {50, -50}, rt::Point{50, 0}},
      {"out through the left", {50, 50}, {-50, 50}, rt::Point{0, 50}},
      {"out through the right", {50, 50}, {150, 50}, rt::Point{100, 50}},
      {"out through the bottom", {50, 50}, {50, 150}, rt::Point{50, 100}},
      {"a corner meets top before left", {50, 50}, {-50, -50}, rt::Point{0, 0}},
      {"along the top edge: parallel to it, meets the left first", {-10, 0}, {10, 0}, rt::Point{0, 0}},
      {"wholly outside", {150, 150}, {200, 200}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto got = funcs::drawing::firstEdgeCrossing(r, c.from, c.to);
    // Must be an ASSERT: once both sides agree, a value in got guarantees one in c.expected for
    // the dereferences below.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_NEAR(got->x, c.expected->x, 1e-9);
      EXPECT_NEAR(got->y, c.expected->y, 1e-9);
    }
  }
}

// Drives a brush with simulated pointer input on a 400 x 300 stage and reads the stroke layer's
// pixels back. The runtime is declared first, so it exists before the clips are put on its stage
// and outlives them.
class BrushTest : public ::testing::Test {
 protected:
  BrushTest() {
    pad = std::make_shared<rt::MovieClip>();
    runtime.stage().addChild(pad);
    shape = std::make_shared<StrokeLayer>();
    pad->addChild(shape);
    // The layer covers -20 to 220 both ways, wider than the 100 x 100 rectangle the tests draw in,
    // so paint that strays outside would show up.
    shape->setExtent({-20, -20, 240, 240});
  }
  /// Presses at the first point and moves through the others, a tick after each.
  void stroke(const std::vector<rt::Point>& points) {
    // The pointer is moved before the press so that the press lands on the first point. The list
    // must hold at least one point.
    runtime.pointerMove(points.front().x, points.front().y);
    runtime.pointerDown();
    for (size_t i = 1; i < points.size(); ++i) {
      runtime.pointerMove(points[i].x, points[i].y);
      runtime.tick();
    }
    runtime.pointerUp();
  }
  // The bitmap's pixel (0, 0) lies at (-20, -20) of the layer, so a probe at (90, 50) reads pixel
  // (110, 70). The shift keeps the opacity byte of the ARGB value; a layer that has no bitmap
  // reads as 0.
  uint32_t alphaAt(double x, double y) const {
    return shape->pixels() ? shape->pixels()->getPixel32(int(x + 20), int(y + 20)) >> 24 : 0;
  }
  rt::Runtime runtime{400, 300, 30};
  std::shared_ptr<rt::MovieClip> pad;
  std::shared_ptr<StrokeLayer> shape;
};

TEST_F(BrushTest, StrokesStopAtTheRectangleAndComeBackFromTheCrossingPoint) {
  DrawingForPatterns brush(pad, 0xFF0000, 6, &runtime.stage(), DrawingForPatterns::Shapes{shape});
  brush.giveBoundingRect({0, 0, 100, 100});
  brush.start();
  // In at (50, 50) and (60, 50), out through the right edge at y 50, back in at (50, 80).
  stroke({{50, 50}, {60, 50}, {150, 50}, {160, 80}, {50, 80}});
  EXPECT_GT(alphaAt(90, 50), 0u) << "the stroke runs to the edge";
  EXPECT_EQ(alphaAt(120, 50), 0u) << "nothing beyond the edge";
  // (155, 65) is the middle of the move from (150, 50) to (160, 80), which lies wholly outside.
  EXPECT_EQ(alphaAt(155, 65), 0u) << "the pen travels outside invisibly";
  // Outside, the pen went on invisibly to where (60, 50)-(160, 80) crosses the edge: (100, 62).
  EXPECT_GT(alphaAt(75, 71), 0u) << "a straight segment from the last crossing point to the re-entry (50, 80)";
  // At x 75 the line from (100, 62) to (50, 80) is at y 71, while one from (100, 50) would be at y
  // 65. A stroke 6 wide reaches about 3 to each side, so the two probes tell the lines apart.
  EXPECT_EQ(alphaAt(75, 65), 0u) << "not from the first crossing point (100, 50)";
}

TEST_F(BrushTest, APressOutsideDrawsNothingUntilThePointerIsInside) {
  DrawingForPatterns brush(pad, 0xFF0000, 6, &runtime.stage(), DrawingForPatterns::Shapes{shape});
  brush.giveBoundingRect({0, 0, 100, 100});
  brush.start();
  // All three points lie to the right of the edge at x 100, so the layer must stay empty, which
  // also gives the next stroke a clean start.
  stroke({{150, 20}, {170, 20}, {180, 30}});
  EXPECT_TRUE(shape->isEmpty());
  // The last move, from (170, 20) to (60, 20), enters at (100, 20); the probes check that edge
  // point and one near the end.
  stroke({{150, 20}, {170, 20}, {60, 20}});
  EXPECT_GT(alphaAt(100, 20), 0u) << "first visible segment from the last outside position";
  EXPECT_GT(alphaAt(65, 20), 0u);
}

TEST_F(BrushTest, ThicknessNotAboveZeroGivesThirty) {
  for (double t : {0.0, -4.0}) {
    DrawingForPatterns brush(pad, 0xFF0000, t, &runtime.stage());
    EXPECT_EQ(brush.thickness(), 30);
  }
}

// The first stroke tests a stopped brush that still exists. The inner block then destroys it, and
// the second stroke must neither draw nor reach the dead object.
TEST_F(BrushTest, StopEndsTheStrokeAndADroppedBrushHearsNothing) {
  {
    DrawingForPatterns brush(pad, 0xFF0000, 6, &runtime.stage(), DrawingForPatterns::Shapes{shape});
    brush.start();
    brush.stop();
    stroke({{10, 10}, {90, 10}});
    EXPECT_TRUE(shape->isEmpty()) << "a stopped brush does not draw";
  }
  stroke({{10, 10}, {90, 10}});
  EXPECT_TRUE(shape->isEmpty());
}

// --- colouring count -----------------------------------------------------------------------------

class CountTest : public ::testing::Test {
 protected:
  // Builds the clip that ColoringCount measures: an action whose child 0 is a clip named
  // "pattern_1" holding one filled box. The tests rely on that index to get at the pattern again.
  std::shared_ptr<rt::MovieClip> actionWithPattern(double w, double h) {
    auto action = std::make_shared<rt::MovieClip>();
    auto pattern = std::make_shared<rt::MovieClip>();
    pattern->setName("pattern_1");
    pattern->addChild(box(0, 0, w, h));
    action->addChild(pattern);
    runtime.stage().addChild(action);
    return action;
  }
  rt::Runtime runtime{400, 300, 30};
};

TEST_F(CountTest, AnUntouchedPatternCountsOneAndAFullyMaskedOneAboutZero) {
  auto action = actionWithPattern(40, 20);
  ColoringCount count(action);
  EXPECT_DOUBLE_EQ(count.existingPixels(), 800);
  EXPECT_DOUBLE_EQ(count.getCompletion(), 1);
  auto pattern = std::static_pointer_cast<rt::MovieClip>(action->sharedChildAt(0));
  // The mask is set after the count was built, so the total stays 40 x 20 = 800 while one pixel
  // remains visible: 1 / 800.
  auto mask = box(0, 0, 1, 1);
  pattern->addChild(mask);
  pattern->setMask(mask);
  EXPECT_NEAR(count.getCompletion(), 1.0 / 800, 1e-9) << "only the masked-in pixel counts";
}

TEST_F(CountTest, TheDenominatorIsTakenWithTheMaskDetached) {
  auto action = actionWithPattern(40, 20);
  auto pattern = std::static_pointer_cast<rt::MovieClip>(action->sharedChildAt(0));
  // The mask shows 10 x 20 = 200 of 800 pixels, hence 0.25. A total taken with the mask on would
  // be 200 and the completion 1.
  auto mask = box(0, 0, 10, 20);
  pattern->addChild(mask);
  pattern->setMask(mask);
  ColoringCount count(action);
  EXPECT_DOUBLE_EQ(count.existingPixels(), 800);
  EXPECT_EQ(pattern->mask(), mask) << "the mask is put back";
  EXPECT_NEAR(count.getCompletion(), 0.25, 1e-9);
}

TEST_F(CountTest, FractionalSizesCountTheirFractionAsVisible) {
  auto action = actionWithPattern(10.5, 4);
  ColoringCount count(action);
  action->sharedChildAt(0)->setVisible(false);
  // Called for its effect only: it makes the count that currentPixels reports.
  count.getCompletion();
  // The pattern's area is 10.5 x 4 = 42. With the pattern hidden, the 10 x 4 = 40 whole pixels are
  // found clear, and the remaining 2 still count as visible.
  EXPECT_DOUBLE_EQ(count.currentPixels(), 42 - 40);
}

TEST_F(CountTest, ErasingHalfThePatternGivesAboutHalf) {
  auto action = actionWithPattern(40, 20);
  ColoringCount count(action);
  auto eraser = box(0, 0, 20, 20);
  eraser->setBlendMode(rt::BlendMode::Erase);
  // Layer makes the action a group of its own, so the eraser cuts from the pattern inside it: 20
  // of 40 columns go, which leaves 400 of 800 pixels.
  action->setBlendMode(rt::BlendMode::Layer);
  action->addChild(eraser);
  EXPECT_NEAR(count.getCompletion(), 0.5, 1e-9);
}

TEST_F(CountTest, AScaledClipMeasuresAsAtScaleOne) {
  auto plain = actionWithPattern(40, 20);
  auto scaled = actionWithPattern(40, 20);
  // Measured as displayed, this clip would be 100 x 10 = 1000 pixels against 800 for the plain
  // one.
  scaled->setScaleX(2.5);
  scaled->setScaleY(0.5);
  ColoringCount a(plain), b(scaled);
  EXPECT_DOUBLE_EQ(a.existingPixels(), b.existingPixels());
  EXPECT_DOUBLE_EQ(a.getCompletion(), b.getCompletion());
}

// Two counters watch the same clip: partial is told which area changed, full has no such source.
// They must agree exactly after each segment, so an area reported too small would show up as a
// difference.
TEST_F(CountTest, CountingOnlyTheDirtyAreaMatchesAFullCount) {
  auto action = actionWithPattern(60, 60);
  auto pattern = std::static_pointer_cast<rt::MovieClip>(action->sharedChildAt(0));
  auto strokes = std::make_shared<StrokeLayer>();
  strokes->setExtent({-10, -10, 80, 80});
  pattern->addChild(strokes);
  // The strokes are the pattern's mask, so the pattern shows only where something has been drawn,
  // and an empty layer gives a completion of 0.
  pattern->setMask(strokes);
  pattern->setCacheAsBitmap(true);
  strokes->setCacheAsBitmap(true);
  ColoringCount partial(action);
  partial.setDirtySource([&]() -> std::optional<rt::Rectangle> { return strokes->takeDirty(); });
  ColoringCount full(action);
  EXPECT_NEAR(partial.getCompletion(), 0, 1e-9);
  strokes->lineStyle(8, 0xFF0000, 1);
  const rt::Point path[] = {{5, 5}, {50, 10}, {30, 40}, {55, 55}, {10, 50}};
  strokes->moveTo(path[0].x, path[0].y);
  for (size_t i = 1; i < std::size(path); ++i) {
    strokes->lineTo(path[i].x, path[i].y);
    double f = full.getCompletion();
    EXPECT_DOUBLE_EQ(partial.getCompletion(), f) << "segment " << i;
    EXPECT_GT(f, 0);
  }
  // Clearing has to report the erased area as dirty too, otherwise partial would keep its old
  // count.
  strokes->clear();
  EXPECT_NEAR(partial.getCompletion(), 0, 1e-9);
}

TEST_F(CountTest, APixelCountsWhenItsOpacityIsNotZero) {
  // A pattern of one bitmap of 20 x 10: its first row opaque; below, every other pixel has
  // opacity 1 of 255 and the rest 0.
  auto pixels = std::make_shared<rt::BitmapData>(20, 10, true, 0);
  pixels->fillRect({0, 0, 20, 1}, 0xFF204060);
  // Starting at y % 2 gives a checkerboard: each of the 9 rows from 1 to 9 gets 10 faint pixels,
  // 90 in all, beside the 20 opaque ones of row 0. Counting by opacity instead would make the 90
  // worth less than one pixel.
  for (int y = 1; y < 10; ++y)
    for (int x = y % 2; x < 20; x += 2) pixels->setPixel32(x, y, 0x01FFFFFF);
  auto action = std::make_shared<rt::MovieClip>();
  auto pattern = std::make_shared<rt::MovieClip>();
  pattern->setName("pattern_1");
  pattern->addChild(std::make_shared<rt::Bitmap>(pixels, false));
  action->addChild(pattern);
  runtime.stage().addChild(action);
  ColoringCount count(action);
  EXPECT_DOUBLE_EQ(count.existingPixels(), 20 + 90) << "the faint pixels count in full, the clear ones not at all";
  EXPECT_DOUBLE_EQ(count.getCompletion(), 1);
}

TEST_F(CountTest, TheClipsOwnMaskAndBlendModeDoNotApplyItsChildrensDo) {
  auto action = actionWithPattern(40, 20);
  ColoringCount count(action);
  auto ownMask = box(0, 0, 4, 4);
  // The mask sits on the stage, not in the action, so it adds nothing to the measured content.
  runtime.stage().addChild(ownMask);
  action->setMask(ownMask);
  action->setBlendMode(rt::BlendMode::Erase);
  action->setAlpha(0.5);
  EXPECT_DOUBLE_EQ(count.getCompletion(), 1) << "the whole pattern counts";
  // A child that erases, inside the clip's own group, removes what it covers from the count.
  auto eraser = box(0, 0, 10, 20);
  eraser->setBlendMode(rt::BlendMode::Erase);
  action->setBlendMode(rt::BlendMode::Layer);
  action->addChild(eraser);
  // The eraser covers 10 x 20 = 200 of 800 pixels, so 600 remain.
  EXPECT_NEAR(count.getCompletion(), 0.75, 1e-9);
}

TEST_F(CountTest, ATinyPatternIsMeasuredOnAtLeastOnePixel) {
  auto action = actionWithPattern(0.4, 0.4);
  ColoringCount count(action);
  // A size of 0.4 cut to whole pixels would be 0 and leave no bitmap to measure, so each side is
  // held at 1 or more.
  EXPECT_EQ(count.bitmap().width(), 1);
  EXPECT_EQ(count.bitmap().height(), 1);
  EXPECT_GT(count.existingPixels(), 0);
  EXPECT_NEAR(count.getCompletion(), 1, 1e-9);
}

TEST_F(CountTest, FaultsOfTheMeasuredClip) {
  auto noPattern = std::make_shared<rt::MovieClip>();
  noPattern->setName("a_1_colorBasic");
  // The constructor ends the process, so EXPECT_EXIT runs it in a child process and checks for
  // exit code 1 and the clip's name in the error output.
  EXPECT_EXIT(ColoringCount{noPattern}, testing::ExitedWithCode(1), "a_1_colorBasic");
  auto empty = std::make_shared<rt::MovieClip>();
  empty->setName("b_1_colorBasic");
  auto pattern = std::make_shared<rt::MovieClip>();
  pattern->setName("pattern");
  empty->addChild(pattern);
  // Here the pattern is present but draws nothing, so there would be no total to divide by.
  EXPECT_EXIT(ColoringCount{empty}, testing::ExitedWithCode(1), "b_1_colorBasic.*no pixel");
}

// --- circle placer -------------------------------------------------------------------------------

std::shared_ptr<rt::BitmapData> filled(int w, int h, uint32_t argb) {
  // The bitmap starts fully transparent. The top byte of argb is the opacity, so a fill of 0 gives
  // an empty shape and 0xFF000000 an opaque one.
  auto b = std::make_shared<rt::BitmapData>(w, h, true, 0);
  b->fillRect(b->rect(), argb);
  return b;
}

TEST(CirclePlacerTest, NothingToPlaceOnAnEmptyShape) {
  CirclePlacer p(filled(30, 30, 0), {2, 4}, 100, 1, 7);
  // The tests call initValues once before run; with no pixel of any opacity there is no candidate,
  // and run returns an empty list.
  p.initValues();
  EXPECT_TRUE(p.run().empty());
}

TEST(CirclePlacerTest, AFaintPixelIsACandidateAndFewCandidatesGiveFewCircles) {
  auto b = filled(20, 20, 0);
  // An opacity of 1 in 255 is enough to make a candidate. The two pixels lie 12 columns apart,
  // well clear of each other at radius 1, so both are used although 10 circles are wanted.
  b->setPixel32(3, 4, 0x01000000);
  b->setPixel32(15, 12, 0xFF00FF00);
  CirclePlacer p(b, {1, 1}, 10, 1, 3);
  p.initValues();
  auto& circles = p.run();
  ASSERT_EQ(circles.size(), 2u);
  // A set, because the order in which the two centres are drawn depends on the seed.
  std::set<std::pair<double, double>> at;
  for (auto& c : circles) at.insert({c.centre.x, c.centre.y});
  EXPECT_EQ(at, (std::set<std::pair<double, double>>{{3, 4}, {15, 12}}));
}

TEST(CirclePlacerTest, RadiiAreWholeAndWithinTheCutLimits) {
  CirclePlacer p(filled(200, 200, 0xFF000000), {2.7, 5.9}, 300, 1, 11);
  p.initValues();
  std::set<int> radii;
  for (auto& c : p.run()) radii.insert(c.radius);
  // The limits 2.7 and 5.9 are cut to 2 and 5, both included. The 300 wanted circles with a fixed
  // seed give each of the four radii a chance to appear.
  EXPECT_EQ(radii, (std::set<int>{2, 3, 4, 5}));
}

TEST(CirclePlacerTest, LaterCentresKeepOutOfTheExclusionSquare) {
  struct Case {
    double density;
    int half;
  } cases[] = {{1, 10}, {1.3, 7}, {20, 0}};
  for (auto c : cases) {
    SCOPED_TRACE(c.density);
    CirclePlacer p(filled(120, 90, 0xFF000000), {10, 10}, 1000, c.density, 5);
    p.initValues();
    auto circles = p.run();
    ASSERT_GT(circles.size(), 1u);
    for (size_t i = 0; i < circles.size(); ++i)
      for (size_t j = i + 1; j < circles.size(); ++j) {
        double dx = std::abs(circles[i].centre.x - circles[j].centre.x);
        double dy = std::abs(circles[i].centre.y - circles[j].centre.y);
        // Two centres may share a column or a row as long as they are more than half apart in the
        // other direction, since the excluded area is a square and not a circle.
        ASSERT_TRUE(dx > c.half || dy > c.half) << "circle " << j << " inside the square of " << i;
      }
    // The square is clamped to the bitmap: short of the wanted number, every pixel is taken.
    if (circles.size() < 1000)
      EXPECT_EQ(p.freeCandidates(), 0u);
    else
      EXPECT_EQ(p.freeCandidates(), 120u * 90u - 1000u);
  }
}

TEST(CirclePlacerTest, TheExclusionSquareStopsAtTheBitmapsEdges) {
  // Two candidates in rows 4 and 5, at the right and the left edge. A square around (0, 5) that
  // ran past the left edge would reach, through the row before, the pixel (49, 4).
  auto b = filled(50, 10, 0);
  // Counted row by row in a bitmap 50 wide, (0, 5) is pixel 250 and (49, 4) is pixel 249:
  // neighbours in memory, though 49 columns apart.
  b->setPixel32(0, 5, 0xFF000000);
  b->setPixel32(49, 4, 0xFF000000);
  // Several seeds are tried because the first centre may be either pixel, and the square must stop
  // at the left edge in one order and at the right edge in the other.
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    CirclePlacer p(b, {3, 3}, 10, 1, seed);
    p.initValues();
    EXPECT_EQ(p.run().size(), 2u) << "both centres are placed, in whichever order";
  }
}

TEST(CirclePlacerTest, ADensityOfZeroOrLessIsRefused) {
  // The radius is divided by the density, so zero has no meaning there; the constructor itself
  // throws, before initValues or run is called.
  for (double d : {0.0, -1.0})
    EXPECT_THROW(CirclePlacer(filled(4, 4, 0xFF000000), {1, 2}, 5, d), std::invalid_argument);
}

}  // namespace
