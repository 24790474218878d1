// What opaque art hides is neither rasterized nor painted, and is rasterized ahead so that it
// is ready when it shows; the pixels are always those of a full uncached repaint.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/MovieClip.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/RasterCache.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/RenderTestUtil.h"
#include "runtime/render/VectorRasterizer.h"

namespace rt::test {
namespace {

std::shared_ptr<Shape> box(double x, double y, double w, double h, uint32_t fill, double alpha = 1) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(fill, alpha);
  s->graphics().drawRect(0, 0, w, h);
  s->setX(x);
  s->setY(y);
  return s;
}

// A screen of translucent discs over a background, under a cover of two opaque halves that
// close and open like curtains.
struct CurtainScene {
  static constexpr int W = 320, H = 200;
  Runtime runtime{W, H};
  Stage& stage = runtime.stage();
  std::shared_ptr<Sprite> screen = std::make_shared<Sprite>();
  std::shared_ptr<Shape> left = box(0, 0, W / 2 + 10, H, 0xCC3366);
  std::shared_ptr<Shape> right = box(0, 0, W / 2 + 10, H, 0x993366);

  CurtainScene() {
    stage.addChild(screen);
    stage.addChild(left);
    stage.addChild(right);
  }
  // A new screen: a background and a few discs, drawn by art never rasterized before; the
  // discs may be drawn through a cached group of their own (a card kept as a bitmap).
  void buildScreen(uint32_t colour, bool discsCached = false) {
    screen->removeChildren();
    screen->addChild(box(0, 0, W, H, colour));
    auto discs = std::make_shared<Sprite>();
    discs->setCacheAsBitmap(discsCached);
    screen->addChild(discs);
    for (int i = 0; i < 6; ++i) {
      auto d = std::make_shared<Shape>();
      d->graphics().beginFill(0x2040F0 + uint32_t(i) * 0x203000, 0.6);
      d->graphics().drawCircle(0, 0, 18 + 3 * i);
      d->setX(30 + i * 48);
      d->setY(60 + (i % 3) * 40);
      discs->addChild(d);
    }
  }
  // 0: open (the halves off the stage), 1: closed (meeting in the middle).
  void close(double amount) {
    left->setX(-(W / 2 + 10) * (1 - amount));
    right->setX(W / 2 - 10 + (W / 2 + 10) * (1 - amount));
  }
};

RenderOptions cachedOptions(int threads) {
  RenderOptions o;
  o.threads = threads;
  o.aheadMs = 1e9;  // a budget that always suffices: what is rasterized ahead does not depend on timing
  return o;
}

void expectSamePixels(Renderer& cached, Renderer& uncached, Stage& stage, const char* when) {
  PixelDiff d = diff(cached.renderFrame(stage), uncached.renderFrame(stage), 2);
  ASSERT_LE(d.maxChannel, 2) << when << " at " << d.firstX << "," << d.firstY;
}

class Occlusion : public ::testing::TestWithParam<int> {};

// A screen built while the curtains are closed is not rasterized at once but ahead, while it is
// hidden, art in cached groups too; when the curtains open it shows from those rasters. Every
// frame matches a full repaint.
TEST_P(Occlusion, ScreenBuiltUnderACoverIsRasterizedAheadAndShowsRight) {
  for (bool discsCached : {false, true}) {
    SCOPED_TRACE(discsCached ? "discs in a cached group" : "discs on the screen");
    CurtainScene scene;
    Renderer cachedR(cachedOptions(GetParam())), uncachedR(RenderOptions{.caching = false});
    scene.buildScreen(0xFFEEDD, discsCached);
    for (int f = 0; f <= 8; ++f) {  // the curtains close over the first screen
      scene.close(f / 8.0);
      expectSamePixels(cachedR, uncachedR, scene.stage, "closing");
    }
    EXPECT_GT(cachedR.stats().occludedJobs, 0u);

    scene.buildScreen(0xDDEEFF, discsCached);  // the screen changes under the cover
    expectSamePixels(cachedR, uncachedR, scene.stage, "screen changed");
    EXPECT_EQ(cachedR.stats().rasterized, 0u) << "nothing of the new screen shows";
    EXPECT_EQ(cachedR.stats().aheadPieces, 7u) << "its background and six discs";

    size_t rasterizedWhileOpening = 0;
    for (int f = 8; f >= 0; --f) {
      scene.close(f / 8.0);
      expectSamePixels(cachedR, uncachedR, scene.stage, "opening");
      rasterizedWhileOpening += cachedR.stats().rasterized;
    }
    EXPECT_EQ(rasterizedWhileOpening, 0u) << "the curtains and the screen were all ready";
  }
}

// Without a budget for it, hidden art waits until it shows, and is rasterized then.
TEST_P(Occlusion, WithoutABudgetHiddenArtIsRasterizedWhenItShows) {
  CurtainScene scene;
  RenderOptions o = cachedOptions(GetParam());
  o.aheadMs = 0;
  Renderer cachedR(o), uncachedR(RenderOptions{.caching = false});
  scene.close(1);
  expectSamePixels(cachedR, uncachedR, scene.stage, "closed");
  scene.buildScreen(0xDDEEFF);
  expectSamePixels(cachedR, uncachedR, scene.stage, "screen changed");
  EXPECT_EQ(cachedR.stats().rasterized + cachedR.stats().aheadPieces, 0u);
  scene.close(0);
  expectSamePixels(cachedR, uncachedR, scene.stage, "open");
  EXPECT_EQ(cachedR.stats().rasterized, 7u);
}

// With a small budget a large hidden raster is made a band at a time over the frames under the
// cover; shown half made, it is finished then. Whatever the timing, every frame is right.
TEST_P(Occlusion, LargeHiddenArtIsMadeABandAtATime) {
  for (int revealAfter : {2, 120}) {
    CurtainScene scene;
    RenderOptions o = cachedOptions(GetParam());
    o.aheadMs = 0.5;
    Renderer cachedR(o), uncachedR(RenderOptions{.caching = false});
    scene.close(1);
    expectSamePixels(cachedR, uncachedR, scene.stage, "closed");
    scene.buildScreen(0xDDEEFF);
    auto bee = std::make_shared<Shape>();  // something moves under the cover, frame after frame
    bee->graphics().beginFill(0x000000);
    bee->graphics().drawCircle(0, 0, 6);
    scene.screen->addChild(bee);
    for (int f = 0; f < revealAfter; ++f) {
      bee->setX(20 + (f * 13) % 280);
      bee->setY(20 + (f * 7) % 160);
      expectSamePixels(cachedR, uncachedR, scene.stage, "covered");
    }
    // How much is made by then depends on the machine's speed; that the frame is right does not.
    scene.close(0);
    expectSamePixels(cachedR, uncachedR, scene.stage, "open");
    scene.close(0.5);
    expectSamePixels(cachedR, uncachedR, scene.stage, "half closed again");
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, Occlusion, ::testing::Values(0, 2),
                         [](const auto& p) { return p.param ? "Helpers" : "MainThread"; });

// Covers that do not hide what is under them leave it painted: a translucent one, one seen at
// half alpha, one with a hole, and art under an erase. Frames always match a full repaint.
TEST(Occlusion, OnlyFullyOpaqueCoversHide) {
  struct Case {
    const char* what;
    double fillAlpha;
    double objectAlpha;
    bool hole;
  };
  const Case cases[] = {
      {"translucent fill", 0.99, 1, false},
      {"object at half alpha", 1, 0.5, false},
      {"a hole in the cover", 1, 1, true},
  };
  for (const Case& c : cases) {
    Runtime runtime(256, 192);
    auto under = box(20, 20, 200, 150, 0x22AA44, 0.8);
    runtime.stage().addChild(under);
    auto cover = std::make_shared<Shape>();
    cover->graphics().beginFill(0x3344CC, c.fillAlpha, FillRule::EvenOdd);
    cover->graphics().drawRect(0, 0, 256, 192);
    if (c.hole) cover->graphics().drawRect(100, 80, 20, 20);
    cover->graphics().endFill();
    cover->setAlpha(c.objectAlpha);
    runtime.stage().addChild(cover);
    Renderer cachedR(cachedOptions(0)), uncachedR(RenderOptions{.caching = false});
    for (int f = 0; f < 4; ++f) {
      under->setX(20 + f);  // what is under changes every frame
      expectSamePixels(cachedR, uncachedR, runtime.stage(), c.what);
    }
    if (!c.hole) {
      EXPECT_EQ(cachedR.stats().occludedJobs, 0u) << c.what;
    }
  }
}

// A cover of two halves hides the middle only together. Where nothing is ready yet, the large
// pieces on top are rasterized first, so that what they hide waits; moving art on top stays
// painted.
TEST(Occlusion, HalvesTogetherHideAndArtAboveStillShows) {
  CurtainScene scene;
  auto bee = std::make_shared<Shape>();
  bee->graphics().beginFill(0xFFDD00, 0.7);
  bee->graphics().drawCircle(0, 0, 12);
  scene.stage.addChild(bee);
  scene.buildScreen(0xFFEEDD);
  scene.close(1);
  Renderer cachedR(cachedOptions(0)), uncachedR(RenderOptions{.caching = false});
  expectSamePixels(cachedR, uncachedR, scene.stage, "first frame");
  EXPECT_EQ(cachedR.stats().rasterized, 3u) << "the halves and the bee";
  EXPECT_EQ(cachedR.stats().aheadPieces, 7u) << "the screen under them";
  for (int f = 0; f < 6; ++f) {
    bee->setX(40 + f * 50.3);
    bee->setY(100 + f * 7.1);
    expectSamePixels(cachedR, uncachedR, scene.stage, "bee over the closed cover");
  }
  cachedR.invalidateAll();
  expectSamePixels(cachedR, uncachedR, scene.stage, "whole frame");
  EXPECT_GT(cachedR.stats().occludedJobs, 0u);
}

// A cover that sways a little is drawn resampled from a kept raster; it still hides what lies
// under its opaque middle, and what sticks out beside it still shows.
TEST(Occlusion, ASwayingResampledCoverStillHides) {
  Runtime runtime(200, 150);
  runtime.stage().addChild(box(0, 0, 200, 150, 0xFFFFFF));
  auto under = std::make_shared<Shape>();
  under->graphics().beginFill(0x000000);
  under->graphics().drawCircle(0, 0, 10);
  runtime.stage().addChild(under);
  auto cover = std::make_shared<Shape>();
  cover->graphics().beginFill(0xCC6699);
  cover->graphics().drawRect(-70, -50, 140, 100);
  cover->setX(100);
  cover->setY(75);
  runtime.stage().addChild(cover);
  Renderer cachedR(cachedOptions(0)), uncachedR(RenderOptions{.caching = false});
  size_t resampled = 0, occluded = 0;
  for (int f = 0; f < 48; ++f) {
    double phase = std::sin(f * 2 * 3.14159265358979323846 / 16);
    cover->setRotation(2.4 * phase);
    // Round and round just outside the cover's corners and edges, then across it.
    double a = f * 2 * 3.14159265358979323846 / 12;
    double r = f < 36 ? 1.0 : 0.4;
    under->setX(100 + r * 78 * std::cos(a));
    under->setY(75 + r * 58 * std::sin(a));
    PixelDiff d = diff(cachedR.renderFrame(runtime.stage()), uncachedR.renderFrame(runtime.stage()), 2);
    ASSERT_LE(d.maxChannel, 64) << "frame " << f << " at " << d.firstX << "," << d.firstY;
    ASSERT_LE(d.overOne, 2 * 500) << "frame " << f;  // along the cover's edges only
    if (cachedR.stats().resampled > 0) {
      resampled++;
      occluded += cachedR.stats().occludedJobs > 0;
    }
  }
  EXPECT_GT(resampled, 10u);
  EXPECT_EQ(occluded, resampled);
}

// Opaque art that grows every frame has no raster and is drawn straight. Cut into several tiles
// by covers over parts of it, art of many paths is drawn once a frame for all of them; art of
// one path is walked again by each tile, which costs less than compositing it. Each frame
// matches a full repaint, on the main thread and in bands on helper threads.
TEST_P(Occlusion, ArtDrawnStraightInSeveralTilesIsDrawnOnce) {
  struct Case {
    const char* what;
    int paths;
    IntRect covers[2];
    bool once;
  };
  const Case cases[] = {
      {"one rectangle", 6, {}, false},
      {"six paths in several tiles", 6, {{60, 0, 140, 140}, {200, 120, 120, 80}}, true},
      {"one path in several tiles", 1, {{60, 0, 140, 140}, {200, 120, 120, 80}}, false},
  };
  for (const Case& c : cases) {
    Runtime runtime(320, 200);
    runtime.stage().addChild(box(0, 0, 320, 200, 0xFFFFFF));
    auto heart = std::make_shared<Shape>();  // paths one inside the other
    Graphics& g = heart->graphics();
    for (int k = 0; k < c.paths; ++k) {
      double s = 1 - 0.15 * k;
      g.beginFill(0xD02050 + uint32_t(k) * 0x001810);
      g.moveTo(0, -40 * s);
      g.curveTo(60 * s, -110 * s, 150 * s, -30 * s);
      g.curveTo(60 * s, 80 * s, 0, 90 * s);
      g.curveTo(-60 * s, 80 * s, -150 * s, -30 * s);
      g.curveTo(-60 * s, -110 * s, 0, -40 * s);
      g.endFill();
    }
    heart->setX(160.3);
    heart->setY(95.6);
    runtime.stage().addChild(heart);
    for (const IntRect& r : c.covers)
      if (!r.empty()) runtime.stage().addChild(box(r.x, r.y, r.w, r.h, 0x3060A0));
    Renderer cachedR(cachedOptions(GetParam())), uncachedR(RenderOptions{.caching = false});
    size_t once = 0;
    for (int f = 0; f < 8; ++f) {
      heart->setScaleX(0.5 + 0.1 * f);  // too fast for a kept raster to stand in
      heart->setScaleY(0.5 + 0.09 * f);
      expectSamePixels(cachedR, uncachedR, runtime.stage(), c.what);
      if (f >= 4) once += cachedR.stats().drawnOnce;
    }
    EXPECT_EQ(once, c.once ? 4u : 0u) << c.what;
  }
}

// Art drawn once for several tiles is known for that pass alone. The next pass, a group whose
// straight art stands where that piece stood in the list (a heart that has just got a glow,
// before the one drawn once) is drawn from its own paths, not from the other's pixels.
TEST(Occlusion, ArtDrawnOnceIsNotTakenForArtOfTheNextPass) {
  // cairo's edge pixels of art drawn once and composited round apart from a direct drawing's
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "tiles are made with AGG only";
  Runtime runtime(320, 200);
  runtime.stage().addChild(box(0, 0, 320, 200, 0xFFFFFF));
  auto heart = [](uint32_t colour, double x, double y) {
    auto h = std::make_shared<Shape>();
    for (int k = 0; k < 6; ++k) {
      double s = 1 - 0.15 * k;
      Graphics& g = h->graphics();
      g.beginFill(colour + uint32_t(k) * 0x001810);
      g.moveTo(0, -40 * s);
      g.curveTo(60 * s, -110 * s, 150 * s, -30 * s);
      g.curveTo(60 * s, 80 * s, 0, 90 * s);
      g.curveTo(-60 * s, 80 * s, -150 * s, -30 * s);
      g.curveTo(-60 * s, -110 * s, 0, -40 * s);
      g.endFill();
    }
    h->setX(x);
    h->setY(y);
    return h;
  };
  auto small = heart(0x20A050, 60.5, 50.5), large = heart(0xD02050, 160.3, 95.6);
  runtime.stage().addChild(small);
  runtime.stage().addChild(large);
  runtime.stage().addChild(box(60, 0, 140, 140, 0x3060A0));
  runtime.stage().addChild(box(200, 120, 120, 80, 0x3060A0));
  Renderer cachedR(cachedOptions(0)), uncachedR(RenderOptions{.caching = false});
  size_t once = 0;
  for (int f = 0; f < 8; ++f) {
    for (auto& h : {small, large}) {  // too fast for a kept raster to stand in
      h->setScaleX(0.5 + 0.1 * f);
      h->setScaleY(0.5 + 0.09 * f);
    }
    if (f == 6) small->setFilters({GlowFilter{0x000000, 1, 4, 4, 1, 1}});
    expectSamePixels(cachedR, uncachedR, runtime.stage(), f == 6 ? "glow added" : "scaling");
    if (f < 6) once += cachedR.stats().drawnOnce;
  }
  EXPECT_GT(once, 0u) << "the large heart is drawn once for several tiles";
}

// A cover that zooms and turns over the whole stage (an iris closing and opening) changes too
// fast for a kept raster and is drawn straight. Over a screen that is all made it is drawn in
// the tiles that need it; over one that is not, it is drawn once a frame and its opaque part
// hides what lies under it: that screen is not rasterized while the cover is over the stage,
// and as it shrinks away the screen is made where it shows. Every frame matches a full repaint.
TEST_P(Occlusion, AZoomingCoverDrawnStraightStillHides) {
  constexpr int W = 640, H = 480;
  Runtime runtime(W, H);
  auto screen = std::make_shared<Sprite>();
  runtime.stage().addChild(screen);
  auto buildScreen = [&](uint32_t colour) {
    screen->removeChildren();
    screen->addChild(box(0, 0, W, H, colour));
    for (int i = 0; i < 6; ++i) {
      auto d = std::make_shared<Shape>();
      d->graphics().beginFill(0x2040F0 + uint32_t(i) * 0x203000, 0.6);
      d->graphics().drawCircle(0, 0, 30 + 5 * i);
      d->setX(60 + i * 100);
      d->setY(120 + (i % 3) * 120);
      screen->addChild(d);
    }
  };
  auto cover = std::make_shared<Shape>();
  cover->graphics().beginFill(0xCC3366);
  cover->graphics().drawCircle(0, 0, 100);
  cover->graphics().beginFill(0xFFFFFF, 0.5);  // a highlight: the cover is not one colour
  cover->graphics().drawCircle(-30, -30, 20);
  cover->setX(W / 2.0 + 0.3);
  cover->setY(H / 2.0 + 0.6);
  runtime.stage().addChild(cover);
  RenderOptions o = cachedOptions(GetParam());
  o.aheadMs = 0;  // nothing is made ahead: what is rasterized is what shows
  Renderer cachedR(o), uncachedR(RenderOptions{.caching = false});
  buildScreen(0xFFEEDD);
  cover->setVisible(false);
  expectSamePixels(cachedR, uncachedR, runtime.stage(), "the first screen, made");
  cover->setVisible(true);
  double scale = 4.2;  // a radius of 420: past the stage's corners
  for (int f = 0; f < 5; ++f, scale *= 1.12) {
    cover->setScaleX(scale);
    cover->setScaleY(scale);
    cover->setRotation(7 * f);
    if (f == 3) buildScreen(0xDDEEFF);  // the screen changes under the zooming cover
    expectSamePixels(cachedR, uncachedR, runtime.stage(), "covering");
    if (f == 2) {
      EXPECT_EQ(cachedR.stats().drawnOnce, 0u) << "over the first screen, all made";
    }
    if (f >= 3) {
      EXPECT_EQ(cachedR.stats().drawnOnce, 1u) << "frame " << f << ": the cover, drawn straight";
      EXPECT_EQ(cachedR.stats().rasterized, 0u) << "frame " << f << ": nothing under the cover shows";
      EXPECT_GT(cachedR.stats().occludedJobs, 0u) << "frame " << f;
    }
  }
  size_t rasterized = 0;
  for (int f = 0; scale > 0.3; ++f, scale /= 1.25) {
    cover->setScaleX(scale);
    cover->setScaleY(scale);
    cover->setRotation(7 * f);
    expectSamePixels(cachedR, uncachedR, runtime.stage(), "opening");
    rasterized += cachedR.stats().rasterized;
  }
  EXPECT_GE(rasterized, 7u) << "the new screen's background and discs, once each as they show";
}

// Large art that moves across the stage (a transition's cover, sweeping fast or easing in
// slowly) is drawn on whole pixels from one raster of all of it while it moves: rasterized once,
// however far it goes. When it stands still it stays there while its exact raster is made ahead,
// then it is drawn exactly where it is. Small art keeps its sub-pixel place. Moving, cached
// frames match an uncached renderer that saw the same motion.
TEST(Sweeping, LargeMovingArtSitsOnWholePixelsAndIsRasterizedOnce) {
  struct Case {
    const char* what;
    double w, h, step;
    bool sweeps;
  };
  const Case cases[] = {
      {"large and fast", 300, 240, 23, true},
      {"large and slow", 300, 240, 1.5, true},
      {"large and crawling", 300, 240, 0.4, true},
      {"small and fast", 100, 80, 23, false},
  };
  for (const Case& c : cases) {
    Runtime runtime(320, 240);
    runtime.stage().addChild(box(0, 0, 320, 240, 0xEEEEEE));
    auto wave = std::make_shared<Shape>();
    wave->graphics().beginFill(0x3366FF, 0.9);
    wave->graphics().drawEllipse(0, 0, c.w, c.h);
    runtime.stage().addChild(wave);
    Renderer cachedR(cachedOptions(0)), uncachedR(RenderOptions{.caching = false});
    size_t rasterizedLater = 0;
    for (int f = 0; f < 12; ++f) {
      wave->setX(320 - f * c.step + 0.25);
      expectSamePixels(cachedR, uncachedR, runtime.stage(), c.what);
      if (f >= 3) rasterizedLater += cachedR.stats().rasterized;
    }
    // Placed there without a history, the art sits at its own sub-pixel place.
    Renderer fresh(RenderOptions{.caching = false});
    PixelDiff d = diff(fresh.renderFrame(runtime.stage()), *uncachedR.framebuffer(), 0);
    if (c.sweeps) {
      EXPECT_EQ(rasterizedLater, 0u) << c.what;
      EXPECT_GT(d.maxChannel, 2) << c.what << ": drawn on a whole pixel";
    } else {
      EXPECT_EQ(d.maxChannel, 0) << c.what << ": drawn where it is";
    }
    // It stands still: large art a frame later, from its raster made ahead, exactly where it is.
    if (c.sweeps) {
      cachedR.renderFrame(runtime.stage());
      EXPECT_EQ(cachedR.stats().paintedPixels, 0) << c.what << ": still on its whole pixel";
      EXPECT_EQ(cachedR.stats().rasterized, 0u) << c.what;
      EXPECT_EQ(cachedR.stats().aheadPieces, 1u) << c.what;
    }
    expectSamePixels(cachedR, uncachedR, runtime.stage(), c.what);
    EXPECT_LE(cachedR.stats().rasterized, c.sweeps ? 0u : 1u) << c.what;
    EXPECT_EQ(diff(fresh.renderFrame(runtime.stage()), *uncachedR.framebuffer(), 0).maxChannel, 0) << c.what;
  }
}

// Large art first seen mostly past one edge of the stage (a cover about to sweep in) enters on a
// whole pixel and keeps the raster it entered with as it sweeps in; past more than one edge (a
// large backdrop, a zoom), or showing only a sliver, it is drawn where it is at once.
TEST(Sweeping, ArtFirstSeenPastOneEdgeEntersOnAWholePixel) {
  struct Case {
    const char* what;
    double x, y, h;
    bool snaps;
  };
  const Case cases[] = {{"past the left edge", -250.3, 0, 240, true},
                        {"past the left, top and bottom edges", -250.3, -180.3, 600, false},
                        {"a sliver past the left edge", -270.3, 0, 240, false}};
  for (const Case& c : cases) {
    Runtime runtime(320, 240);
    runtime.stage().addChild(box(0, 0, 320, 240, 0xEEEEEE));
    auto cover = box(c.x, c.y, 300, c.h, 0x3366FF);
    runtime.stage().addChild(cover);
    RenderOptions o = cachedOptions(0);
    o.aheadMs = 0;
    Renderer cachedR(o), exact(RenderOptions{.caching = false});
    const BitmapData& first = cachedR.renderFrame(runtime.stage());
    PixelDiff d = diff(first, exact.renderFrame(runtime.stage()), 0);
    if (c.snaps) {
      EXPECT_GT(d.maxChannel, 2) << c.what << ": on a whole pixel";
    } else {
      EXPECT_EQ(d.maxChannel, 0) << c.what << ": where it is";
    }
    size_t later = 0;
    for (int f = 1; f <= 5; ++f) {
      cover->setX(c.x + f * 23.5);
      cachedR.renderFrame(runtime.stage());
      later += cachedR.stats().rasterized;
    }
    if (c.snaps) {
      EXPECT_EQ(later, 0u) << c.what << ": the raster it entered with serves";
    }
  }
}

RenderOptions noAheadBudget() {
  RenderOptions o;
  o.aheadMs = 0;
  return o;
}

// A cover sweeping left at a sub-pixel place for a few frames, each matching a full repaint.
void sweepLeft(Renderer& cached, Renderer& uncached, Stage& stage, DisplayObject& cover) {
  for (int f = 0; f < 6; ++f) {
    cover.setX(40 - f * 1.5 + 0.25);
    expectSamePixels(cached, uncached, stage, "moving");
  }
}

// Without a budget for working ahead, a cover that stopped still gets its exact raster, a few
// rows a frame, shown on its whole pixel (nothing repainted) until then; one that moves on before
// that keeps the raster it moves with.
TEST(Sweeping, AStoppedCoverIsMadeExactAFewRowsAFrame) {
  for (bool movesOn : {false, true}) {
    Runtime runtime(320, 240);
    runtime.stage().addChild(box(0, 0, 320, 240, 0xEEEEEE));
    auto cover = box(0, 0, 300, 240, 0x3366FF);
    runtime.stage().addChild(cover);
    Renderer cachedR(noAheadBudget()), uncachedR(RenderOptions{.caching = false});
    sweepLeft(cachedR, uncachedR, runtime.stage(), *cover);
    SCOPED_TRACE(movesOn ? "moves on before it is exact" : "stays");
    int settledAt = -1;
    for (int f = 0; f < 60 && settledAt < 0; ++f) {
      if (movesOn && f == 3) cover->setX(cover->x() - 2.5);
      const BitmapData& shown = cachedR.renderFrame(runtime.stage());
      const BitmapData& exact = uncachedR.renderFrame(runtime.stage());
      const RenderStats& s = cachedR.stats();
      ASSERT_EQ(s.rasterized, 0u) << "frame " << f;
      if (s.paintedPixels > 0 && !(movesOn && f == 3)) {
        settledAt = f;
        PixelDiff d = diff(shown, exact, 2);
        EXPECT_LE(d.maxChannel, 2) << "settled at " << d.firstX << "," << d.firstY;
      }
    }
    // The cover's raster is 242 rows high: at 8 rows a frame it is ready in about 31 frames.
    if (movesOn) {
      EXPECT_GT(settledAt, 3) << "it settles where it stopped the second time";
    } else {
      EXPECT_GT(settledAt, 20);
    }
    EXPECT_GE(settledAt, 0) << "it never became exact";
    EXPECT_LT(settledAt, 45);
  }
}

// A cover that stopped and is handed over to another object showing the same art (the next half
// of a transition) before its exact raster is done: the new one finishes that raster.
TEST(Sweeping, AStoppedCoverHandedOverFinishesTheRasterBegun) {
  Runtime runtime(320, 240);
  runtime.stage().addChild(box(0, 0, 320, 240, 0xEEEEEE));
  auto art = std::make_shared<Graphics>();
  art->beginFill(0x3366FF);
  art->drawRect(0, 0, 300, 240);
  auto closing = std::make_shared<Shape>();
  closing->setSharedGraphics(art);
  runtime.stage().addChild(closing);
  Renderer cachedR(noAheadBudget()), uncachedR(RenderOptions{.caching = false});
  sweepLeft(cachedR, uncachedR, runtime.stage(), *closing);
  for (int f = 0; f < 3; ++f) cachedR.renderFrame(runtime.stage());  // its exact raster is begun
  size_t bytes = cachedR.stats().cacheBytes;
  auto opening = std::make_shared<Shape>();
  opening->setSharedGraphics(art);
  opening->setX(closing->x());
  runtime.stage().removeChild(closing.get());
  closing.reset();
  runtime.stage().addChild(opening);
  expectSamePixels(cachedR, uncachedR, runtime.stage(), "handed over");
  EXPECT_EQ(cachedR.stats().rasterized, 1u) << "the rest of the raster begun";
  EXPECT_EQ(cachedR.stats().cacheBytes, bytes) << "no second raster";
}

// A large cover sweeping in from the side (a wave of bubbles): an opaque body under many small
// items, much larger than the stage.
std::shared_ptr<Shape> bigWave() {
  auto wave = std::make_shared<Shape>();
  Graphics& g = wave->graphics();
  g.beginFill(0x2050C0);
  g.drawRect(0, 0, 900, 600);
  g.endFill();
  for (int i = 0; i < 40; ++i) {
    g.beginFill(0x60A0F0 + uint32_t(i % 5) * 0x0A0A00, 0.7);
    g.drawCircle(20 + (i % 10) * 88, 30 + (i / 10) * 150, 14 + (i % 4) * 5);
    g.endFill();
  }
  return wave;
}

// A large raster of which little shows is made in tiles: those that show at once, the others
// as they come into view (or ahead, when a frame has time left), never one twice. The wave
// hides what lies under its opaque tiles as it sweeps in, and every frame matches a full
// repaint, also when the art changes while its raster is half made.
TEST(Parts, ALargeRasterOfWhichLittleShowsIsMadeInTilesAsTheyShow) {
  struct Case {
    const char* what;
    double aheadMs;
    int changeAt;  // frame at which the art changes (-1: never)
    RasterBackend backend;
  };
  const Case cases[] = {
      {"no time ahead", 0, -1, RasterBackend::Agg},
      {"time ahead", 1e9, -1, RasterBackend::Agg},
      {"changed half made", 0, 4, RasterBackend::Agg},
      {"cairo, whole", 0, -1, RasterBackend::Cairo},
  };
  // What shows of it in a frame meets at most two columns of three tiles (a 40-pixel step, the
  // stage's 200 rows); made whole, its raster is far more.
  const int64_t T = RasterCache::PART_TILE, SHOWING = 2 * T * 3 * T, WHOLE = 300000;
  for (const Case& c : cases) {
    if (c.backend == RasterBackend::Agg && !VectorRasterizer::aggAvailable()) continue;
    Runtime runtime(320, 200);
    auto under = std::make_shared<Sprite>();
    runtime.stage().addChild(under);
    under->addChild(box(0, 0, 320, 200, 0xFFEEDD));
    auto wave = bigWave();
    runtime.stage().addChild(wave);
    RenderOptions o = cachedOptions(0);
    o.aheadMs = c.aheadMs;
    o.backend = c.backend;
    RenderOptions u{.caching = false};
    u.backend = c.backend;
    Renderer cachedR(o), uncachedR(u);
    std::vector<int64_t> pixels;
    size_t hiddenRasterized = 0;
    for (int f = 0; f < 14; ++f) {
      wave->setX(330 - f * 40);
      wave->setY(-150);
      if (f == c.changeAt) {
        wave->graphics().beginFill(0xFF2020);
        wave->graphics().drawRect(30, 160, 300, 40);  // across tiles made and not made yet
        wave->graphics().endFill();
      }
      expectSamePixels(cachedR, uncachedR, runtime.stage(), c.what);
      pixels.push_back(cachedR.stats().rasterizedPixels);
      if (f >= 5) {
        // Something changes under the wave, inside its tiles drawn so far: hidden, it is not
        // rasterized.
        under->addChild(box(wave->x() + 140, 60, 30, 30, 0x000000 + uint32_t(f)));
        expectSamePixels(cachedR, uncachedR, runtime.stage(), c.what);
        hiddenRasterized += cachedR.stats().rasterized;
      }
    }
    EXPECT_EQ(hiddenRasterized, 0u) << c.what << ": what it covers is hidden";
    const int64_t firstSweep = pixels[1];  // the first frame it moves: its raster of all of it
    if (c.backend == RasterBackend::Cairo) {
      EXPECT_GT(firstSweep, WHOLE) << c.what << ": made whole";
      continue;
    }
    if (c.aheadMs > 0) {
      EXPECT_GT(firstSweep, WHOLE) << c.what << ": the rest made in the same frame";
      continue;
    }
    int64_t all = 0;
    for (size_t f = 1; f < pixels.size(); ++f) {
      EXPECT_LE(pixels[f], SHOWING) << c.what << ": frame " << f << " makes only what shows";
      all += pixels[f];
    }
    EXPECT_GE(all, 6 * T * T) << c.what << ": the tiles that came into view (three columns of two)";
  }
}

// A raster made in parts hides, to the pixel, as much as the whole raster would: its tiles are
// a grid that need not meet the edge of its opaque body (here a translucent strip to its left
// makes the first column of tiles not fully opaque), yet what lies under the opaque pixels of
// that column is hidden too.
TEST(Parts, ARasterMadeInPartsHidesWhatItsOpaquePixelsCoverNotOnlyWholeTiles) {
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "tiles are made with AGG only";
  Runtime runtime(320, 200);
  auto under = std::make_shared<Sprite>();
  runtime.stage().addChild(under);
  under->addChild(box(0, 0, 320, 200, 0xFFEEDD));
  auto cover = std::make_shared<Shape>();
  cover->graphics().beginFill(0x808080, 0.5);
  cover->graphics().drawRect(-40, 0, 40, 600);
  cover->graphics().beginFill(0x2050C0);
  cover->graphics().drawRect(0, 0, 900, 600);
  cover->graphics().endFill();
  cover->setY(-150);
  runtime.stage().addChild(cover);
  RenderOptions o = cachedOptions(0);
  o.aheadMs = 0;
  RenderOptions u{.caching = false};
  Renderer cachedR(o), uncachedR(u);
  int64_t pixels = 0;
  for (int x = 140; x >= -20; x -= 40) {  // it sweeps in; at last its opaque body covers the stage from -20 on
    cover->setX(x);
    expectSamePixels(cachedR, uncachedR, runtime.stage(), "sweeping in");
    if (x < 140) pixels += cachedR.stats().rasterizedPixels;
  }
  ASSERT_LT(pixels, 940 * 600 / 2) << "made in parts";
  for (int x : {4, 60, 200}) {  // under the first column of tiles, and under whole tiles
    under->addChild(box(x, 80, 30, 30, 0x112233));
    expectSamePixels(cachedR, uncachedR, runtime.stage(), "changed under it");
    EXPECT_EQ(cachedR.stats().rasterized, 0u) << "what it covers at x " << x << " is hidden";
  }
}

// A large piece that appears under an opaque cover that leaves only strips of it showing (a
// screen built under a transition's curtains, which do not quite reach the stage's edges) is
// made in the tiles of those strips, each of them painted right; a cover that takes the first
// one's place, rasterized in the same frame, still hides the rest of it.
TEST(Parts, APieceUnderACoverIsMadeOnlyWhereItShows) {
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "tiles are made with AGG only";
  const int64_t T = RasterCache::PART_TILE;
  struct Case {
    const char* what;
    double x, w;   // the cover's
    int columns;   // of tiles that meet what shows
    double alpha;  // the piece's
  };
  const Case cases[] = {{"a strip on the right", 0, 600, 2, 1},
                        {"strips on both sides", 40, 560, 3, 1},
                        {"strips on both sides, translucent", 40, 560, 3, 0.8}};
  for (const Case& c : cases) {
    Runtime runtime(640, 480);
    Stage& stage = runtime.stage();
    auto cover = box(c.x, 0, c.w, 480, 0x993366);
    stage.addChild(cover);
    RenderOptions o = cachedOptions(0);
    o.aheadMs = 0;
    Renderer cachedR(o), uncachedR(RenderOptions{.caching = false});
    expectSamePixels(cachedR, uncachedR, stage, c.what);
    auto screen = bigWave();
    screen->setAlpha(c.alpha);
    stage.addChildAt(screen, 0);
    expectSamePixels(cachedR, uncachedR, stage, c.what);
    EXPECT_LE(cachedR.stats().rasterizedPixels, c.columns * T * 4 * T) << c.what << ": only the tiles that show";
    stage.removeChild(cover.get());
    auto next = box(c.x, 0, c.w, 480, 0x663399);
    stage.addChild(next);
    expectSamePixels(cachedR, uncachedR, stage, c.what);
    EXPECT_LE(cachedR.stats().rasterizedPixels, int64_t(c.w + 2) * 482) << c.what << ": the new cover alone";
    stage.removeChild(next.get());
    expectSamePixels(cachedR, uncachedR, stage, c.what);
  }
}

// A large piece begun ahead a band at a time under a cover, which then opens on a strip of it
// (a screen the curtains begin to uncover), goes on in the tiles of what shows instead of
// having all its other rows made in that frame; every frame is right.
TEST(Parts, APieceBegunUnderACoverGoesOnInTilesWhereItShows) {
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "tiles are made with AGG only";
  const int64_t T = RasterCache::PART_TILE;
  Runtime runtime(640, 480);
  Stage& stage = runtime.stage();
  auto cover = box(0, 0, 640, 480, 0x993366);
  stage.addChild(cover);
  RenderOptions o = cachedOptions(0);
  o.aheadMs = 1.5;  // a band or a few a frame (however fast the machine, the bound below holds)
  Renderer cachedR(o), uncachedR(RenderOptions{.caching = false});
  expectSamePixels(cachedR, uncachedR, stage, "closed");
  stage.addChildAt(bigWave(), 0);
  expectSamePixels(cachedR, uncachedR, stage, "made under the cover");
  cover->setX(-40);  // (on a whole pixel: its raster serves)
  expectSamePixels(cachedR, uncachedR, stage, "a strip shows");
  EXPECT_LE(cachedR.stats().rasterizedPixels, 2 * T * 4 * T) << "only the tiles that show";
  stage.removeChild(cover.get());
  expectSamePixels(cachedR, uncachedR, stage, "open");
}

// A library made in code whose clips have plain looks, as a loaded movie's have.
class LookLibrary : public SymbolLibrary {
 public:
  std::map<std::string, std::shared_ptr<Graphics>> shapes;
  std::map<std::string, std::shared_ptr<ClipDefinition>> clips;

  std::shared_ptr<DisplayObject> instantiate(const std::string& symbol) override {
    if (auto it = shapes.find(symbol); it != shapes.end()) {
      auto s = std::make_shared<Shape>();
      s->setSharedGraphics(it->second);
      return s;
    }
    auto it = clips.find(symbol);
    if (it == clips.end()) return nullptr;
    ClipConstruction scope(it->second, this);
    return std::make_shared<MovieClip>();
  }
  std::shared_ptr<DisplayObject> instantiateLook(const std::string& symbol, int played, int depth) override {
    if (shapes.count(symbol)) return instantiate(symbol);
    auto it = clips.find(symbol);
    return it == clips.end() ? nullptr : MovieClip::lookOf(*it->second, 1, 1, played, *this, depth);
  }
  static TimelineSpan& place(ClipDefinition& def, const std::string& symbol, int first, int last, Matrix m = {}) {
    TimelineSpan s;
    s.symbol = symbol;
    s.name = symbol + std::to_string(def.spans.size());
    s.firstFrame = first;
    s.lastFrame = last;
    s.depth = int(def.spans.size());
    s.state.matrix = m;
    def.spans.push_back(s);
    return def.spans.back();
  }
};

// A clip waiting on its first frame (a preloader's document) whose second frame shows a field of
// many paths and a card with a flower twice, one turned and one tinted; the clip stands scaled,
// tinted and off whole pixels, as a scaled game does.
struct LookScene {
  static constexpr int W = 320, H = 200;
  Runtime runtime{W, H};
  Stage& stage = runtime.stage();
  LookLibrary lib;
  std::shared_ptr<Sprite> holder = std::make_shared<Sprite>();
  std::shared_ptr<MovieClip> root;

  LookScene() {
    auto field = std::make_shared<Graphics>();
    field->beginFill(0xE0F0D0);
    field->drawRect(0, 0, 240, 150);
    for (int i = 0; i < 40; ++i) {
      field->beginFill(0x208040 + uint32_t(i) * 0x040301, 0.7);
      field->drawCircle(12 + (i * 37) % 220, 10 + (i * 23) % 130, 6 + i % 9);
    }
    lib.shapes["field"] = field;
    auto flower = std::make_shared<Graphics>();
    for (int k = 0; k < 5; ++k) {
      flower->beginFill(0xF060A0, 0.9);
      flower->drawEllipse(-6 + 9 * std::cos(k * 1.2566), -4 + 9 * std::sin(k * 1.2566), 12, 8);
    }
    flower->beginFill(0xFFD020);
    flower->drawCircle(0, 0, 5);
    lib.shapes["flower"] = flower;
    auto dot = std::make_shared<Graphics>();
    dot->beginFill(0x303030);
    dot->drawCircle(0, 0, 4);
    lib.shapes["dot"] = dot;

    auto card = std::make_shared<ClipDefinition>();
    card->symbol = "card";
    LookLibrary::place(*card, "flower", 1, 1, Matrix::translation(20, 20));
    LookLibrary::place(*card, "flower", 1, 1, Matrix::compose(0.7, 0.7, 20, 60.3, 30.6)).state.color.redMultiplier =
        0.5;
    lib.clips["card"] = card;
    auto rootDef = std::make_shared<ClipDefinition>();
    rootDef->symbol = "root";
    rootDef->totalFrames = 2;
    LookLibrary::place(*rootDef, "dot", 1, 1, Matrix::translation(50, 50));
    LookLibrary::place(*rootDef, "field", 2, 2, Matrix::translation(5, 5));
    LookLibrary::place(*rootDef, "card", 2, 2, Matrix::translation(100.2, 60.7)).state.alpha = 0.8;
    lib.clips["root"] = rootDef;

    root = std::dynamic_pointer_cast<MovieClip>(lib.instantiate("root"));
    root->stop();
    root->setX(7.45);
    root->setY(0.35);
    holder->setScaleX(1.28);
    holder->setScaleY(1.28);
    holder->setX(3.3);
    holder->setY(1.7);
    ColorTransform tint;
    tint.greenMultiplier = 0.8;
    holder->setColorTransform(tint);
    holder->addChild(root);
    stage.addChild(holder);
  }
};

RenderOptions lookOptions(int threads, double lookAheadMs = 1e9) {
  RenderOptions o = cachedOptions(threads);
  o.lookAheadMs = lookAheadMs;
  return o;
}

class LookAhead : public ::testing::TestWithParam<int> {};

// The art of a frame asked for ahead is made while the clip waits, where the clip stands, and
// its objects find it ready when the clip enters the frame; the look is let go then.
TEST_P(LookAhead, AFrameToShowSoonIsMadeAheadAndTakenUpWhenItShows) {
  for (bool asked : {true, false}) {
    SCOPED_TRACE(asked ? "asked for ahead" : "not asked for");
    LookScene scene;
    Renderer cachedR(lookOptions(GetParam())), uncachedR(RenderOptions{.caching = false});
    expectSamePixels(cachedR, uncachedR, scene.stage, "first frame");
    if (asked) scene.root->prepareFrame(2);
    EXPECT_EQ(scene.stage.looksAhead().size(), asked ? 1u : 0u);
    size_t ahead = 0;
    for (int f = 0; f < 3; ++f) {
      expectSamePixels(cachedR, uncachedR, scene.stage, "waiting");
      ahead += cachedR.stats().aheadPieces;
    }
    EXPECT_EQ(ahead, asked ? 3u : 0u) << "the field and the two flowers";
    scene.root->gotoAndStop(2);
    expectSamePixels(cachedR, uncachedR, scene.stage, "second frame");
    EXPECT_EQ(cachedR.stats().rasterized, asked ? 0u : 3u);
    EXPECT_TRUE(scene.stage.looksAhead().empty());
  }
}

// With little time a frame, the look's large art is made a band at a time; shown half made, it
// is finished then. Whatever the timing, every frame is right.
TEST_P(LookAhead, ALookMadeInBandsIsFinishedWhenItShows) {
  for (int waited : {1, 4}) {
    LookScene scene;
    Renderer cachedR(lookOptions(GetParam(), 0.3)), uncachedR(RenderOptions{.caching = false});
    scene.root->prepareFrame(2);
    for (int f = 0; f < waited; ++f) expectSamePixels(cachedR, uncachedR, scene.stage, "waiting");
    scene.root->gotoAndStop(2);
    expectSamePixels(cachedR, uncachedR, scene.stage, "second frame");
    scene.holder->setX(20);
    expectSamePixels(cachedR, uncachedR, scene.stage, "moved");
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, LookAhead, ::testing::Values(0, 2),
                         [](const auto& p) { return p.param ? "Helpers" : "MainThread"; });

}  // namespace
}  // namespace rt::test
