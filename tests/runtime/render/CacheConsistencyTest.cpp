// The cached, damage-tracked path must give the pixels of a full uncached repaint, frame after
// frame, while everything that can change does.
#include <gtest/gtest.h>

#include <cmath>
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

std::shared_ptr<Shape> disc(double x, double y, double r, uint32_t fill, double alpha, uint32_t line = 0,
                            double thick = -1) {
  auto s = std::make_shared<Shape>();
  if (thick >= 0) s->graphics().lineStyle(thick, line);
  s->graphics().beginFill(fill, alpha);
  s->graphics().drawCircle(0, 0, r);
  s->setX(x);
  s->setY(y);
  return s;
}

std::shared_ptr<Shape> box(double x, double y, double w, double h, uint32_t fill, double alpha = 1) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(fill, alpha);
  s->graphics().drawRect(0, 0, w, h);
  s->setX(x);
  s->setY(y);
  return s;
}

// A scene that uses every feature, and a step that changes some of it each frame.
struct AnimatedScene {
  Runtime runtime{160, 120};
  Stage& stage = runtime.stage();
  std::vector<std::shared_ptr<Shape>> dots;
  std::shared_ptr<Sprite> faded, cached, glowing, layer, pattern, clipped, mover;
  std::shared_ptr<Shape> brush, softMask, clipMask, eraser, extra, spinner;
  std::shared_ptr<Bitmap> picture;
  std::shared_ptr<StaticText> label;

  AnimatedScene() {
    auto bg = std::make_shared<Shape>();
    auto grad = std::make_shared<Gradient>();
    grad->stops = {{0, {0x3366CC, 1}}, {1, {0xFFCC33, 1}}};
    grad->x1 = 0;
    grad->x2 = 160;
    bg->graphics().beginGradientFill(grad);
    bg->graphics().drawRect(0, 0, 160, 120);
    stage.addChild(bg);

    for (int i = 0; i < 12; ++i) {
      auto d = disc(10 + i * 12.3, 15 + (i % 4) * 22.7, 6 + i % 5, 0x200000u * i + 0x3040F0u, 0.45 + 0.04 * i, 0x101010,
                    i % 3 == 0 ? 2 : -1);
      dots.push_back(d);
      stage.addChild(d);
    }
    spinner = box(0, 0, 24, 10, 0xAA00AA, 0.8);
    spinner->setX(120);
    spinner->setY(90);
    stage.addChild(spinner);

    faded = std::make_shared<Sprite>();  // alpha reaches each child: overlaps show
    faded->addChild(disc(20, 90, 14, 0xFF0000, 1));
    faded->addChild(disc(34, 95, 14, 0x00FF00, 1));
    faded->setAlpha(0.6);
    stage.addChild(faded);

    cached = std::make_shared<Sprite>();
    cached->graphics().lineStyle(3, 0xFFFFFF);
    cached->graphics().beginFill(0x008888);
    cached->graphics().drawRoundRect(0, 0, 30, 20, 8, 8);
    cached->addChild(disc(15, 10, 5, 0xFFFF00, 1));
    cached->setCacheAsBitmap(true);
    cached->setX(60.3);
    cached->setY(70.6);
    stage.addChild(cached);

    glowing = std::make_shared<Sprite>();
    glowing->graphics().beginFill(0xFFFFFF);
    glowing->graphics().drawEllipse(0, 0, 20, 12);
    glowing->setX(100);
    glowing->setY(20);
    glowing->setFilters({GlowFilter{0xFF00FF, 1, 6, 6, 2, 1}});
    stage.addChild(glowing);

    // A layer whose erase child removes what lies below it inside the layer.
    layer = std::make_shared<Sprite>();
    layer->setBlendMode(BlendMode::Layer);
    layer->addChild(box(0, 0, 40, 30, 0x884400));
    brush = std::make_shared<Shape>();
    brush->setBlendMode(BlendMode::Erase);
    brush->graphics().lineStyle(6, 0xFF0000);
    brush->graphics().moveTo(2, 2);
    layer->addChild(brush);
    layer->setX(10);
    layer->setY(40);
    stage.addChild(layer);

    // Opacity mask: both cached, the mask a blurred stroke that grows.
    pattern = std::make_shared<Sprite>();
    pattern->graphics().beginFill(0x00CC00);
    pattern->graphics().drawRect(0, 0, 40, 40);
    pattern->graphics().beginFill(0xCC0000);
    pattern->graphics().drawCircle(20, 20, 12);
    pattern->setCacheAsBitmap(true);
    softMask = std::make_shared<Shape>();
    softMask->graphics().lineStyle(10, 0xFF0000);
    softMask->graphics().moveTo(5, 5);
    softMask->setFilters({BlurFilter{4, 4, 1}});
    pattern->addChild(softMask);
    pattern->setMask(softMask);
    pattern->setX(110);
    pattern->setY(60);
    stage.addChild(pattern);

    // Clip mask that moves.
    clipped = std::make_shared<Sprite>();
    clipped->addChild(box(0, 0, 36, 24, 0x2222FF));
    clipped->addChild(box(6, 6, 36, 24, 0xFF8800, 0.7));
    clipped->setX(60);
    clipped->setY(20);
    clipMask = disc(70, 30, 10, 0, 1);
    stage.addChild(clipMask);
    clipped->setMask(clipMask);
    stage.addChild(clipped);

    auto bmp = std::make_shared<BitmapData>(8, 8, true, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) bmp->setPixel32(x, y, (x + y) % 2 ? 0xFFFF0000u : 0x800000FFu);
    picture = std::make_shared<Bitmap>(bmp, true);
    picture->setX(130);
    picture->setY(5);
    picture->setScaleX(2);
    picture->setScaleY(2);
    stage.addChild(picture);

    label = std::make_shared<StaticText>(TextBlock("Hi!", 14, 0x000000));
    label->setX(5);
    label->setY(100);
    stage.addChild(label);

    // An erase outside any layer: the background shows through.
    eraser = disc(140, 100, 7, 0, 1);
    eraser->setBlendMode(BlendMode::Erase);
    stage.addChild(eraser);

    mover = std::make_shared<Sprite>();
    mover->graphics().lineStyle(2, 0x000000, 1, CapStyle::Square, JointStyle::Miter);
    mover->graphics().beginFill(0xEEEEEE, 0.9);
    mover->graphics().drawRect(0, 0, 22, 22);
    mover->setX(5);
    mover->setY(5);
    stage.addChild(mover);

    extra = disc(80, 60, 9, 0x00FFFF, 0.8);
  }

