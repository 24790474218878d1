/*
 * Feeds SVG markup and files to SvgImporter and checks the resulting Graphics, page size, warnings
 * and errors. Inline cases mostly go through text(), which wraps the body in a root element with
 * doc() and expects no error; tests that need an error or their own root call importText directly.
 * File cases read from kDir and go through a cache of parsed files that outlives a single test, so
 * the tests that count parses or expect once-per-file warnings clear it first. An error leaves the
 * Graphics empty, while a warning means that the rest was still drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/graphics/SvgImporter.h"
#include "runtime/graphics/TestCanvas.h"

using namespace rt;

namespace {

const std::string kDir = std::string(ZEN_TEST_DATA_DIR) + "/svg/";

// rootAttrs replaces the default size instead of adding to it, so a caller that passes only a
// viewBox has a root without width and height. Both namespaces are declared so that href and
// xlink:href can be used in the body. The raw strings need the svg delimiter because markup such
// as transform="scale(2)" contains a bracket followed by a quote, which would end a plain raw
// string.
std::string doc(const std::string& body, const std::string& rootAttrs = R"svg(width="100" height="100")svg") {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )svg" + rootAttrs +
         ">" + body + "</svg>";
}

void expectRect(const Rectangle& r, double x, double y, double w, double h, double tol = 1e-6) {
  EXPECT_NEAR(r.x, x, tol);
  EXPECT_NEAR(r.y, y, tol);
  EXPECT_NEAR(r.width, w, tol);
  EXPECT_NEAR(r.height, h, tol);
}

// An import error is recorded but the result is still returned, so the caller goes on with its own
// checks. Warnings are left to the caller.
SvgImport text(const std::string& body, const std::string& rootAttrs = R"svg(width="100" height="100")svg") {
  SvgImport r = SvgImporter::importText(doc(body, rootAttrs));
  EXPECT_TRUE(r.ok()) << r.error;
  return r;
}

}  // namespace

TEST(SvgImporter, PathCommands) {
  // box is the box of the path geometry alone. Some of the numbers: in the T case the control
  // point (10, 20) mirrors about (20, 0) to (30, -20), so the second curve dips to -10; S without
  // a previous C gives y = 30 * (1 - t) * t * t, which peaks at t = 2/3 with 40/9; the arc with
  // radius 1 has to span a chord of 20, so its radius grows to 10.
  struct Case {
    const char* d;
    Rectangle box;
  } const cases[] = {
      {"M10 10 L30 10 L30 20 Z", {10, 10, 20, 10}},
      {"m10 10 l20 0 v10 h-20 z", {10, 10, 20, 10}},
      {"M10 10 H30 V20 H10 Z", {10, 10, 20, 10}},
      {"M0 0 10 0 10 10", {0, 0, 10, 10}},           // implicit line-tos after M
      {"M1.5.5L3-2", {1.5, -2, 1.5, 2.5}},           // numbers without separators
      {"M0 0L1e1 2E1", {0, 0, 10, 20}},              // exponents
      {"M0 0 Q10 20 20 0", {0, 0, 20, 10}},          // peak half way to the control point
      {"M0 0 q10 20 20 0 t20 0", {0, -10, 40, 20}},  // T reflects the control point
      {"M0 0 C0 10 10 10 10 0", {0, 0, 10, 7.5}},    // cubic peak at 3/4 of the controls
      {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", {0, -7.5, 20, 15}},
      {"M0 0 c0 10 10 10 10 0 s10 -10 10 0", {0, -7.5, 20, 15}},
      {"M0 0 S10 10 10 0", {0, 0, 10, 40.0 / 9}},         // S without a previous C: first control = pen
      {"M0 50 A50 50 0 0 1 100 50", {0, 0, 100, 50}},     // upper half circle
      {"M0 50 A50 50 0 0 0 100 50", {0, 50, 100, 50}},    // lower half
      {"M50 0 A50 50 0 1 0 100 50", {0, 0, 100, 100}},    // three quarters
      {"M0 50 a50,50 0 01100,0", {0, 0, 100, 50}},        // flags written together
      {"M0 0 A1 1 0 0 1 20 0", {0, -10, 20, 10}},         // radii too small are scaled up
      {"M0 10 A20 10 0 0 1 40 10", {0, 0, 40, 10}},       // elliptical
      {"M0 0 A20 10 90 0 1 0 40", {0, 0, 10, 40}},        // rotated ellipse: long axis vertical
      {"M0 0 A0 10 0 0 1 30 0", {0, 0, 30, 0}},           // zero radius: a straight line
      {"M10 10 L20 10 L20 20 Z l-5 -5", {5, 5, 15, 15}},  // after Z the pen is back at the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    SvgImport r = text(std::string(R"svg(<path stroke="none" fill="#000" d=")svg") + c.d + "\"/>");
    // front() is reached only when the check fails, because gtest evaluates the streamed message
    // in the failing branch; with no warnings it is not called.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    expectRect(r.graphics->bounds(false), c.box.x, c.box.y, c.box.width, c.box.height, 1e-6);
  }
}

TEST(SvgImporter, ArcPointsLieOnTheCircle) {
  SvgImport r = text(R"svg(<path fill="none" stroke="#000" d="M10 50 A40 40 0 1 1 50 90"/>)svg");
  ASSERT_EQ(r.graphics->items().size(), 1u);
  const PathItem& it = r.graphics->items()[0];
  // End points of every cubic sit on the circle around (50, 50); the curve is 270 degrees.
  int cubics = 0;
  // i walks the ops while k walks the points they use: a cubic takes three, with its end point
  // last, and the other op here, the move, takes one. A Close has no point, so this walk suits
  // paths without one.
  for (size_t i = 0, k = 0; i < it.ops.size(); ++i) {
    if (it.ops[i] == PathOp::CubicTo) {
      EXPECT_NEAR(Point::distance(it.pts[k + 2], {50, 50}), 40, 1e-9);
      ++cubics;
      k += 3;
    } else {
      k += 1;
    }
  }
  EXPECT_EQ(cubics, 3);
  EXPECT_TRUE(r.graphics->hitTest({50, 10}));  // on the stroke at the top
  // The stroke has the default width of 1 and reaches 0.5 past the radius of 40, so a point 42
  // from the centre misses.
  EXPECT_FALSE(r.graphics->hitTest({90 + 2, 50}));
}

TEST(SvgImporter, BadPathDataDrawsUpToTheError) {
  SvgImport r = text(R"svg(<path id="p" fill="#000" d="M0 0 L10 0 L10 10 X 50 50"/>)svg");
  // X is no path command. The segments before it are kept and still give a 10 x 10 box, and the
  // problem is reported as one warning and not as an error.
  expectRect(r.graphics->bounds(false), 0, 0, 10, 10);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("bad path data"), std::string::npos) << r.warnings[0];
}

TEST(SvgImporter, BasicShapes) {
  // Percentages refer to the 100 x 100 page that text() sets up, so 10% is 10; millimetres convert
  // at 96 units per 25.4 mm, so 5mm is about 18.9.
  struct Case {
    const char* svg;
    Rectangle box;
  } const cases[] = {
      {R"svg(<rect x="10" y="20" width="30" height="40"/>)svg", {10, 20, 30, 40}},
      {R"svg(<rect x="0" y="0" width="30" height="40" rx="5"/>)svg", {0, 0, 30, 40}},
      {R"svg(<circle cx="50" cy="40" r="10"/>)svg", {40, 30, 20, 20}},
      {R"svg(<ellipse cx="50" cy="40" rx="20" ry="5"/>)svg", {30, 35, 40, 10}},
      {R"svg(<line x1="0" y1="0" x2="10" y2="20" stroke="#000"/>)svg", {0, 0, 10, 20}},
      {R"svg(<polyline points="0,0 10,5 20,0" fill="none" stroke="#000"/>)svg", {0, 0, 20, 5}},
      {R"svg(<polygon points="5 0 10 10 0 10"/>)svg", {0, 0, 10, 10}},
      {R"svg(<rect width="10%" height="5mm"/>)svg", {0, 0, 10, 5 * 96 / 25.4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    SvgImport r = text(c.svg);
    expectRect(r.graphics->bounds(false), c.box.x, c.box.y, c.box.width, c.box.height, 1e-6);
  }
  // Shapes with no area are not drawn at all.
  for (const char* empty :
       {R"svg(<rect width="0" height="10"/>)svg", R"svg(<circle r="0"/>)svg", R"svg(<polygon points="1 1"/>)svg"})
    EXPECT_TRUE(text(empty).graphics->isEmpty()) << empty;

  // Rounded corners are cut away.
  SvgImport rr = text(R"svg(<rect x="0" y="0" width="40" height="40" rx="10" ry="20"/>)svg");
  EXPECT_FALSE(rr.graphics->hitTest({1, 1}));
  EXPECT_TRUE(rr.graphics->hitTest({20, 1}));
  // With radii 10 and 20 the corner ellipse is centred on (10, 20). For (3, 5) the sum 0.49 +
  // 0.5625 is 1.05, just outside; if ry were 10 like rx, the same point would be inside.
  EXPECT_FALSE(rr.graphics->hitTest({3, 5}));  // ry=20 makes the corner tall
  EXPECT_TRUE(rr.graphics->hitTest({3, 25}));
}

TEST(SvgImporter, Transforms) {
  // Half the diagonal of the 10 x 10 square, about 7.07. Turned by 45 degrees about its centre (5,
  // 5), the square spans 5 - h to 5 + h.
  const double h = 5 * std::sqrt(2.0);
  struct Case {
    const char* transform;
    Rectangle box;
  } const cases[] = {
      {"translate(5)", {5, 0, 10, 10}},
      {"translate(5,6)", {5, 6, 10, 10}},
      {"scale(2)", {0, 0, 20, 20}},
      {"scale(2 3)", {0, 0, 20, 30}},
      {"rotate(90)", {-10, 0, 10, 10}},
      {"rotate(45 5 5)", {5 - h, 5 - h, 2 * h, 2 * h}},
      {"skewX(45)", {0, 0, 20, 10}},
      {"skewY(45)", {0, 0, 10, 20}},
      {"matrix(1 0 0 1 3 4)", {3, 4, 10, 10}},
      {"translate(10,0) scale(2)", {10, 0, 20, 20}},  // the last one applies first
      {"scale(2),translate(10,0)", {20, 0, 20, 20}},
  };
  // The last two cases fix the order: "translate(10,0) scale(2)" doubles the square first and then
  // moves it, giving x = 10, while the reverse doubles the move too and gives x = 20.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transform);
    SvgImport r = text(std::string(R"svg(<rect width="10" height="10" transform=")svg") + c.transform + "\"/>");
    EXPECT_TRUE(r.warnings.empty());
    expectRect(r.graphics->bounds(false), c.box.x, c.box.y, c.box.width, c.box.height, 1e-9);
  }
  // Groups nest: the inner transform applies first.
  SvgImport nested =
      text(R"svg(<g transform="translate(100 0)"><g transform="scale(2)"><rect width="10" height="10"/></g></g>)svg");
  expectRect(nested.graphics->bounds(false), 100, 0, 20, 20);
  // Strokes scale with the transform.
  SvgImport stroked = text(
      R"svg(<g transform="scale(3)"><rect width="10" height="10" fill="none" stroke="#000" stroke-width="2"/></g>)svg");
  ASSERT_EQ(stroked.graphics->items().size(), 1u);
  // The transform is baked into the item, so a width of 2 under scale(3) is stored as 6.
  EXPECT_DOUBLE_EQ(stroked.graphics->items()[0].line.thickness, 6);

  SvgImport bad = text(R"svg(<rect width="10" height="10" transform="spin(3)"/>)svg");
  expectRect(bad.graphics->bounds(false), 0, 0, 10, 10);
  ASSERT_EQ(bad.warnings.size(), 1u);
  EXPECT_NE(bad.warnings[0].find("invalid transform"), std::string::npos);
}

TEST(SvgImporter, Colours) {
  // The fourth hex pair is alpha, so 80 means 128 / 255. In the percentage form 50% of 255 is
  // 127.5, which rounds up to 0x80. Colour names match whatever their case.
  struct Case {
    const char* fill;
    uint32_t rgb;
    double alpha;
  } const cases[] = {
      {"#f00", 0xFF0000, 1},           {"#00ff00", 0x00FF00, 1},          {"#0000FF80", 0x0000FF, 128 / 255.0},
      {"rgb(0, 0, 255)", 0x0000FF, 1}, {"rgb(100%,0%,50%)", 0xFF0080, 1}, {"rgba(255,0,0,0.25)", 0xFF0000, 0.25},
      {"navy", 0x000080, 1},           {"CornflowerBlue", 0x6495ED, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    SvgImport r = text(std::string(R"svg(<rect width="1" height="1" fill=")svg") + c.fill + "\"/>");
    ASSERT_EQ(r.graphics->items().size(), 1u);
    const Paint& p = r.graphics->items()[0].fill;
    EXPECT_EQ(p.kind, Paint::Kind::Solid);
    EXPECT_EQ(p.color.rgb, c.rgb);
    EXPECT_NEAR(p.color.alpha, c.alpha, 1e-9);
  }
  SvgImport cur =
      text(R"svg(<g color="#123456"><rect width="1" height="1" fill="currentColor" stroke="none"/></g>)svg");
  EXPECT_EQ(cur.graphics->items()[0].fill.color.rgb, 0x123456u);
  EXPECT_TRUE(text(R"svg(<rect width="1" height="1" fill="none"/>)svg").graphics->isEmpty());

  // A bad colour is reported and the inherited one stays.
  SvgImport bad = text(R"svg(<g fill="#00f"><rect width="1" height="1" fill="blurple"/></g>)svg");
  EXPECT_EQ(bad.graphics->items()[0].fill.color.rgb, 0x0000FFu);
  ASSERT_EQ(bad.warnings.size(), 1u);
  EXPECT_NE(bad.warnings[0].find("blurple"), std::string::npos);
}

TEST(SvgImporter, StyleInheritance) {
  SvgImport r = text(R"svg(
    <g fill="#f00" stroke="#00f" stroke-width="4" stroke-linecap="round" stroke-linejoin="bevel" opacity="0.5"
       fill-rule="evenodd" style="stroke-miterlimit:7">
      <rect id="a" width="10" height="10"/>
      <g opacity="0.5" style="fill: #0f0 ; stroke-opacity:0.25">
        <rect id="b" width="10" height="10" fill="#fff" style="stroke-width:1;fill:#ff0"/>
        <rect id="c" width="10" height="10" fill-opacity="0.5" stroke-linecap="square"/>
      </g>
    </g>
    <rect id="d" width="10" height="10"/>
    <g visibility="hidden"><rect width="5" height="5"/><rect id="e" width="3" height="3" visibility="visible"/></g>
    <g style="display:none"><rect width="50" height="50"/></g>
    <rect width="50" height="50" display="none"/>)svg");
  // Items come in document order, so index 0 to 4 stands for a to e. The shapes hidden by
  // visibility or display add no item, or the indexes below would shift.
  const auto& it = r.graphics->items();
  ASSERT_EQ(it.size(), 5u);
  // a: everything from the group
  EXPECT_EQ(it[0].fill.color.rgb, 0xFF0000u);
  EXPECT_EQ(it[0].line.paint.color.rgb, 0x0000FFu);
  EXPECT_EQ(it[0].line.thickness, 4);
  EXPECT_EQ(it[0].line.caps, CapStyle::Round);
  EXPECT_EQ(it[0].line.joints, JointStyle::Bevel);
  EXPECT_EQ(it[0].line.miterLimit, 7);
  EXPECT_EQ(it[0].fillRule, FillRule::EvenOdd);
  EXPECT_DOUBLE_EQ(it[0].opacity, 0.5);
  // b: the style attribute beats the presentation attribute; opacity multiplies down groups
  EXPECT_EQ(it[1].fill.color.rgb, 0xFFFF00u);
  EXPECT_EQ(it[1].line.thickness, 1);
  EXPECT_DOUBLE_EQ(it[1].line.paint.color.alpha, 0.25);
  // 0.5 from the outer group times 0.5 from the inner one. Unlike fill or stroke-width, opacity is
  // not replaced by the nearer value.
  EXPECT_DOUBLE_EQ(it[1].opacity, 0.25);
  // c: fill-opacity goes into the colour
  EXPECT_EQ(it[2].fill.color.rgb, 0x00FF00u);  // from the group's style attribute
  EXPECT_DOUBLE_EQ(it[2].fill.color.alpha, 0.5);
  EXPECT_EQ(it[2].line.caps, CapStyle::Square);
  // d: defaults outside the group: black fill, no stroke, full opacity
  EXPECT_EQ(it[3].fill.color.rgb, 0u);
  EXPECT_EQ(it[3].line.paint.kind, Paint::Kind::None);
  EXPECT_EQ(it[3].fillRule, FillRule::NonZero);
  EXPECT_DOUBLE_EQ(it[3].opacity, 1);
  // e: a visible child of a hidden group; display:none hides whole subtrees
  Graphics e;
  e.addItem(it[4]);
  expectRect(e.bounds(false), 0, 0, 3, 3);
}

TEST(SvgImporter, Gradients) {
  SvgImport r = text(R"svg(
    <defs>
      <linearGradient id="base" x1="0" y1="0" x2="1" y2="0">
        <stop offset="0" stop-color="#ff0000"/>
        <stop offset="1" style="stop-color: #0000ff; stop-opacity: 1"/>
      </linearGradient>
      <linearGradient id="child" xlink:href="#base" gradientUnits="userSpaceOnUse" x1="0" y1="50" x2="0" y2="100"/>
      <radialGradient id="rad" cx="0.5" cy="0.5" r="0.5">
        <stop offset="0%" stop-color="white"/><stop offset="100%" stop-color="black" stop-opacity="0"/>
      </radialGradient>
      <linearGradient id="turned" href="#base" gradientTransform="rotate(90 0.5 0.5)"/>
      <linearGradient id="single"><stop offset="0.3" stop-color="#0f0"/></linearGradient>
      <linearGradient id="empty"/>
    </defs>
    <rect x="0" y="0" width="50" height="50" fill="url(#base)"/>
    <rect x="0" y="50" width="50" height="50" fill="url(#child)"/>
    <rect x="50" y="0" width="50" height="50" fill="url(#rad)"/>
    <rect x="50" y="50" width="50" height="50" fill="url(#turned)"/>
    <rect x="0" y="0" width="1" height="1" fill="url(#single)"/>
    <rect x="0" y="0" width="1" height="1" fill="url(#empty)"/>
    <rect x="0" y="0" width="1" height="1" fill="url(#nowhere) #abcdef"/>)svg");
  // Seven rectangles are declared. The one with url(#empty) adds no item and no warning, so the
  // fallback-coloured one is item 5.
  ASSERT_EQ(r.graphics->items().size(), 6u);  // the stop-less gradient paints nothing
  EXPECT_EQ(r.graphics->items()[4].fill.kind, Paint::Kind::Solid);
  EXPECT_EQ(r.graphics->items()[4].fill.color.rgb, 0x00FF00u);
  EXPECT_EQ(r.graphics->items()[5].fill.color.rgb, 0xABCDEFu);  // the fallback colour
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("nowhere"), std::string::npos);

  TestCanvas cv(100, 100);
  Graphics g;
  for (size_t i = 0; i < 4; ++i) g.addItem(r.graphics->items()[i]);
  g.render(cv.cr);
  // bounding-box units across the first square: red on the left, blue on the right
  EXPECT_GT(channel(cv.at(1, 25), 16), 240);
  EXPECT_GT(channel(cv.at(48, 25), 0), 240);
  // the child's stops come from the base, its vector runs down in user space
  EXPECT_GT(channel(cv.at(25, 51), 16), 240);
  EXPECT_GT(channel(cv.at(25, 98), 0), 240);
  // The vector runs from y = 50 to 100, so y = 75 is half way.
  EXPECT_NEAR(channel(cv.at(25, 75), 16), 128, 8);
  // radial: white opaque centre, transparent rim
  EXPECT_GT(channel(cv.at(75, 25), 24), 240);
  EXPECT_GT(channel(cv.at(75, 25), 0), 240);
  // This pixel is about 24.5 from the centre with a radius of 25, so the alpha has faded to
  // roughly 5 of 255.
  EXPECT_LT(channel(cv.at(99, 25), 24), 12);
  // rotated in its box: red on top, blue at the bottom
  EXPECT_GT(channel(cv.at(75, 51), 16), 240);
  EXPECT_GT(channel(cv.at(75, 98), 0), 240);
}

TEST(SvgImporter, UseAndViewBox) {
  // grp is used before it is defined, and its content is a use of itself, which must end in a
  // warning instead of endless recursion. That loop is met twice, once from the use at x = 100 and
  // once when the group itself is drawn, yet one warning comes out.
  SvgImport r = text(R"svg(
    <defs><rect id="tile" width="10" height="10" fill="#f00"/></defs>
    <use href="#tile" x="5" y="5"/>
    <use xlink:href="#tile" transform="translate(20 0)" x="1"/>
    <use href="#grp" x="100"/>
    <g id="grp"><use href="#grp"/></g>
    <use href="#missing"/>)svg",
                     R"svg(width="200" height="100" viewBox="0 0 100 50")svg");
  // The size reported is the page's width and height, not the viewBox. The factor between them is
  // 200 / 100 = 2, so the tiles cover x from 10 to 30 and 42 to 62, a joint width of 52.
  EXPECT_EQ(r.width, 200);
  EXPECT_EQ(r.height, 100);
  expectRect(r.viewBox, 0, 0, 100, 50);
  // tiles at (5,5) and (21,0) in user units, doubled by the viewBox
  expectRect(r.graphics->bounds(false), 10, 0, 52, 30);
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_NE(r.warnings[0].find("refers to itself"), std::string::npos) << r.warnings[0];
  EXPECT_NE(r.warnings[1].find("'missing'"), std::string::npos) << r.warnings[1];

  // Aspect ratio kept: a 100x50 viewBox in a 200x200 viewport is centred vertically.
  SvgImport meet =
      text(R"svg(<rect width="100" height="50"/>)svg", R"svg(width="200" height="200" viewBox="0 0 100 50")svg");
  // The scale is the smaller of 200 / 100 and 200 / 50, so 2. The art is then 100 high and the
  // spare 100 is split, which puts it at y = 50. With "none" the axes scale separately by 2 and 4
  // and fill the viewport.
  expectRect(meet.graphics->bounds(false), 0, 50, 200, 100);
  SvgImport none = text(R"svg(<rect width="100" height="50"/>)svg",
                        R"svg(width="200" height="200" viewBox="0 0 100 50" preserveAspectRatio="none")svg");
  expectRect(none.graphics->bounds(false), 0, 0, 200, 200);
  // Without width/height the viewBox gives the size.
  SvgImport sized = text(R"svg(<rect width="1" height="1"/>)svg", R"svg(viewBox="-10 -10 40 30")svg");
  EXPECT_EQ(sized.width, 40);
  EXPECT_EQ(sized.height, 30);
  expectRect(sized.graphics->bounds(false), 10, 10, 1, 1);
}

TEST(SvgImporter, PrefixedSvgNamespace) {
  // Calls importText directly because doc() writes an unprefixed root.
  SvgImport r = SvgImporter::importText(
      R"svg(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="20" height="20">
              <svg:g fill="#0f0"><svg:rect width="4" height="5"/></svg:g></svg:svg>)svg");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.graphics->items().size(), 1u);
  EXPECT_EQ(r.graphics->items()[0].fill.color.rgb, 0x00FF00u);
  EXPECT_EQ(r.width, 20);
}

// Local names of five letters and more once made the prefix stripping copy a name over itself.
TEST(SvgImporter, PrefixedElementsWithLongNames) {
  SvgImport r = SvgImporter::importText(
      R"svg(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="20" height="20">
              <svg:circle cx="5" cy="5" r="2"/><svg:ellipse cx="5" cy="5" rx="3" ry="1"/>
              <svg:polygon points="0,0 4,0 4,4"/><svg:polyline points="0,0 1,1" stroke="#000"/>
              <svg:defs><svg:linearGradient id="g"><svg:stop offset="0"/></svg:linearGradient></svg:defs>
              <svg:rect width="1" height="1" fill="url(#g)"/></svg:svg>)svg");
  ASSERT_TRUE(r.ok()) << r.error;
  // Circle, ellipse, polygon, polyline and rect make five. The absence of warnings also shows that
  // url(#g) found the prefixed gradient.
  EXPECT_EQ(r.graphics->items().size(), 5u);
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

// Ten uses per level: `levels` levels make 10^levels rectangles from a few hundred bytes.
std::string nestedUses(int levels) {
  std::string defs = R"svg(<defs><rect id="l0" width="1" height="1"/>)svg";
  // Group l1 holds ten uses of the rectangle l0, l2 ten uses of l1, and so on. Since the groups
  // sit in defs they draw nothing until the single use after it asks for the top level.
  for (int k = 1; k <= levels; ++k) {
    defs += "<g id=\"l" + std::to_string(k) + "\">";
    for (int i = 0; i < 10; ++i) defs += "<use href=\"#l" + std::to_string(k - 1) + "\"/>";
    defs += "</g>";
  }
  return doc(defs + "</defs><use href=\"#l" + std::to_string(levels) + "\"/>");
}

TEST(SvgImporter, UseExpansionIsBoundedPerFile) {
  SvgImport small = SvgImporter::importText(nestedUses(2), "small.svg");
  ASSERT_TRUE(small.ok()) << small.error;
  EXPECT_EQ(small.graphics->items().size(), 100u);

  // Nine levels would make 10^9 rectangles. The import must give up with an error and hand back an
  // empty Graphics, not the part expanded so far.
  SvgImport huge = SvgImporter::importText(nestedUses(9), "huge.svg");
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error, "huge.svg: the file draws more than " + std::to_string(SvgImporter::MAX_EXPANDED_ELEMENTS) +
                            " elements once its <use> copies are made");
  EXPECT_TRUE(huge.graphics->isEmpty());
}

TEST(SvgImporter, ElementsByIdFromOneParsedFile) {
  // Clears earlier parses so that the count below starts from a file that has to be read.
  SvgImporter::clearCache();
  const std::string file = kDir + "pieces.svg";
  size_t before = SvgImporter::parseCount();
  SvgImport box = SvgImporter::importElement(file, "box");
  SvgImport inherits = SvgImporter::importElement(file, "inherits");
  SvgImport overrides = SvgImporter::importElement(file, "overrides");
  SvgImport dot = SvgImporter::importElement(file, "dotCopy");
  SvgImport hidden = SvgImporter::importElement(file, "hiddenPiece");
  SvgImport again = SvgImporter::importElement(file, "box");
  EXPECT_EQ(SvgImporter::parseCount() - before, 1u);
  for (const SvgImport* r : {&box, &inherits, &overrides, &dot, &hidden, &again}) ASSERT_TRUE(r->ok()) << r->error;
  EXPECT_EQ(again.graphics, box.graphics);  // the art is shared, not rebuilt

  EXPECT_EQ(box.width, 200);
  expectRect(box.graphics->bounds(false), 20, 20, 40, 20);  // placed as in the document
  EXPECT_EQ(box.graphics->items()[0].fill.kind, Paint::Kind::Gradient);
  // inherits the layer's fill, stroke and transform
  ASSERT_EQ(inherits.graphics->items().size(), 1u);
  EXPECT_EQ(inherits.graphics->items()[0].fill.color.rgb, 0x000080u);
  EXPECT_EQ(inherits.graphics->items()[0].line.thickness, 4);  // 2 user units at scale 2
  expectRect(inherits.graphics->bounds(false), 100, 0, 20, 20);
  EXPECT_EQ(overrides.graphics->items()[0].fill.color.rgb, 0x00FF00u);
  EXPECT_EQ(overrides.graphics->items()[0].line.paint.kind, Paint::Kind::None);
  expectRect(dot.graphics->bounds(false), 160, 60, 20, 20);
  expectRect(hidden.graphics->bounds(false), 0, 80, 10, 10);  // hidden layers still give their pieces

  // The whole-file import uses the same parse as the pieces, so the count stays at 1.
  SvgImport whole = SvgImporter::importFile(file);
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(SvgImporter::parseCount() - before, 1u);
  // box, two layer rects, the dot, the blurred rect; not the hidden layer nor the defs
  EXPECT_EQ(whole.graphics->items().size(), 5u);

  SvgImport unknown = SvgImporter::importElement(file, "nope");
  EXPECT_FALSE(unknown.ok());
  EXPECT_NE(unknown.error.find(file), std::string::npos);
  EXPECT_NE(unknown.error.find("'nope'"), std::string::npos);
}

TEST(SvgImporter, UnsupportedFeaturesAreReportedOncePerFile) {
  // An earlier import of pieces.svg in the same run would already have used up the warnings, so
  // the cache is cleared to make them appear again.
  SvgImporter::clearCache();
  const std::string file = kDir + "pieces.svg";
  SvgImport first = SvgImporter::importFile(file);
  ASSERT_TRUE(first.ok()) << first.error;
  const std::vector<std::string> expected = {
      file + ": unsupported SVG element <text> (ignored)",
      file + ": unsupported SVG property filter (ignored)",
      file + ": unsupported SVG element <image> (ignored)",
  };
  EXPECT_EQ(first.warnings, expected);
  // Another piece of the same file meets the filter again: already reported.
  SvgImport piece = SvgImporter::importElement(file, "blurred");
  ASSERT_TRUE(piece.ok());
  EXPECT_TRUE(piece.warnings.empty());
  EXPECT_EQ(piece.graphics->items().size(), 1u);  // drawn without its filter
}

TEST(SvgImporter, BrokenFiles) {
  struct Case {
    std::string path;
    // Fragments that must all occur in the error text, which leaves the rest of its wording free.
    std::vector<std::string> parts;
  } const cases[] = {
      {kDir + "no-such.svg", {kDir + "no-such.svg", "no such file"}},
      {kDir + "broken.svg", {kDir + "broken.svg:4:", "XML parse error"}},
      {kDir + "not-svg.svg", {kDir + "not-svg.svg", "<html>", "not <svg>"}},
      {kDir + "SOURCES.md", {kDir + "SOURCES.md", "XML parse error"}},
  };
  for (const Case& c : cases) {
    SvgImport r = SvgImporter::importFile(c.path);
    EXPECT_FALSE(r.ok()) << c.path;
    for (const std::string& part : c.parts) EXPECT_NE(r.error.find(part), std::string::npos) << r.error;
    // Even a failed import returns an empty Graphics and not null, so a caller can draw the result
    // without a check.
    ASSERT_NE(r.graphics, nullptr);
    EXPECT_TRUE(r.graphics->isEmpty());
  }
  EXPECT_FALSE(SvgImporter::importText("", "empty").ok());
  EXPECT_FALSE(SvgImporter::importElement(kDir + "pieces.svg", "").ok());
}

TEST(SvgImporter, RealIcons) {
  struct Case {
    const char* file;
    Point inside;  // a point of the icon's body
    int shift;     // the channel that beats blue there: 16 red, 8 green
  } const cases[] = {
      {"go-next.svg", {24, 24}, 8},
      {"face-smile.svg", {14, 28}, 16},  // yellow: red and green high, blue low
      {"emblem-favorite.svg", {24, 20}, 16},
      {"dialog-warning.svg", {24, 9}, 16},  // the red rim of the sign near its top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SvgImport r = SvgImporter::importFile(kDir + c.file);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    EXPECT_EQ(r.width, 48);
    EXPECT_EQ(r.height, 48);
    Rectangle b = r.graphics->bounds(true);
    // The bounds include strokes, which may run up to 1 past the 48 x 48 page; the width and
    // height checks guard against art that came out far too small.
    EXPECT_GE(b.x, -1);
    EXPECT_GE(b.y, -1);
    EXPECT_LE(b.right(), 49);
    EXPECT_LE(b.bottom(), 49);
    EXPECT_GT(b.width, 30);
    EXPECT_GT(b.height, 30);

    TestCanvas cv(48, 48);
    r.graphics->render(cv.cr);
    EXPECT_EQ(cv.at(0, 0), 0u);  // corners stay transparent
    // The canvas has one pixel per icon unit, so the same point serves for the pixel and for the
    // hit test.
    uint32_t px = cv.at(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y));
    EXPECT_GT(channel(px, 24), 200);
    EXPECT_GT(channel(px, c.shift), channel(px, 0) + 60) << std::hex << px;
    EXPECT_TRUE(r.graphics->hitTest(c.inside));
    EXPECT_FALSE(r.graphics->hitTest({0.5, 0.5}));
  }
}
