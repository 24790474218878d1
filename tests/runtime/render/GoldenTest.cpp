// Reference pictures of the renderer's features, checked by eye once and compared since.
// ZEN_UPDATE_GOLDEN=1 rewrites them (then look at every one again).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/StaticText.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/RenderTestUtil.h"

namespace rt::test {
namespace {

// Sets the type and the stops, each a position with a colour and its alpha; callers add the
// geometry (end points, or centre, focus and radius) before use.
std::shared_ptr<Gradient> gradient(GradientType type, std::vector<GradientStop> stops) {
  auto g = std::make_shared<Gradient>();
  g->type = type;
  g->stops = std::move(stops);
  return g;
}

// A five-pointed star path centred at (cx, cy).
void star(Graphics& g, double cx, double cy, double r) {
  // Each step turns by 4/5 of pi, 144 degrees, and so skips a point; the sides cross and wind
  // twice around the middle. The first point is straight up, since y grows downwards, and step 5
  // has turned 720 degrees, back to the start, which closes the path.
  for (int i = 0; i <= 5; ++i) {
    double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      g.moveTo(x, y);
    else
      g.lineTo(x, y);
  }
}

// A checkered picture, so that masks and erasing show what they keep.
std::shared_ptr<Sprite> checker(double w, double h, double cell) {
  // Yellow cells go on a blue ground wherever x + y is odd, so the top left cell is blue. Cells
  // are not cut at the edge, so w and h should be multiples of the cell size, as in 90 x 70 with
  // cells of 10.
  auto s = std::make_shared<Sprite>();
  s->graphics().beginFill(0x2255DD);
  s->graphics().drawRect(0, 0, w, h);
  s->graphics().beginFill(0xFFDD22);
  for (int y = 0; y * cell < h; ++y)
    for (int x = 0; x * cell < w; ++x)
      if ((x + y) % 2) s->graphics().drawRect(x * cell, y * cell, cell, cell);
  s->graphics().endFill();
  return s;
}

struct Case {
  // Names both the test and its reference picture, so renaming a case also detaches it from its
  // picture.
  const char* name;
  int w, h;
  // Runs once in each test, on the empty stage of a new Runtime, so the tests share no display
  // objects.
  std::function<void(Stage&)> build;
};

// The lambdas capture nothing and run inside the tests, so no display object is made before its
// Runtime exists.
const Case kCases[] = {
    {"caps_joins", 120, 90,
     [](Stage& st) {
       auto s = std::make_shared<Shape>();
       Graphics& g = s->graphics();
       CapStyle caps[] = {CapStyle::Butt, CapStyle::Round, CapStyle::Square};
       // The lines lie at y = 15, 31 and 47 from x = 15 to 55. The butt cap stops there, while the
       // round and square ones reach half the width further, from 10 to 60.
       for (int i = 0; i < 3; ++i) {
         g.lineStyle(10, 0x223366, 1, caps[i]);
         g.moveTo(15, 15 + i * 16);
         g.lineTo(55, 15 + i * 16);
       }
       JointStyle joints[] = {JointStyle::Miter, JointStyle::Round, JointStyle::Bevel};
       for (int i = 0; i < 3; ++i) {
         // At 0.8 opacity, a stroke painted twice where its two segments meet would show as a
         // darker patch.
         g.lineStyle(9, 0xCC3300, 0.8, CapStyle::Butt, joints[i]);
         g.moveTo(64 + i * 17, 46);
         g.lineTo(72 + i * 17, 20);
         g.lineTo(80 + i * 17, 46);
       }
       g.lineStyle(0, 0x000000);  // hairline
       g.moveTo(10, 70);
       g.curveTo(40, 50, 60, 80);
       g.lineStyle(4, 0x008800);
       g.moveTo(65, 80);
       g.cubicCurveTo(75, 55, 100, 95, 112, 62);
       g.lineStyle(12, 0x990099, 1, CapStyle::Round);
       g.moveTo(12, 58);  // a click without movement leaves a dot
       g.lineTo(12, 58);
       st.addChild(s);
     }},
    // Drawn by AGG, gradients too (the reference was made so): cairo's edges of the circle and
    // of the half-covered rows of the stroke differ from AGG's by up to 11 levels, exactly as
    // they do when the same shapes are filled with one colour; inside, the gradients agree.
    {"gradients", 120, 90,
     [](Stage& st) {
       auto s = std::make_shared<Shape>();
       Graphics& g = s->graphics();
       // The middle stop is half opaque, so the ramp has to blend alpha as well as colour.
       auto lin = gradient(GradientType::Linear, {{0, {0xFF0000, 1}}, {0.5, {0x00FF00, 0.5}}, {1, {0x0000FF, 1}}});
       lin->x1 = 5;
       lin->y1 = 5;
       lin->x2 = 55;
       lin->y2 = 40;
       g.beginGradientFill(lin);
       g.drawRect(5, 5, 50, 35);
       auto rad = gradient(GradientType::Radial, {{0, {0xFFFFFF, 1}}, {1, {0x000088, 1}}});
       rad->x1 = rad->fx = 90;
       rad->y1 = 22;
       rad->fx = 82;
       // The focus is 8 left of and 7 above the centre (90, 22), about 10.6 away and so inside the
       // radius of 20. White starts there, not at the centre.
       rad->fy = 15;
       rad->r = 20;
       g.beginGradientFill(rad);
       g.drawCircle(90, 22, 20);
       // The same star under both rules: NonZero fills the pentagon in the middle, which is wound
       // twice, and EvenOdd leaves it open.
       g.beginFill(0x884400, 0.9, FillRule::NonZero);
       star(g, 30, 65, 22);
       g.beginFill(0x884400, 0.9, FillRule::EvenOdd);
       star(g, 90, 65, 22);
       g.endFill();
       auto stroke = gradient(GradientType::Linear, {{0, {0xFF00FF, 1}}, {1, {0x00FFFF, 1}}});
       stroke->x1 = 0;
       stroke->x2 = 120;
       g.lineGradientStyle(3, stroke);
       // Three wide around y = 87, the line spans 85.5 to 88.5, so its outer rows are half
       // covered.
       g.moveTo(2, 87);
       g.lineTo(118, 87);
       st.addChild(s);
     }},
    {"mask_clip", 100, 80,
     [](Stage& st) {
       auto pic = checker(90, 70, 10);
       pic->setX(5);
       pic->setY(5);
       // The mask is a sibling of the picture, so its coordinates are the stage's and the
       // picture's offset of 5 does not move it.
       auto m = std::make_shared<Shape>();
       m->graphics().beginFill(0x000000, 0.2);  // a clip mask ignores its paints' alpha
       m->graphics().drawCircle(30, 40, 24);
       star(m->graphics(), 70, 38, 28);
       st.addChild(pic);
       st.addChild(m);
       pic->setMask(m);
     }},
    {"mask_soft", 100, 80,
     [](Stage& st) {
       auto pic = checker(90, 70, 10);
       pic->setX(5);
       pic->setY(5);
       // What sets this apart from mask_clip is the cached picture; the blur and the 0.9 alpha
       // give the mask partial opacity to pass on.
       pic->setCacheAsBitmap(true);
       auto stroke = std::make_shared<Shape>();
       stroke->graphics().lineStyle(16, 0xFF0000);
       stroke->graphics().moveTo(10, 15);
       stroke->graphics().lineTo(70, 30);
       stroke->graphics().lineTo(25, 55);
       stroke->setFilters({BlurFilter{10, 10, 2}});
       stroke->setAlpha(0.9);
       // As a child, the mask moves with the picture: its first point (10, 15) lands on (15, 20)
       // of the stage.
       pic->addChild(stroke);
       pic->setMask(stroke);
       st.addChild(pic);
     }},
    {"erase_layer", 100, 80,
     [](Stage& st) {
       auto layer = std::make_shared<Sprite>();
       layer->setBlendMode(BlendMode::Layer);
       auto pic = checker(60, 60, 10);
       layer->addChild(pic);
       auto er = std::make_shared<Shape>();
       er->setBlendMode(BlendMode::Erase);
       er->graphics().lineStyle(10, 0xFF0000);
       er->graphics().moveTo(5, 10);
       er->graphics().lineTo(55, 50);
       // This half-opaque stroke thins the checker instead of removing it. It crosses the first
       // stroke at (30, 30), which is (35, 40) on the stage and so in front of the bar.
       er->graphics().lineStyle(10, 0xFF0000, 0.5);
       er->graphics().moveTo(5, 50);
       er->graphics().lineTo(55, 10);
       layer->addChild(er);
       layer->setX(5);
       layer->setY(10);
       // A grey bar behind shows that the erase stays inside the layer.
       auto bar = std::make_shared<Shape>();
       bar->graphics().beginFill(0x888888);
       bar->graphics().drawRect(0, 35, 100, 12);
       // The bar goes in before the layer so that it lies beneath and shows through the erased
       // strokes.
       st.addChild(bar);
       st.addChild(layer);
       // Outside any layer, erase removes the stage's content: the background shows.
       auto hole = std::make_shared<Shape>();
       hole->graphics().beginFill(0);
       // Reaches from 76 to 94 across and 32 to 50 down: clear of the layer, which ends at 65, and
       // taller than the bar, so it cuts the bar right through. It must be added last, because
       // erasing affects what is already drawn.
       hole->graphics().drawCircle(85, 41, 9);
       hole->setBlendMode(BlendMode::Erase);
       st.addChild(hole);
     }},
    {"glow", 120, 60,
     [](Stage& st) {
       auto back = std::make_shared<Shape>();  // dark, so that a white glow shows
       back->graphics().beginFill(0x202830);
       back->graphics().drawRect(0, 0, 120, 60);
       st.addChild(back);
       auto make = [&](double x, GlowFilter f) {
         auto s = std::make_shared<Sprite>();
         s->graphics().beginFill(0x3355AA);
         s->graphics().drawRoundRect(0, 0, 26, 26, 8, 8);
         s->setX(x);
         s->setY(17);
         s->setFilters({f});
         st.addChild(s);
       };
       make(8, GlowFilter{0xFFAA00, 1, 10, 10, 2, 1});
       // The blur differs between the axes, 10 and 40, so mixing up x and y would change the
       // picture.
       make(47, GlowFilter{0xFFFFFF, 1, 10, 40, 3, 2});
       GlowFilter inner{0xFF0000, 1, 8, 8, 2, 2};
       inner.inner = true;
       make(86, inner);
     }},
    {"blur", 120, 50,
     [](Stage& st) {
       // Runs for 1 and 3 only, the same art side by side with a different last blur value. The
       // white disc lets the blur mix colours inside the shape and not just at its rim.
       for (int q = 1; q <= 3; q += 2) {
         auto s = std::make_shared<Shape>();
         s->graphics().beginFill(0xAA2222);
         s->graphics().drawRect(0, 0, 30, 30);
         s->graphics().beginFill(0xFFFFFF);
         s->graphics().drawCircle(15, 15, 8);
         s->setX(q == 1 ? 12 : 70);
         s->setY(10);
         s->setFilters({BlurFilter{8, 3, q}});
         st.addChild(s);
       }
     }},
    {"text", 140, 70,
     [](Stage& st) {
       auto a = std::make_shared<StaticText>(TextBlock("Zenthra", 18, 0x202060));
       a->setX(6);
       a->setY(4);
       st.addChild(a);
       TextBlock b("two\ncentred", 11, 0xAA0000);
       b.setAlign(TextAlign::Center);
       // Centring needs a width to centre in; 60 leaves room on both sides of the short lines.
       b.setWidth(60);
       auto bt = std::make_shared<StaticText>(b);
       bt->setX(4);
       bt->setY(32);
       st.addChild(bt);
       auto c = std::make_shared<StaticText>(TextBlock("big", 10, 0x006600));
       c->setX(78);
       c->setY(28);
       // The scale makes size 10 text appear at 25, so glyphs drawn small and then enlarged would
       // look coarse beside the reference.
       c->setScaleX(2.5);
       c->setScaleY(2.5);
       c->setRotation(-8);
       st.addChild(c);
     }},
    {"tint", 120, 50,
     [](Stage& st) {
       auto back = std::make_shared<Shape>();
       back->graphics().beginFill(0xB0B0B0);
       back->graphics().drawRect(0, 0, 120, 50);
       st.addChild(back);
       // The four shapes share one Graphics, so they differ in nothing but tint and place, and a
       // raster reused without regard to the tint would show.
       auto art = std::make_shared<Graphics>();
       art->lineStyle(3, 0x000000);
       art->beginFill(0xFFFFFF);
       art->drawCircle(15, 15, 12);
       art->beginFill(0x00AA00);
       art->drawRect(8, 8, 14, 14);
       // The first entry stays neutral for comparison. The second turns the green 0x00AA00 into
       // (200, 170, 0). The third makes white magenta and both black and green pure blue, with
       // blue capped at 255, so the square merges with the outline colour.
       ColorTransform tints[4];
       tints[1].redMultiplier = 0.2;
       tints[1].redOffset = 200;
       tints[2].greenMultiplier = 0;
       tints[2].blueOffset = 255;
       tints[3].alphaMultiplier = 0.4;
       for (int i = 0; i < 4; ++i) {
         auto s = std::make_shared<Shape>();
         s->setSharedGraphics(art);
         s->setColorTransform(tints[i]);
         // With its stroke the art spans 1.5 to 28.5, 27 wide, so steps of 29 keep the copies
         // apart.
         s->setX(2 + i * 29);
         s->setY(10);
         st.addChild(s);
       }
     }},
    {"nested_clip", 120, 100,
     [](Stage& st) {
       auto outer = std::make_shared<Sprite>();
       outer->graphics().lineStyle(2, 0x444444);
       outer->graphics().beginFill(0xDDEEFF);
       // Drawn around the local origin, so that rotation and scaling turn about the square's
       // centre, which is then put in the middle of the stage.
       outer->graphics().drawRect(-30, -30, 60, 60);
       auto inner = std::make_shared<Sprite>();
       inner->graphics().beginFill(0xCC3366, 0.8);
       inner->graphics().drawRect(-10, -10, 20, 20);
       auto leaf = std::make_shared<Shape>();
       leaf->graphics().beginFill(0x33AA33);
       leaf->graphics().drawCircle(0, 0, 6);
       leaf->setX(18);
       inner->addChild(leaf);
       inner->setX(12);
       inner->setY(-8);
       inner->setRotation(30);
       // Unequal scales inside a rotated and unequally scaled parent add up to a skew, and the
       // leaf's circle becomes a slanted ellipse. Applying the matrices in the wrong order would
       // show here.
       inner->setScaleX(1.5);
       inner->setScaleY(0.75);
       outer->addChild(inner);
       outer->setX(60);
       outer->setY(50);
       outer->setRotation(-20);
       outer->setScaleX(1.2);
       outer->setScaleY(1.1);
       auto mirrored = std::make_shared<Shape>();
       mirrored->graphics().beginFill(0x222222);
       mirrored->graphics().moveTo(0, 0);
       mirrored->graphics().lineTo(12, 4);
       mirrored->graphics().lineTo(0, 8);
       // A negative scale flips the arrow about x = 110: its tip at local (12, 4) lands on (98,
       // 89) and points left, with the path's winding reversed.
       mirrored->setScaleX(-1);
       mirrored->setX(110);
       mirrored->setY(85);
       st.addChild(outer);
       st.addChild(mirrored);
     }},
};

// Both tests below run once for each entry of kCases.
class Golden : public ::testing::TestWithParam<Case> {};

TEST_P(Golden, MatchesReference) {
  const Case& c = GetParam();
  Runtime runtime(c.w, c.h);
  c.build(runtime.stage());
  // A new renderer draws a single frame, so nothing from earlier frames can reach the picture.
  Renderer r;
  expectGolden(r.renderFrame(runtime.stage()), c.name);
}

// The reference rasterizer draws the same pictures within anti-aliasing differences.
TEST_P(Golden, CairoBackendAgrees) {
  const Case& c = GetParam();
  Runtime runtime(c.w, c.h);
  c.build(runtime.stage());
  RenderOptions o;
  o.backend = RasterBackend::Cairo;
  // Without caching, the picture comes from this backend's direct drawing and not from rasters
  // kept between uses.
  o.caching = false;
  Renderer r(o);
  // Compares with the same reference as the test above, but loosely. The last limit follows the
  // picture's area, one fiftieth of its pixels: 120 * 90 / 50 = 216.
  expectGolden(r.renderFrame(runtime.stage()), c.name, 48, int64_t(c.w) * c.h / 50);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Golden, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace rt::test