  // Each frame changes a few things, in turns, so that damage stays partial.
  void step(int f) {
    switch (f % 4) {
      case 0:
        mover->setX(5 + f * 2.37);
        mover->setY(5 + std::sin(f * 0.4) * 20 + 20);
        spinner->setRotation(f * 7.5);
        spinner->setScaleX(1 + 0.02 * f);
        break;
      case 1:
        brush->graphics().lineTo(2 + f * 1.7, 2 + (f % 5) * 5);
        softMask->graphics().lineTo(5 + f * 1.3, 5 + f * 0.9);
        label->setY(100 - f * 0.3);
        break;
      case 2:
        cached->setX(60.3 + f * 0.45);
        glowing->setFilters({GlowFilter{0xFF00FF, 1, 6.0 + f * 0.5, 6.0 + f * 0.25, 2, 1 + f % 3}});
        dots[f % dots.size()]->setX(dots[f % dots.size()]->x() + 0.3);
        break;
      case 3:
        clipMask->setX(70 + f * 0.8);
        eraser->setY(100 - f * 0.6);
        break;
    }
    if (f == 5) dots[3]->setVisible(false);
    if (f == 9) dots[3]->setVisible(true);
    if (f == 7) stage.addChild(extra);
    if (f == 15) stage.removeChild(extra.get());
    if (f == 10) stage.setChildIndex(faded.get(), stage.numChildren() - 1);
    if (f == 12) {
      ColorTransform t;
      t.redMultiplier = 0.5;
      t.blueOffset = 80;
      faded->setColorTransform(t);
    }
    if (f == 14) layer->setAlpha(0.5);
    if (f == 16) cached->setRotation(10);
    if (f == 18) picture->setX(picture->x() + 0.5);
    if (f == 20) faded->setVisible(false);
    if (f == 22) faded->setVisible(true);
  }
};

class CacheConsistency : public ::testing::TestWithParam<RasterBackend> {};

TEST_P(CacheConsistency, CachedDamageTrackedFramesMatchFullUncachedRepaints) {
  AnimatedScene scene;
  RenderOptions fast;
  fast.backend = GetParam();
  fast.threads = 2;
  fast.flattenAfterFrames = 2;  // so that runs of still objects get flattened within the test
  RenderOptions reference = fast;
  reference.caching = false;
  reference.threads = 0;
  Renderer cachedR(fast), uncachedR(reference);
  int64_t painted = 0;
  for (int f = 0; f < 26; ++f) {
    scene.step(f);
    const BitmapData& a = cachedR.renderFrame(scene.stage);
    const BitmapData& b = uncachedR.renderFrame(scene.stage);
    PixelDiff d = diff(a, b, 2);
    if (std::getenv("ZEN_RENDER_TRACE") && d.maxChannel > 1) {
      for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
          if (a.getPixel32(x, y) != b.getPixel32(x, y)) {
            uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            int m = 0;
            for (int sh = 0; sh < 32; sh += 8) m = std::max(m, std::abs(int((p >> sh) & 255) - int((q >> sh) & 255)));
            if (m > 1) printf("  f%d (%d,%d) %08x vs %08x\n", f, x, y, p, q);
          }
    }
    ASSERT_LE(d.maxChannel, 2) << "frame " << f << " first at " << d.firstX << "," << d.firstY;
    EXPECT_LE(d.overOne, 40) << "frame " << f;
    if (f > 0) painted += cachedR.stats().paintedPixels;
    if (std::getenv("ZEN_RENDER_TRACE")) printf("frame %d painted %lld\n", f, (long long)cachedR.stats().paintedPixels);
  }
  // Frames repaint only what changed (otherwise this test would not test damage).
  EXPECT_LT(painted, 25 * 160 * 120 * 45 / 100);
}

INSTANTIATE_TEST_SUITE_P(Backends, CacheConsistency, ::testing::Values(RasterBackend::Cairo, RasterBackend::Agg),
                         [](const auto& p) { return p.param == RasterBackend::Cairo ? "Cairo" : "Agg"; });

// Objects that stood still long enough are drawn from flattened runs; when one of them
// changes, or something moves over them, the frame is still right.
TEST(CacheConsistency, FlattenedRunsOfStillObjectsGiveTheSamePixels) {
  AnimatedScene scene;
  RenderOptions o;
  o.flattenAfterFrames = 3;
  Renderer cachedR(o);
  RenderOptions ref;
  ref.caching = false;
  Renderer uncachedR(ref);
  size_t flattened = 0;
  for (int f = 0; f < 12; ++f) {
    if (f == 6) scene.dots[5]->setAlpha(0.3);      // a member of a run changes
    if (f == 8) scene.dots[7]->setVisible(false);  // one leaves
    if (f >= 4) scene.mover->setX(5 + f * 9.3);    // something passes over
    PixelDiff d = diff(cachedR.renderFrame(scene.stage), uncachedR.renderFrame(scene.stage), 2);
    ASSERT_LE(d.maxChannel, 2) << "frame " << f << " at " << d.firstX << "," << d.firstY;
    flattened += cachedR.stats().flattenedRuns;
  }
  EXPECT_GT(flattened, 0u);
}

