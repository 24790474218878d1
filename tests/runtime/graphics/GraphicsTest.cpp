/*
 * Draws small shapes through rt::Graphics and checks what comes back as bounds, hit tests and
 * rendered pixels. The drawing calls record path items that carry the style in force, so a test
 * can draw and read items() back, or build a PathItem by hand and pass it to addItem(). Pixel
 * checks render into a TestCanvas and pick out colours with channel(), whose second argument is a
 * bit shift: 24 alpha, 16 red, 8 green, 0 blue.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "runtime/graphics/Graphics.h"
#include "runtime/graphics/TestCanvas.h"

using namespace rt;

namespace {

// Each side is checked on its own with an absolute tolerance, and a mismatch does not stop the
// test. The failure is reported at these lines, so callers that loop set a SCOPED_TRACE to tell
// which case it was.
void expectRect(const Rectangle& r, double x, double y, double w, double h, double tol = 1e-6) {
  EXPECT_NEAR(r.x, x, tol);
  EXPECT_NEAR(r.y, y, tol);
  EXPECT_NEAR(r.width, w, tol);
  EXPECT_NEAR(r.height, h, tol);
}

std::shared_ptr<Gradient> redToBlue(GradientType type) {
  auto g = std::make_shared<Gradient>();
  g->type = type;
  g->stops = {{0, {0xFF0000, 1}}, {1, {0x0000FF, 1}}};
  return g;
}

}  // namespace

TEST(Graphics, BoundsWithAndWithoutStrokes) {
  struct Case {
    const char* name;
    std::function<void(Graphics&)> draw;
    Rectangle fill, stroke;
  };
  // fill is the box of the path alone and stroke the box with the pen included. A pen reaches half
  // its width to either side, so the 10 px pen turns 5,5,10,20 into 0,0,20,30.
  const Case cases[] = {
      {"filled rect, 10px round stroke",
       [](Graphics& g) {
         g.lineStyle(10, 0);
         g.beginFill(0xFF0000);
         g.drawRect(5, 5, 10, 20);
       },
       {5, 5, 10, 20},
       {0, 0, 20, 30}},
      {"rect with miter joints",
       [](Graphics& g) {
         g.lineStyle(4, 0, 1, CapStyle::Butt, JointStyle::Miter);
         g.drawRect(0, 0, 10, 10);
       },
       {0, 0, 10, 10},
       {-2, -2, 14, 14}},
      {"open line with butt caps",
       [](Graphics& g) {
         // Butt caps stop at the end points, so x stays 0 to 10 and the pen adds 2 above and
         // below. With the square caps of the next case each end also gains 2, giving x from -2 to
         // 12.
         g.lineStyle(4, 0, 1, CapStyle::Butt);
         g.moveTo(0, 0);
         g.lineTo(10, 0);
       },
       {0, 0, 10, 0},
       {0, -2, 10, 4}},
      {"open line with square caps",
       [](Graphics& g) {
         g.lineStyle(4, 0, 1, CapStyle::Square);
         g.moveTo(0, 0);
         g.lineTo(10, 0);
       },
       {0, 0, 10, 0},
       {-2, -2, 14, 4}},
      {"circle without stroke",
       [](Graphics& g) {
         g.beginFill(0);
         g.drawCircle(50, 50, 10);
       },
       {40, 40, 20, 20},
       {40, 40, 20, 20}},
      {"quadratic curve reaches half way to its control point",
       [](Graphics& g) {
         // At t = 0.5 the curve is at y = 0.5 * 20 = 10, so the box is 10 high although the
         // control point lies at 20. The 2 px pen then adds 1 on each side.
         g.lineStyle(2, 0);
         g.moveTo(0, 0);
         g.curveTo(10, 20, 20, 0);
       },
       {0, 0, 20, 10},
       {-1, -1, 22, 12}},
      {"pen moves alone draw nothing",
       [](Graphics& g) {
         g.lineStyle(2, 0);
         g.moveTo(5, 5);
         g.moveTo(7, 7);
       },
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graphics g;
    c.draw(g);
    expectRect(g.bounds(false), c.fill.x, c.fill.y, c.fill.width, c.fill.height);
    expectRect(g.bounds(true), c.stroke.x, c.stroke.y, c.stroke.width, c.stroke.height);
  }
}

// Stroke bounds of polylines must match what cairo actually paints, for every cap and joint.
TEST(Graphics, StrokeBoundsMatchCairoExtents) {
  // The miter ratio is 1 / sin(angle / 2). The first shape turns back at about 11 degrees, a ratio
  // near 10, which is over the limit of 3; the second has about 118 degrees and a ratio near 1.17;
  // the right angles of the third give 1.41.
  const std::vector<Point> shapes[] = {
      {{0, 0}, {40, 0}, {0, 8}},     // sharp turn: miter falls back to bevel at limit 3
      {{0, 0}, {30, 10}, {35, 40}},  // mild turn: miter tip is kept
      {{10, 10}, {50, 10}, {50, 50}, {10, 50}},
  };
  for (CapStyle cap : {CapStyle::Round, CapStyle::Butt, CapStyle::Square}) {
    for (JointStyle join : {JointStyle::Round, JointStyle::Miter, JointStyle::Bevel}) {
      for (const auto& pts : shapes) {
        Graphics g;
        g.lineStyle(6, 0, 1, cap, join, 3);
        g.moveTo(pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i) g.lineTo(pts[i].x, pts[i].y);
        // The canvas can be 1x1 because cairo_stroke_extents works from the path and the pen and
        // ignores the size of the surface.
        TestCanvas cv(1, 1);
        cairo_set_line_width(cv.cr, 6);
        cairo_set_line_cap(cv.cr, cap == CapStyle::Round  ? CAIRO_LINE_CAP_ROUND
                                  : cap == CapStyle::Butt ? CAIRO_LINE_CAP_BUTT
                                                          : CAIRO_LINE_CAP_SQUARE);
        cairo_set_line_join(cv.cr, join == JointStyle::Round   ? CAIRO_LINE_JOIN_ROUND
                                   : join == JointStyle::Miter ? CAIRO_LINE_JOIN_MITER
                                                               : CAIRO_LINE_JOIN_BEVEL);
        cairo_set_miter_limit(cv.cr, 3);
        appendCairoPath(cv.cr, g.items()[0]);
        double x0, y0, x1, y1;
        cairo_stroke_extents(cv.cr, &x0, &y0, &x1, &y1);
        SCOPED_TRACE(testing::Message() << "cap " << int(cap) << " join " << int(join) << " pts " << pts.size());
        // cairo flattens round pens within its 0.1 tolerance, so its box is slightly smaller.
        expectRect(g.bounds(true), x0, y0, x1 - x0, y1 - y0, 0.1);
      }
    }
  }
}

TEST(Graphics, ARoundCappedDotHasTheSizeOfItsPen) {
  Graphics dot;
  // The caps are the default round ones, so the disc has radius 5 around (20, 30) and its box
  // starts at (15, 25). The hit point (22, 32) is about 2.8 from the centre.
  dot.lineStyle(10, 0xff0000);
  dot.moveTo(20, 30);
  dot.lineTo(20, 30);  // a brush click: no length, yet it draws a disc
  expectRect(dot.bounds(true), 15, 25, 10, 10, 1e-9);
  EXPECT_TRUE(dot.hitTest({22, 32}));
  Graphics square;
  square.lineStyle(10, 0xff0000, 1, CapStyle::Square);
  square.moveTo(20, 30);
  square.lineTo(20, 30);  // draws nothing
  EXPECT_TRUE(square.bounds(true).isEmpty());
}

TEST(Graphics, BoundsUnderMatrixAreTight) {
  Graphics g;
  g.lineStyle(2, 0);
  g.drawCircle(0, 0, 10);
  // A rotated circle keeps its box; transforming the local box would grow it by sqrt(2).
  expectRect(g.bounds(false, Matrix::rotationRadians(M_PI / 4)), -10, -10, 20, 20, 1e-3);
  // Non-uniform scale stretches the pen too.
  expectRect(g.bounds(true, Matrix::scaling(2, 1)), -22, -11, 44, 22, 1e-6);
  expectRect(g.bounds(true, Matrix::translation(100, 50)), 89, 39, 22, 22, 1e-6);
}

TEST(Graphics, IncrementalBoundsEqualAFreshWalk) {
  Graphics g;
  g.lineStyle(6, 0, 1, CapStyle::Square, JointStyle::Miter);
  g.moveTo(0, 0);
  const Matrix shift = Matrix::translation(3, 0);  // a non-identity matrix forces a full walk
  // Bounds are asked for after every segment so that the cached box has to be extended step by
  // step, while the shifted call serves as the reference. The points run along a flattened growing
  // spiral, which pushes out different sides of the box in turn.
  for (int i = 1; i <= 60; ++i) {
    double a = i * 0.7;
    g.lineTo(std::cos(a) * i, std::sin(a) * i * 0.5);
    if (i == 30) g.lineStyle(12, 0xFF, 1, CapStyle::Round);  // starts a second item mid-way
    if (i == 45) g.moveTo(-50, -50);                         // a new subpath
    Rectangle cached = g.bounds(true), full = g.bounds(true, shift);
    ASSERT_NEAR(cached.x + 3, full.x, 1e-9) << "after segment " << i;
    ASSERT_NEAR(cached.y, full.y, 1e-9) << "after segment " << i;
    ASSERT_NEAR(cached.width, full.width, 1e-9) << "after segment " << i;
    ASSERT_NEAR(cached.height, full.height, 1e-9) << "after segment " << i;
  }
  EXPECT_EQ(g.items().size(), 2u);
}

TEST(Graphics, HitTest) {
  Graphics g;
  g.lineStyle(10, 0);
  g.beginFill(0xFF0000, 1, FillRule::EvenOdd);
  g.drawRect(0, 0, 100, 100);
  g.drawRect(25, 25, 50, 50);  // hole under even-odd
  g.endFill();
  g.lineStyle(0, 0);  // hairline
  g.moveTo(200, 0);
  g.lineTo(300, 0);

  Graphics nonZero;
  nonZero.beginFill(0xFF0000);
  nonZero.drawRect(0, 0, 100, 100);
  nonZero.drawRect(25, 25, 50, 50);

  Graphics round;
  round.beginFill(0);
  // The last two arguments are the full width and height of the corner ellipse, so the corner
  // radius is 20. From the corner centre (20, 20), the point (2, 2) is 25.5 away and misses, while
  // (10, 10) is 14.1 away and hits; a radius of 40 would miss both.
  round.drawRoundRect(0, 0, 100, 100, 40, 40);

  struct Case {
    const Graphics* g;
    Point p;
    bool hit;
  } const cases[] = {
      {&g, {10, 10}, true},       {&g, {50, 50}, false},  // even-odd hole
      {&g, {-4, 50}, true},       {&g, {-6, 50}, false},  // outer stroke edge at -5
      {&g, {24, 50}, true},                               // stroke of the inner rect
      {&g, {250, 0.3}, true},     {&g, {250, 2}, false},  // hairline
      {&nonZero, {50, 50}, true},                         // same winding: no hole
      {&round, {2, 2}, false},    {&round, {10, 10}, true}, {&round, {50, 1}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.g->hitTest(c.p), c.hit) << "at " << c.p.x << "," << c.p.y;
  EXPECT_FALSE(Graphics{}.hitTest({0, 0}));
}

TEST(Graphics, InvisibleFillIsStillHit) {
  Graphics g;
  g.beginFill(0, 0);
  g.drawCircle(0, 0, 5);
  EXPECT_TRUE(g.hitTest({1, 1}));
  EXPECT_FALSE(g.hitTest({4.5, 4.5}));
}

TEST(Graphics, RendersGradients) {
  Graphics g;
  auto lin = std::make_shared<Gradient>(*redToBlue(GradientType::Linear));
  lin->matrix = Matrix::scaling(100, 1);  // from x 0 to 1 before the matrix
  g.beginGradientFill(lin);
  g.drawRect(0, 0, 100, 10);
  auto rad = std::make_shared<Gradient>(*redToBlue(GradientType::Radial));
  rad->x1 = rad->fx = 50;
  rad->y1 = rad->fy = 50;
  rad->r = 20;
  g.beginGradientFill(rad);
  g.drawRect(0, 20, 100, 60);

  TestCanvas cv(100, 100);
  g.render(cv.cr);
  uint32_t left = cv.at(0, 5), right = cv.at(99, 5), mid = cv.at(50, 5);
  EXPECT_GT(channel(left, 16), 245);
  EXPECT_LT(channel(left, 0), 10);
  EXPECT_GT(channel(right, 0), 245);
  EXPECT_NEAR(channel(mid, 16), 127, 6);
  EXPECT_NEAR(channel(mid, 0), 127, 6);
  EXPECT_GT(channel(cv.at(50, 50), 16), 245);  // radial centre
  EXPECT_GT(channel(cv.at(50, 75), 0), 245);   // past the radius: padded end colour
  // 10.5 to the right of the centre is just over half the radius of 20, which leaves red at about
  // 121.
  EXPECT_NEAR(channel(cv.at(60, 50), 16), 127, 8);
}

TEST(Graphics, OpacityCoversFillAndStrokeAsOneLayer) {
  PathItem it;
  it.ops = {PathOp::MoveTo, PathOp::LineTo, PathOp::LineTo, PathOp::LineTo, PathOp::Close};
  it.pts = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
  it.fill.kind = Paint::Kind::Solid;
  it.fill.color = {0xFF0000, 1};
  it.line.thickness = 10;
  it.line.paint.kind = Paint::Kind::Solid;
  it.line.paint.color = {0x0000FF, 1};
  it.opacity = 0.5;
  Graphics g;
  g.addItem(it);
  TestCanvas cv(100, 100);
  g.render(cv.cr);
  // The 10 px stroke is centred on the edge at x = 10 and covers 5 to 15, so x = 12 has both fill
  // and stroke. Painting them separately at half opacity would give an alpha near 191 with red
  // mixed in; as one layer it is 128 and blue. Colours are compared without the alpha multiplied
  // in.
  uint32_t onStroke = cv.at(12, 50), inside = cv.at(50, 50);
  EXPECT_NEAR(channel(onStroke, 24), 128, 2);
  EXPECT_LT(channel(onStroke, 16), 3);  // the fill under the stroke does not show through
  EXPECT_GT(channel(onStroke, 0), 250);
  EXPECT_NEAR(channel(inside, 24), 128, 2);
  EXPECT_GT(channel(inside, 16), 250);
  EXPECT_EQ(cv.at(2, 2), 0u);
}

// Tints reach solid and gradient paints alike; coverage paints every shape opaque white
// whatever its paints and opacity (masks), and leaves items of opacity 0 out.
TEST(Graphics, RenderTintsPaintsAndCoverageIgnoresThem) {
  Graphics g;
  g.beginFill(0xFF0000, 0.5);
  g.drawRect(0, 0, 10, 10);
  auto grad = std::make_shared<Gradient>();
  grad->stops = {{0, {0xFF0000, 1}}, {1, {0xFF0000, 1}}};
  g.beginGradientFill(grad);
  g.drawRect(10, 0, 10, 10);
  PathItem hidden;
  hidden.ops = {PathOp::MoveTo, PathOp::LineTo, PathOp::LineTo, PathOp::Close};
  hidden.pts = {{0, 10}, {20, 10}, {20, 20}};
  hidden.fill.kind = Paint::Kind::Solid;
  hidden.opacity = 0;
  g.addItem(hidden);

  ColorTransform toGreen;
  toGreen.redMultiplier = 0;
  toGreen.greenOffset = 255;
  toGreen.alphaMultiplier = 0.5;
  TestCanvas tinted(20, 20);
  g.render(tinted.cr, toGreen);
  // Alphas multiply: the solid fill ends at 0.5 * 0.5 = 0.25, about 64, and the opaque gradient at
  // 0.5, about 128.
  for (int x : {5, 15}) {
    uint32_t p = tinted.at(x, 5);
    EXPECT_EQ(channel(p, 16), 0) << x;
    EXPECT_EQ(channel(p, 8), 255) << x;
    EXPECT_NEAR(channel(p, 24), x < 10 ? 64 : 128, 2) << x;
  }
  TestCanvas cover(20, 20);
  g.render(cover.cr, toGreen, PaintMode::Coverage);
  EXPECT_EQ(cover.at(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(cover.at(15, 5), 0xFFFFFFFFu);
  EXPECT_EQ(cover.at(18, 15), 0u);  // the item of opacity 0
}

TEST(Graphics, HairlineIsOneDevicePixelAtAnyScale) {
  Graphics g;
  g.lineStyle(0, 0x00FF00);
  g.moveTo(0, 2.5);
  g.lineTo(10, 2.5);
  TestCanvas cv(100, 100);
  cairo_scale(cv.cr, 10, 10);
  g.render(cv.cr);
  // y = 2.5 lands on device row 25, and one pixel of width covers 24.5 to 25.5. Row 25 is
  // therefore about half covered, which is why the limit is 100 and not near 255.
  EXPECT_GT(channel(cv.at(50, 25), 24), 100);
  EXPECT_EQ(cv.at(50, 22), 0u);  // a scaled 1-unit line would reach here
}

TEST(Graphics, VersionCopyAndClear) {
  Graphics g;
  uint64_t v = g.version();
  g.beginFill(0x123456, 0.5);
  g.drawRect(0, 0, 10, 10);
  EXPECT_GT(g.version(), v);
  Graphics c;
  c.copyFrom(g);
  ASSERT_EQ(c.items().size(), 1u);
  EXPECT_EQ(c.items()[0].fill.color.rgb, 0x123456u);
  EXPECT_EQ(c.bounds(false), g.bounds(false));
  c.lineTo(20, 20);  // copies keep drawing where the original left off
  expectRect(c.bounds(false), 0, 0, 20, 20);
  expectRect(g.bounds(false), 0, 0, 10, 10);
  // Read again so that the next check measures clear() alone and not the earlier drawing.
  v = g.version();
  g.clear();
  EXPECT_GT(g.version(), v);
  EXPECT_TRUE(g.isEmpty());
  EXPECT_TRUE(g.bounds(true).isEmpty());
  g.lineTo(5, 5);  // after clear there is no fill nor line: nothing is drawn
  EXPECT_TRUE(g.bounds(true).isEmpty());
}

TEST(Graphics, StyleChangeStartsANewItemAtThePen) {
  Graphics g;
  g.lineStyle(1, 0xFF0000);
  g.moveTo(0, 0);
  g.lineTo(10, 0);
  g.lineStyle(3, 0x00FF00);
  g.lineTo(10, 10);
  ASSERT_EQ(g.items().size(), 2u);
  EXPECT_EQ(g.items()[1].pts.front(), Point(10, 0));
  EXPECT_EQ(g.items()[1].line.paint.color.rgb, 0x00FF00u);
  EXPECT_EQ(g.items()[0].line.caps, CapStyle::Round);
}

TEST(Graphics, AddItemRejectsMismatchedPoints) {
  PathItem it;
  // MoveTo takes one point and CubicTo three, so these ops need four points and get two. The throw
  // must leave the Graphics empty, with no half-added item.
  it.ops = {PathOp::MoveTo, PathOp::CubicTo};
  it.pts = {{0, 0}, {1, 1}};
  Graphics g;
  EXPECT_THROW(g.addItem(it), std::invalid_argument);
  EXPECT_TRUE(g.isEmpty());
}