// A drawing that grows at its end is redrawn and repainted only where it grew; anything else
// (cleared and drawn anew, an open fill that moves its closing edge) is drawn whole.
TEST(CacheConsistency, GrowingDrawingsRepaintOnlyWhatGrew) {
  Runtime runtime(200, 150);
  auto back = box(0, 0, 200, 150, 0x336699);
  runtime.stage().addChild(back);
  auto brush = std::make_shared<Shape>();
  runtime.stage().addChild(brush);
  auto fill = std::make_shared<Shape>();
  runtime.stage().addChild(fill);
  Renderer cachedR, uncachedR(RenderOptions{.caching = false});
  auto check = [&](const char* what) {
    PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
    ASSERT_LE(d.maxChannel, 2) << what << " at " << d.firstX << "," << d.firstY;
  };
  brush->graphics().lineStyle(12, 0xFF0000);
  brush->graphics().moveTo(10, 10);
  brush->graphics().lineTo(20, 12);
  check("start");
  for (int i = 0; i < 20; ++i) {
    brush->graphics().lineTo(20 + i * 8, 12 + (i % 2) * 100);
    check("stroke grows");
    // Only about the new segment's box (its pen reach around both ends) is repainted.
    EXPECT_LT(cachedR.stats().paintedPixels, (8 + 30) * (100 + 30)) << i;
  }
  brush->graphics().clear();  // a new stroke with as many commands: not a continuation
  brush->graphics().lineStyle(12, 0x00FF00);
  brush->graphics().moveTo(150, 140);
  for (int i = 0; i < 22; ++i) brush->graphics().lineTo(150 - i * 3, 140 - i * 4);
  check("cleared and drawn again");
  fill->graphics().beginFill(0xFFFF00, 0.5);
  fill->graphics().moveTo(100, 20);
  fill->graphics().lineTo(180, 20);
  fill->graphics().lineTo(180, 60);
  check("open fill");
  fill->graphics().lineTo(120, 130);  // the closing edge moves across the fill
  check("open fill grows");
}

// Art that turns every frame is drawn straight into the frame, art that stops turning is
// cached again; the pixels never change with that.
TEST(CacheConsistency, ArtChangingEveryFrameIsDrawnStraight) {
  AnimatedScene scene;
  Renderer cachedR, uncachedR(RenderOptions{.caching = false});
  auto half = disc(100, 60, 20, 0xFF00FF, 0.5, 0x000000, 3);
  half->setScaleX(1.5);
  scene.stage.addChild(half);
  size_t rasterizedWhileTurning = 0, rasterizedAfter = 0;
  for (int f = 0; f < 16; ++f) {
    if (f < 10) {
      scene.spinner->setRotation(f * 11.0);
      half->setRotation(f * 7.0);
      scene.mover->setRotation(f * 3.0);
    }
    PixelDiff d = diff(cachedR.renderFrame(scene.stage), uncachedR.renderFrame(scene.stage), 2);
    ASSERT_LE(d.maxChannel, 2) << "frame " << f << " at " << d.firstX << "," << d.firstY;
    if (f >= 5 && f < 10) rasterizedWhileTurning += cachedR.stats().rasterized;
    if (f >= 12) rasterizedAfter += cachedR.stats().rasterized;
  }
  // While turning, only the translucent one still goes through a raster (its alpha applies to
  // the whole piece); once still, nothing is rasterized again.
  EXPECT_LE(rasterizedWhileTurning, 5u);
  EXPECT_EQ(rasterizedAfter, 0u);
}

// Art that fades out to what rounds to nothing at 8 bits and back in again (as the level select's
// light bursts do) shows nothing while faded and then everything again, wherever it went
// meanwhile; in every way it is drawn, each frame matches a full repaint.
TEST(CacheConsistency, ArtFadedToNothingShowsAgainWhenItFadesIn) {
  Runtime runtime(160, 120);
  runtime.stage().addChild(box(0, 0, 160, 120, 0x304050));
  auto still = disc(50, 60, 30, 0xFFEE88, 1, 0x000000, 2);  // drawn from its raster
  auto turning = box(0, 0, 50, 20, 0xFF3366);               // drawn straight or resampled
  turning->setX(90);
  turning->setY(40);
  runtime.stage().addChild(still);
  runtime.stage().addChild(turning);
  Renderer cachedR, uncachedR(RenderOptions{.caching = false});
  const double alphas[] = {1, 0.6, 0.01, 0.0015, 0.0004, 0.0019, 0.0015, 0.003, 0.3, 1, 1};
  int f = 0;
  for (double alpha : alphas) {
    still->setAlpha(alpha);
    turning->setAlpha(alpha);
    turning->setRotation(f * 3.0);
    if (alpha < 0.002) still->setX(50 + f);  // it moves while nothing of it shows
    PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
    ASSERT_LE(d.maxChannel, 2) << "frame " << f << " at alpha " << alpha << " at " << d.firstX << "," << d.firstY;
    ++f;
  }
  // Faded to nothing, the frame is the background alone.
  still->setAlpha(0.0015);
  turning->setAlpha(0.0015);
  const BitmapData& frame = cachedR.renderFrame(runtime.stage());
  for (int y = 0; y < 120; y += 7)
    for (int x = 0; x < 160; x += 7) ASSERT_EQ(frame.getPixel32(x, y), 0xFF304050u) << x << "," << y;
  // A little above that, both show.
  still->setAlpha(0.01);
  turning->setAlpha(0.01);
  const BitmapData& faint = cachedR.renderFrame(runtime.stage());
  EXPECT_NE(faint.getPixel32(int(still->x()), 60), 0xFF304050u);
  EXPECT_NE(faint.getPixel32(95, 45), 0xFF304050u);
}

// A figure that sways a little (turns back and forth by a degree and a half and stretches by a
// percent, as idle game art does) is drawn from a few kept rasters, resampled, instead of being
// rasterized every frame: close to a fresh drawing while it moves, exact again once it stops.
TEST(CacheConsistency, ArtSwayingALittleIsResampledWhileItMovesAndExactOnceStill) {
  Runtime runtime(200, 150);
  runtime.stage().addChild(box(0, 0, 200, 150, 0xE0D0F0));
  auto figure = std::make_shared<Shape>();
  Graphics& g = figure->graphics();
  g.beginFill(0x803020);
  g.drawRect(-12, -110, 24, 110);
  g.beginFill(0x2050C0);
  g.drawCircle(0, -120, 18);
  g.beginFill(0xF0E0A0, 0.7);
  g.drawEllipse(-20, -70, 40, 16);
  figure->setX(100.3);
  figure->setY(140.2);
  runtime.stage().addChild(figure);
  Renderer cachedR, uncachedR(RenderOptions{.caching = false});
  size_t rasterizedLater = 0, resampledLater = 0;
  // The figure's edges are about 600 pixels long.
  constexpr int64_t EDGE_PIXELS = 2 * 600;
  for (int f = 0; f < 64; ++f) {
    double phase = std::sin(f * 2 * 3.14159265358979323846 / 24);
    figure->setRotation(1.5 * phase);
    figure->setScaleY(1 + 0.005 * (1 + phase));
    PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
    ASSERT_LE(d.maxChannel, 64) << "frame " << f;
    ASSERT_LE(d.overOne, EDGE_PIXELS) << "frame " << f;
    if (f >= 24) {
      rasterizedLater += cachedR.stats().rasterized;
      resampledLater += cachedR.stats().resampled;
    }
  }
  // After the first sway the kept rasters serve (nearly) every frame of the next ones.
  EXPECT_LE(rasterizedLater, 2u);
  EXPECT_GE(resampledLater, 36u);
  // It stops: the next frame shows it exact, although nothing about it changed.
  for (int f = 0; f < 3; ++f) {
    PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
    ASSERT_LE(d.maxChannel, 2) << "still frame " << f << " at " << d.firstX << "," << d.firstY;
  }
  EXPECT_EQ(cachedR.stats().paintedPixels, 0);  // and then nothing is repainted
}

// Opaque art that stood still (its raster served) and then turns and shrinks every pass gets a
// new raster now and then only while one would serve the passes until the next: an iris that
// turns and zooms fast is drawn straight, exactly, instead of paying a raster that serves no
// pass; one that turns slowly still gets them, resampled in between.
TEST(CacheConsistency, ArtChangingFastGetsNoRasterThatWouldServeNoPass) {
  struct Case {
    const char* what;
    double turn, shrink;  // per pass: degrees, and the factor of its scale
    bool rastersLater;
  };
  const Case cases[] = {
      {"an iris turning and zooming fast", 3, 0.92, false},
      {"turning slowly", 0.3, 0.997, true},
  };
  for (const Case& c : cases) {
    Runtime runtime(200, 150);
    runtime.stage().addChild(box(0, 0, 200, 150, 0xE0D0F0));
    auto iris = std::make_shared<Shape>();
    Graphics& g = iris->graphics();
    g.beginFill(0x203040);
    g.drawCircle(0, 0, 150);
    g.beginFill(0x406080);
    g.drawRect(-60, -20, 120, 40);
    iris->setX(100);
    iris->setY(75);
    runtime.stage().addChild(iris);
    Renderer cachedR, uncachedR(RenderOptions{.caching = false});
    size_t rasterizedLater = 0, resampledLater = 0;
    double angle = 0, scale = 1;
    for (int f = 0; f < 40; ++f) {
      // Still at first, then it eases in: its raster serves several passes, resampled.
      if (f >= 5) {
        angle += f < 9 ? 0.2 : c.turn;
        scale *= f < 9 ? 0.998 : c.shrink;
      }
      iris->setRotation(angle);
      iris->setScaleX(scale);
      iris->setScaleY(scale);
      PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
      ASSERT_LE(d.maxChannel, f >= 12 && !c.rastersLater ? 2 : 64) << c.what << ", frame " << f;
      if (f >= 12) {
        rasterizedLater += cachedR.stats().rasterized;
        resampledLater += cachedR.stats().resampled;
      }
    }
    if (c.rastersLater) {
      EXPECT_GE(rasterizedLater, 2u) << c.what;
      EXPECT_GE(resampledLater, 16u) << c.what;
    } else {
      EXPECT_EQ(rasterizedLater, 0u) << c.what;
    }
  }
}

// A translucent burst of rays that opens (grows from a fifth to one and a half of its size while
// it turns 50 degrees and fades), as the level cards' unlock does: a few rasters made ahead at a
// larger scale serve its frames, resampled, on the stage and in a cached group on the stage;
// in a group inside a cached group it is drawn exactly. Opaque art of many paths that opens so
// (the title's play button) is resampled the same way: walking its paths each frame costs more;
// opaque art of a few paths is drawn straight, exactly. Once still, it is exact again.
TEST(CacheConsistency, FastGrowingTranslucentOrManyPathArtIsResampledFromRastersMadeAheadAndExactOnceStill) {
  enum class Where { Stage, CachedGroup, GroupInGroup };
  struct Case {
    const char* what;
    Where where;
    bool resampled;
    bool opaque;
    int rays;  ///< paths of their own beyond eight
  };
  const Case cases[] = {
      {"on the stage", Where::Stage, true, false, 8},
      {"in a cached group", Where::CachedGroup, true, false, 8},
      {"in a cached group inside another", Where::GroupInGroup, false, false, 8},
      {"opaque, of many paths", Where::Stage, true, true, 40},
      {"opaque, of a few paths", Where::Stage, false, true, 8},
  };
  for (const Case& c : cases) {
    Runtime runtime(200, 150);
    runtime.stage().addChild(box(0, 0, 200, 150, 0xE0D0F0));
    auto burst = std::make_shared<Shape>();
    Graphics& g = burst->graphics();
    g.beginFill(0xFFE060);
    const double width = c.rays > 8 ? 0.03 : 0.15;
    for (int i = 0; i < c.rays; ++i) {  // rays 40 long, in one path when eight, else each its own
      double t = i * 2 * 3.14159265358979323846 / c.rays;
      if (c.rays > 8) g.beginFill(0xFFE060 - uint32_t(i) * 0x000100);
      g.moveTo(0, 0);
      g.lineTo(40 * std::cos(t - width), 40 * std::sin(t - width));
      g.lineTo(40 * std::cos(t + width), 40 * std::sin(t + width));
      g.lineTo(0, 0);
    }
    g.beginFill(0xFFFFFF);
    g.drawCircle(0, 0, 9);
    burst->setX(0.3);
    burst->setY(0.6);
    auto card = std::make_shared<Sprite>();
    card->addChild(box(-45, -60, 90, 120, 0x8090A0));
    card->setX(100);
    card->setY(75);
    if (c.where == Where::Stage) {
      runtime.stage().addChild(card);
      burst->setX(100.3);
      burst->setY(75.6);
      runtime.stage().addChild(burst);
    } else if (c.where == Where::CachedGroup) {
      card->setCacheAsBitmap(true);
      card->addChild(burst);
      runtime.stage().addChild(card);
    } else {
      auto inner = std::make_shared<Sprite>();
      inner->setCacheAsBitmap(true);
      inner->addChild(burst);
      card->setCacheAsBitmap(true);
      card->addChild(inner);
      runtime.stage().addChild(card);
    }
    Renderer cachedR, uncachedR(RenderOptions{.caching = false});
    size_t rasterizedLater = 0, resampledLater = 0;
    // The rays' edges are at most 60 pixels long; resampling changes at most those.
    const int64_t EDGE_PIXELS = 2 * (2 * c.rays) * 60;
    // It stops three quarters of the way, while it still grows fast.
    constexpr int FRAMES = 12;
    for (int f = 0; f < FRAMES; ++f) {
      double t = 1 - (1 - f / 15.0) * (1 - f / 15.0);  // eased out
      burst->setScaleX(0.2 + 1.3 * t);
      burst->setScaleY(0.2 + 1.3 * t);
      burst->setRotation(50 * t);
      burst->setAlpha(c.opaque ? 1 : 1 - 0.6 * t);
      PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
      if (c.resampled) {
        ASSERT_LE(d.maxChannel, 96) << c.what << ", frame " << f;
        ASSERT_LE(d.overOne, EDGE_PIXELS) << c.what << ", frame " << f;
      } else {
        ASSERT_LE(d.maxChannel, 2) << c.what << ", frame " << f << " at " << d.firstX << "," << d.firstY;
      }
      if (f >= 4) {
        rasterizedLater += cachedR.stats().rasterized;
        resampledLater += cachedR.stats().resampled;
      }
    }
    if (c.resampled) {
      // Past the first frames, a raster made ahead serves every frame until the art outgrows it.
      EXPECT_LE(rasterizedLater, 3u) << c.what;
      EXPECT_GE(resampledLater, size_t(FRAMES - 4)) << c.what;
    } else {
      EXPECT_EQ(resampledLater, 0u) << c.what;
    }
    // It stops: the next frame shows it exact, although nothing about it changed, and then
    // nothing is repainted.
    for (int f = 0; f < 3; ++f) {
      PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
      ASSERT_LE(d.maxChannel, 2) << c.what << ", still frame " << f << " at " << d.firstX << "," << d.firstY;
    }
    EXPECT_EQ(cachedR.stats().paintedPixels, 0) << c.what;
  }
}

// A burst that keeps opening fast (to sixteen times its first size, easing out) outgrows the
// raster it is drawn from every few frames: the next one, at twice the scale, is made ahead while
// the last still serves, so that no frame has to make a whole raster when the burst gets there.
// So too on a stage scaled unevenly (a wide window), where its turn stretches a raster more than
// its scale alone.
TEST(CacheConsistency, FastGrowingArtHasItsNextRasterMadeBeforeItOutgrowsTheLast) {
  struct Case {
    const char* what;
    double scaleX, scaleY;
  };
  const Case cases[] = {{"evenly scaled", 1, 1}, {"on a stage scaled unevenly", 1.875, 1.406}};
  for (const Case& c : cases) {
    Runtime runtime(750, 420);
    auto scaled = std::make_shared<Sprite>();
    scaled->setScaleX(c.scaleX);
    scaled->setScaleY(c.scaleY);
    runtime.stage().addChild(scaled);
    scaled->addChild(box(0, 0, 400, 300, 0xE0D0F0));
    auto burst = std::make_shared<Shape>();
    Graphics& g = burst->graphics();
    g.beginFill(0xFFE060);
    for (int i = 0; i < 8; ++i) {
      double t = i * 3.14159265358979323846 / 4;
      g.moveTo(0, 0);
      g.lineTo(40 * std::cos(t - 0.15), 40 * std::sin(t - 0.15));
      g.lineTo(40 * std::cos(t + 0.15), 40 * std::sin(t + 0.15));
      g.lineTo(0, 0);
    }
    burst->setX(200.3);
    burst->setY(150.6);
    scaled->addChild(burst);
    // Time enough ahead in every frame for the next raster, whatever the machine's speed.
    Renderer cachedR(RenderOptions{.aheadMs = 1000}), uncachedR(RenderOptions{.caching = false});
    size_t ahead = 0;
    for (int f = 0; f < 15; ++f) {
      double t = 1 - (1 - f / 15.0) * (1 - f / 15.0);  // eased out
      burst->setScaleX(0.2 + 3 * t);
      burst->setScaleY(0.2 + 3 * t);
      burst->setRotation(50 * t);
      burst->setAlpha(1 - 0.6 * t);
      // Resampled: the rays' edges (at most 16 * 130 pixels long, times the stage's scale) may differ.
      PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
      ASSERT_LE(d.maxChannel, 96) << c.what << ", frame " << f;
      ASSERT_LE(d.overOne, int64_t(2 * 16 * 130 * c.scaleX)) << c.what << ", frame " << f;
      // From the third frame on (the first drawn from a raster of another scale), each raster it
      // needs is there before the frame that needs it.
      if (f >= 2) {
        EXPECT_EQ(cachedR.stats().rasterized, 0u) << c.what << ", frame " << f;
        EXPECT_GT(cachedR.stats().resampled, 0u) << c.what << ", frame " << f;
      }
      ahead += cachedR.stats().aheadPieces;
    }
    EXPECT_GE(ahead, 2u) << c.what;
  }
}

// Colouring: a cached picture revealed through a cached, blurred stroke that grows. Each tick
// the stroke's group is patched and filtered again only around the new segment, and only
// there is the frame repainted.
TEST(CacheConsistency, GrowingSoftMaskPatchesOnlyAroundTheNewSegment) {
  Runtime runtime(240, 180);
  auto back = box(0, 0, 240, 180, 0xEEEEEE);
  runtime.stage().addChild(back);
  auto picture = std::make_shared<Sprite>();
  for (int i = 0; i < 12; ++i) {
    picture->graphics().beginFill(0x101010u * i + 0x2040C0u);
    picture->graphics().drawCircle(20 + i * 17, 30 + (i % 3) * 50, 30);
  }
  picture->setCacheAsBitmap(true);
  auto stroke = std::make_shared<Shape>();
  stroke->setCacheAsBitmap(true);
  stroke->setFilters({BlurFilter{6, 6, 2}});
  stroke->graphics().lineStyle(20, 0xFF0000);
  stroke->graphics().moveTo(20, 20);
  picture->addChild(stroke);
  picture->setMask(stroke);
  picture->setX(10.4);
  picture->setY(8.7);
  runtime.stage().addChild(picture);
  Renderer cachedR, uncachedR(RenderOptions{.caching = false});
  size_t patched = 0, redrawn = 0, smallFrames = 0;
  for (int f = 0; f < 25; ++f) {
    stroke->graphics().lineTo(20 + f * 8, 20 + (f % 4) * 30);
    PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
    ASSERT_LE(d.maxChannel, 2) << "frame " << f << " at " << d.firstX << "," << d.firstY;
    if (f >= 3) {
      patched += cachedR.stats().groupsPatched;
      redrawn += cachedR.stats().groupsRendered;
      if (std::getenv("ZEN_RENDER_TRACE"))
        for (const IntRect& r : cachedR.damage()) printf("f%d damage %d,%d %dx%d\n", f, r.x, r.y, r.w, r.h);
      // The segment's box grown by the pen and twice the blur reach, not the whole picture.
      if (cachedR.stats().paintedPixels < 60 * 130) ++smallFrames;
    }
  }
  // Now and then the stroke outgrows its raster's room (which then grows by half).
  EXPECT_LE(redrawn, 3u);
  EXPECT_GE(patched, 18u);
  EXPECT_GE(smallFrames, 18u);
}

// A cached group (with each kind of filter, or none) whose children change is drawn again, and
// filtered again, only around what changed; its pixels are exactly those of the whole group
// drawn and filtered anew (a fresh renderer each frame), and the frame repaints only there.
TEST(CacheConsistency, ChangedChildrenPatchTheirGroupExactly) {
  struct Filters {
    const char* what;
    FilterList filters;
  };
  const Filters filterCases[] = {
      {"no filter", {}},
      {"blur", {BlurFilter{5, 3, 2}}},
      {"outer glow", {GlowFilter{0xFF00FF, 1, 8, 6, 2, 2}}},
      {"inner glow", {GlowFilter{0x00FFFF, 1, 9, 9, 3, 2, true}}},
      {"knocked-out glow then blur", {GlowFilter{0xFFFF00, 0.8, 6, 6, 2, 1, false, true}, BlurFilter{3, 3, 1}}},
  };
  // Patched: drawn (and filtered) again only around the change; Drawn: drawn whole again; Same:
  // nothing to draw. Filters that come, change or go are applied again to the kept unfiltered
  // pixels.
  enum class Outcome { Patched, Drawn, Same };
  constexpr Outcome P = Outcome::Patched, D = Outcome::Drawn, S = Outcome::Same;
  struct Change {
    const char* what;
    std::function<void(Sprite& group, std::vector<std::shared_ptr<Shape>>& kids)> apply;
    Outcome filtered, plain;  // with the group's filters, and without
    int times = 1;            // applied this many frames in a row; the last one is checked
  };
  auto extra = disc(40, 30, 6, 0xFFFFFF, 1);
  const Change changes[] = {
      {"a child fades", [](Sprite&, auto& k) { k[1]->setAlpha(0.4); }, P, P},
      {"a child moves by whole pixels", [](Sprite&, auto& k) { k[0]->setX(k[0]->x() + 3); }, P, P},
      {"a child moves by a fraction", [](Sprite&, auto& k) { k[2]->setY(k[2]->y() + 0.4); }, P, P},
      {"a child is recoloured",
       [](Sprite&, auto& k) {
         ColorTransform t;
         t.greenOffset = 120;
         k[3]->setColorTransform(t);
       },
       P, P},
      {"a child is redrawn",
       [](Sprite&, auto& k) {
         k[1]->graphics().clear();
         k[1]->graphics().beginFill(0x20A020);
         k[1]->graphics().drawRect(-4, -4, 8, 8);
       },
       P, P},
      {"two children far apart change at once",
       [](Sprite&, auto& k) {
         k[0]->setAlpha(0.5);
         k[3]->setX(k[3]->x() - 2);
       },
       P, P},
      {"overlapping children change", [](Sprite&, auto& k) { k[4]->setAlpha(0.3), k[1]->setX(k[1]->x() + 2); }, P, P},
      // Growing past its raster, the group is drawn whole, with room to grow into.
      {"a child at the edge moves out, growing the group", [](Sprite&, auto& k) { k[3]->setX(k[3]->x() + 9); }, D, D},
      {"a child at the edge moves out again, into the room", [](Sprite&, auto& k) { k[3]->setX(k[3]->x() + 9); }, P, P,
       2},
      {"a child at the edge moves in, shrinking the group", [](Sprite&, auto& k) { k[3]->setX(k[3]->x() - 12); }, P, P},
      {"a child is added", [&](Sprite& g, auto&) { g.addChild(extra); }, P, P},
      {"a child is removed", [](Sprite& g, auto& k) { g.removeChild(k[2].get()); }, P, P},
      {"children are restacked", [](Sprite& g, auto& k) { g.setChildIndex(k[0].get(), g.numChildren() - 1); }, P, P},
      // A smaller reach: the content shrinks within the raster (without filters it grows past a
      // raster that has no room).
      {"the filters change",
       [](Sprite& g, auto&) {
         g.setFilters({GlowFilter{0xFFFFFF, 0.5, 2, 3, 2, 1}});
       },
       P, D},
      {"the filters change while a child moves",
       [](Sprite& g, auto& k) {
         g.setFilters({BlurFilter{2, 2, 1}});
         k[1]->setX(k[1]->x() + 5);
       },
       P, D},
      {"the group grows, then the filters change within its room",
       [](Sprite& g, auto& k) {
         if (k[3]->x() < 100)
           k[3]->setX(k[3]->x() + 9);
         else
           g.setFilters({GlowFilter{0xFFFFFF, 0.5, 2, 3, 2, 1}});
       },
       P, P, 2},
      // A larger reach: drawn whole with room to grow, then filtered again within it.
      {"the filters change twice, growing into the room",
       [](Sprite& g, auto&) {
         auto* b = g.filters().empty() ? nullptr : std::get_if<BlurFilter>(&g.filters()[0]);
         double w = b ? b->blurX + 2 : 14;
         g.setFilters({BlurFilter{w, w, 2}});
       },
       P, P, 2},
      {"the filters go", [](Sprite& g, auto&) { g.setFilters({}); }, P, S},
  };

  for (const Filters& fc : filterCases)
    for (const Change& c : changes) {
      Runtime runtime(160, 120);
      runtime.stage().addChild(box(0, 0, 160, 120, 0x404060));
      auto group = std::make_shared<Sprite>();
      std::vector<std::shared_ptr<Shape>> kids = {
          disc(10, 12, 8, 0xFF3030, 1), disc(40, 14, 7, 0x3030FF, 0.8), box(22, 30, 30, 12, 0xF0C000),
          disc(95, 40, 6, 0xFFFFFF, 1), disc(44, 18, 9, 0x30FF30, 0.7),
      };
      for (auto& k : kids) group->addChild(k);
      group->setCacheAsBitmap(true);
      group->setFilters(fc.filters);
      group->setX(20.4);
      group->setY(30.6);
      runtime.stage().addChild(group);
      Renderer cachedR;
      cachedR.renderFrame(runtime.stage());
      cachedR.renderFrame(runtime.stage());
      for (int t = 1; t < c.times; ++t) {
        c.apply(*group, kids);
        cachedR.renderFrame(runtime.stage());
      }
      c.apply(*group, kids);
      const BitmapData& patched = cachedR.renderFrame(runtime.stage());
      const RenderStats st = cachedR.stats();
      Renderer wholeR;
      PixelDiff d = diff(patched, wholeR.renderFrame(runtime.stage()), 0);
      EXPECT_EQ(d.maxChannel, 0) << fc.what << ", " << c.what << ": first at " << d.firstX << "," << d.firstY;
      Renderer uncachedR(RenderOptions{.caching = false});
      d = diff(patched, uncachedR.renderFrame(runtime.stage()), 2);
      EXPECT_LE(d.maxChannel, 2) << fc.what << ", " << c.what << ": first at " << d.firstX << "," << d.firstY;
      const Outcome want = fc.filters.empty() ? c.plain : c.filtered;
      EXPECT_EQ(st.groupsPatched, want == P ? 1u : 0u) << fc.what << ", " << c.what;
      EXPECT_EQ(st.groupsRendered, want == D ? 1u : 0u) << fc.what << ", " << c.what;
    }
}

// A large glowing group (a level card and the ring of light behind it) whose children and glow
// change every frame is drawn, patched and filtered again in bands on helper threads: each
// frame has exactly the pixels of one thread.
TEST(CacheConsistency, LargeGroupsDrawnOnHelperThreadsGiveTheSamePixels) {
  Runtime runtime(480, 360);
  runtime.stage().addChild(box(0, 0, 480, 360, 0x302040));
  auto card = std::make_shared<Sprite>();
  auto ring = disc(0, 0, 150, 0xFFE0F0, 0.4, 0xFFFFFF, 3);
  card->addChild(ring);
  card->addChild(box(-90, -120, 180, 240, 0xC04080));
  auto lock = disc(20, 30, 25, 0xF0D020, 1);
  card->addChild(lock);
  card->setCacheAsBitmap(true);
  card->setX(240.3);
  card->setY(180.6);
  runtime.stage().addChild(card);
  RenderOptions threaded;
  threaded.threads = 3;
  RenderOptions single = threaded;
  single.threads = 0;
  Renderer threadedR(threaded), singleR(single);
  size_t patched = 0;
  for (int f = 0; f < 12; ++f) {
    ring->setAlpha(0.3 + 0.05 * f);  // the ring brightens behind the card
    lock->setX(20 + 3 * f);
    if (f >= 4 && f < 10) card->setFilters({GlowFilter{0xFFFFFF, 0.15 * (f - 3), 2.0 * (f - 3), 7.0 * (f - 3), 3, 1}});
    if (f == 10) card->setFilters({});
    PixelDiff d = diff(threadedR.renderFrame(runtime.stage()), singleR.renderFrame(runtime.stage()), 0);
    ASSERT_EQ(d.maxChannel, 0) << "frame " << f << " first at " << d.firstX << "," << d.firstY;
    patched += threadedR.stats().groupsPatched;
  }
  EXPECT_GE(patched, 6u);  // (otherwise the patches would go untested)
}

// A bitmap drawn into a little at a time (a brush's kept stroke pixels): on the stage as it is,
// scaled and filtered, or inside a blurred cached group, only around each new dab is it drawn
// again and the frame repainted, and the pixels stay those of a fresh drawing.
TEST(CacheConsistency, BitmapsDrawnIntoALittleAtATimeRepaintOnlyWhereTheyChanged) {
  enum class Where { Stage, Scaled, BlurredGroup };
  struct Case {
    const char* what;
    Where where;
    int side;  // the most a frame may repaint: a square this wide
  };
  // A 6-pixel dab, a pixel of the bitmap around it for the filtering, a device pixel for the
  // edges (and the blur's reach of 2 passes of 2 pixels).
  const Case cases[] = {
      {"on the stage", Where::Stage, 6 + 2 * 2},
      {"scaled and smoothed", Where::Scaled, 2 * (6 + 2) + 2},
      {"in a blurred cached group", Where::BlurredGroup, 6 + 2 * 2 + 2 * 4},
  };
  for (const Case& c : cases) {
    Runtime runtime(200, 150);
    runtime.stage().addChild(box(0, 0, 200, 150, 0x305070));
    auto pixels = std::make_shared<BitmapData>(80, 60, true, 0);
    pixels->fillRect({0, 0, 80, 60}, 0x40FFFFFF);
    auto picture = std::make_shared<Bitmap>(pixels, c.where == Where::Scaled);
    picture->setX(20);
    picture->setY(15);
    if (c.where == Where::Scaled) {
      picture->setScaleX(2);
      picture->setScaleY(2);
    }
    auto group = std::make_shared<Sprite>();
    if (c.where == Where::BlurredGroup) {
      group->setCacheAsBitmap(true);
      group->setFilters({BlurFilter{4, 4, 2}});
      group->addChild(picture);
      runtime.stage().addChild(group);
    } else {
      runtime.stage().addChild(picture);
    }
    Renderer cachedR;
    cachedR.renderFrame(runtime.stage());
    size_t partialFrames = 0;
    for (int f = 0; f < 8; ++f) {
      pixels->fillRect({5.0 + f * 9, 10.0 + (f % 3) * 15, 6, 6}, 0xFF00C0FFu - uint32_t(f) * 0x1500);
      const BitmapData& a = cachedR.renderFrame(runtime.stage());
      int64_t painted = cachedR.stats().paintedPixels;
      Renderer fresh;
      PixelDiff d = diff(a, fresh.renderFrame(runtime.stage()), 0);
      ASSERT_EQ(d.maxChannel, 0) << c.what << ", frame " << f << " at " << d.firstX << "," << d.firstY;
      EXPECT_LE(painted, c.side * c.side) << c.what << ", frame " << f;
      if (c.where == Where::BlurredGroup && cachedR.stats().groupsPatched == 1) ++partialFrames;
    }
    if (c.where == Where::BlurredGroup) {
      EXPECT_EQ(partialFrames, 8u) << c.what;
    }
  }
}

TEST(CacheConsistency, UnchangedFrameRepaintsNothing) {
  AnimatedScene scene;
  Renderer r;
  r.renderFrame(scene.stage);
  r.renderFrame(scene.stage);
  EXPECT_TRUE(r.damage().empty());
  EXPECT_EQ(r.stats().paintedPixels, 0);
  scene.mover->setX(scene.mover->x() + 3);
  r.renderFrame(scene.stage);
  ASSERT_FALSE(r.damage().empty());
  // Only around the moved object.
  int64_t area = 0;
  for (const IntRect& d : r.damage()) area += d.area();
  EXPECT_LT(area, 40 * 40);
}

}  // namespace
}  // namespace rt::test
