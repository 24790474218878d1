// Art rasters are shared between objects that show the same art painted alike, counted once,
// and freed when no object draws from them any more; the pixels are those of a full repaint.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>

#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/RenderTestUtil.h"
#include "runtime/render/VectorRasterizer.h"

namespace rt::test {
namespace {

constexpr int W = 160, H = 120;

// Content art, parsed once and shown by several objects.
std::shared_ptr<const Graphics> sharedArt(double size) {
  auto g = std::make_shared<Graphics>();
  g->beginFill(0xC03060);
  g->drawEllipse(0, 0, size, size * 0.8);
  g->beginFill(0x30A0F0, 0.7);
  g->drawRect(size * 0.2, size * 0.3, size * 0.5, size * 0.3);
  return g;
}

std::shared_ptr<Shape> showing(const std::shared_ptr<const Graphics>& art, double x, double y) {
  auto s = std::make_shared<Shape>();
  s->setSharedGraphics(art);
  s->setX(x);
  s->setY(y);
  return s;
}

struct Scene {
  Runtime runtime{W, H};
  Stage& stage = runtime.stage();
  Renderer cached, uncached{RenderOptions{.caching = false}};

  explicit Scene(RenderOptions options = {}) : cached(options) {
    auto bg = std::make_shared<Shape>();
    bg->graphics().beginFill(0xF0E8D0);
    bg->graphics().drawRect(0, 0, W, H);
    stage.addChild(bg);
  }
  // Renders a frame both ways; the cached one must match.
  const RenderStats& frame(const char* what, int tolerance = 2) {
    PixelDiff d = diff(cached.renderFrame(stage), uncached.renderFrame(stage), tolerance);
    EXPECT_LE(d.maxChannel, tolerance) << what << " at " << d.firstX << "," << d.firstY;
    return cached.stats();
  }
};

// A second object showing the art takes the first one's raster when it draws it alike: the same
// art, tint and transform and the same place within a pixel. Otherwise it gets its own.
TEST(RasterSharing, ASecondObjectDrawsFromTheFirstsRasterOnlyWhenItLooksAlike) {
  struct Case {
    const char* what;
    double dx, scale;
    bool tinted, shares;
  };
  const Case cases[] = {
      {"elsewhere on whole pixels", 47, 1, false, true},
      {"at another place within a pixel", 47.25, 1, false, false},
      {"tinted", 47, 1, true, false},
      {"scaled a little", 47, 1.02, false, false},
  };
  for (const Case& c : cases) {
    Scene scene;
    auto art = sharedArt(50);
    auto first = showing(art, 10.25, 20.5);
    scene.stage.addChild(first);
    scene.frame(c.what);
    scene.frame(c.what);
    size_t bytesAlone = scene.cached.stats().cacheBytes;
    auto second = showing(art, 10.25 + c.dx, 50.5);
    second->setScaleX(c.scale);
    if (c.tinted) second->setColorTransform(ColorTransform{0.5, 1, 1, 1, 40, 0, 0, 0});
    scene.stage.addChild(second);
    const RenderStats& s = scene.frame(c.what);
    EXPECT_EQ(s.rasterized, c.shares ? 0u : 1u) << c.what;
    if (c.shares)
      EXPECT_EQ(s.cacheBytes, bytesAlone) << c.what << ": a shared raster is counted once";
    else
      EXPECT_GT(s.cacheBytes, bytesAlone) << c.what;
    // The first goes; the second still draws from what it has.
    scene.stage.removeChild(first.get());
    first.reset();
    EXPECT_EQ(scene.frame(c.what).rasterized, 0u) << c.what;
  }
}

// Two objects that show the art alike from their first frame get one raster between them.
TEST(RasterSharing, ObjectsMetInOneFrameAreRasterizedOnce) {
  Scene scene;
  auto art = sharedArt(40);
  for (int i = 0; i < 3; ++i) scene.stage.addChild(showing(art, 5 + 50 * i, 30.5));
  EXPECT_EQ(scene.frame("three alike").rasterized, 2u);  // the background and the art
}

// The second half of a transition (another object, the first one gone) draws from the raster of
// the first; once no object shows the art any more, its raster is freed.
TEST(RasterSharing, ARasterOutlivesItsObjectOnlyUntilNoneTakesItUp) {
  Scene scene;
  scene.frame("background");
  size_t bytesBefore = scene.cached.stats().cacheBytes;
  auto art = sharedArt(70);
  auto closing = showing(art, 30.5, 25.75);
  scene.stage.addChild(closing);
  for (int f = 0; f < 3; ++f) scene.frame("closing");
  scene.stage.removeChild(closing.get());
  closing.reset();
  auto opening = showing(art, 30.5, 25.75);
  scene.stage.addChild(opening);
  EXPECT_EQ(scene.frame("opening").rasterized, 0u);
  opening->setX(31.5);  // it moves on whole pixels: the same raster serves
  EXPECT_EQ(scene.frame("opening moves").rasterized, 0u);
  scene.stage.removeChild(opening.get());
  opening.reset();
  // Dead objects' records and rasters nothing draws from go within a few hundred frames.
  for (int f = 0; f < 400; ++f) scene.cached.renderFrame(scene.stage);
  EXPECT_EQ(scene.cached.stats().cacheBytes, bytesBefore);
}

// New art made where dead art lay, changed as many times, is new art: its raster is not the dead
// one's, which lingers for another object to take up (seen as a banner showing the text of the
// step before).
TEST(RasterSharing, ArtMadeWhereDeadArtLayIsNotTakenForIt) {
  Scene scene;
  scene.frame("background");
  alignas(Graphics) unsigned char place[sizeof(Graphics)];
  auto artAt = [&](uint32_t color) {
    auto* g = new (place) Graphics();
    g->beginFill(color);
    g->drawRect(0, 0, 60, 40);
    return std::shared_ptr<const Graphics>(g, [](const Graphics* p) { p->~Graphics(); });
  };
  auto first = showing(artAt(0xC03060), 20, 30);
  scene.stage.addChild(first);
  scene.frame("first art");
  scene.stage.removeChild(first.get());
  first.reset();  // its art dies with it
  scene.frame("gone");
  auto second = showing(artAt(0x30A0F0), 20, 30);
  scene.stage.addChild(second);
  EXPECT_EQ(scene.frame("second art, where the first lay").rasterized, 1u);
}

// Art that keeps turning is drawn straight, and the rasters it made give up their pixels; they
// linger among the shared rasters for a little while, but are not taken up as if made: another
// object showing the art as it stood in any of those frames (or a few percent from that) gets
// pixels of its own (seen as a drop of shampoo missing beside two others that had spun away).
TEST(RasterSharing, RastersGivenUpByArtThatKeepsTurningAreNotTakenUp) {
  for (double scale : {1.0, 1.03})
    for (double pose : {0.0, 40.0, 80.0}) {
      SCOPED_TRACE(testing::Message() << "pose " << pose << ", scale " << scale);
      Scene scene;
      auto art = sharedArt(36);
      auto spinning = showing(art, 30.5, 40.25);
      scene.stage.addChild(spinning);
      for (int f = 0; f < 5; ++f) {
        spinning->setRotation(40 * f);
        scene.frame("turning");
      }
      auto later = showing(art, 100.5, 40.25);
      later->setRotation(pose);
      later->setScaleX(scale);
      later->setScaleY(scale);
      scene.stage.addChild(later);
      spinning->setRotation(200);
      scene.frame("another shows the art");
    }
}

// Over the budget, a raster that two objects draw from is freed once, and made again once
// when they show again; the memory counted stays that of the rasters kept.
TEST(RasterSharing, EvictionFreesASharedRasterOnce) {
  RenderOptions small;
  small.cacheBudgetBytes = 180 * 1024;  // the background (77 kB) and one art raster (65 kB), not two
  Scene scene(small);
  scene.frame("background");
  size_t bytesBefore = scene.cached.stats().cacheBytes;
  auto art = sharedArt(140), other = sharedArt(141);
  auto a = showing(art, 10, 10), b = showing(art, 30, 10), c = showing(other, 20, 5);
  for (auto& s : {a, b, c}) scene.stage.addChild(s);
  c->setVisible(false);
  EXPECT_EQ(scene.frame("two alike").rasterized, 1u);
  a->setVisible(false);
  b->setVisible(false);
  c->setVisible(true);
  scene.frame("the other");
  scene.frame("the other");  // the shared raster, unused, made room
  EXPECT_LE(scene.cached.stats().cacheBytes, small.cacheBudgetBytes);
  a->setVisible(true);
  b->setVisible(true);
  c->setVisible(false);
  EXPECT_EQ(scene.frame("two alike again").rasterized, 1u);
  for (int f = 0; f < 3; ++f) EXPECT_LE(scene.frame("two alike again").cacheBytes, small.cacheBudgetBytes);
  for (auto& s : {a, b, c}) scene.stage.removeChild(s.get());
  a.reset(), b.reset(), c.reset();
  scene.cached.invalidateAll();
  for (int f = 0; f < 400; ++f) scene.cached.renderFrame(scene.stage);
  EXPECT_EQ(scene.cached.stats().cacheBytes, bytesBefore);
}

// When memory runs short, the rasters of objects that are gone go before those of objects that
// are only hidden a while, however lately either was drawn.
TEST(RasterSharing, EvictionTakesRastersOfGoneObjectsFirst) {
  RenderOptions small;
  small.cacheBudgetBytes = 240 * 1024;  // the background (77 kB) and two art rasters (65 kB each), not three
  Scene scene(small);
  auto hidden = showing(sharedArt(140), 10, 5), gone = showing(sharedArt(141), 12, 5);
  auto added = showing(sharedArt(142), 14, 5);
  scene.stage.addChild(hidden);
  scene.frame("first");
  hidden->setVisible(false);
  scene.stage.addChild(gone);
  scene.frame("second, drawn later");
  scene.stage.removeChild(gone.get());
  gone.reset();
  for (int f = 0; f < 10; ++f) scene.frame("second gone");
  scene.stage.addChild(added);
  scene.frame("a third");
  scene.frame("a third");
  EXPECT_LE(scene.cached.stats().cacheBytes, small.cacheBudgetBytes);
  added->setVisible(false);
  hidden->setVisible(true);
  EXPECT_EQ(scene.frame("the first again").rasterized, 0u) << "its raster was kept";
}

// A raster freed to keep within the budget is made again, when its art shows again unchanged,
// at the size it was: it gets no room to grow, as art that changed would.
TEST(RasterSharing, ArtShownAgainAfterEvictionIsRasterizedAtItsOwnSize) {
  RenderOptions small;
  small.cacheBudgetBytes = 180 * 1024;  // the background (77 kB) and one art raster (65 kB), not two
  Scene scene(small);
  scene.frame("background");
  auto first = showing(sharedArt(140), 10, 5), second = showing(sharedArt(141), 12, 5);
  scene.stage.addChild(first);
  scene.stage.addChild(second);
  second->setVisible(false);
  const RenderStats& made = scene.frame("first");
  ASSERT_EQ(made.rasterized, 1u);
  const int64_t pixels = made.rasterizedPixels;
  first->setVisible(false);
  second->setVisible(true);
  scene.frame("second");
  scene.frame("second");  // the first one's raster made room
  second->setVisible(false);
  first->setVisible(true);
  const RenderStats& again = scene.frame("first again");
  EXPECT_EQ(again.rasterized, 1u);
  EXPECT_EQ(again.rasterizedPixels, pixels);
}

// Bursts that open alike on several cards at once (translucent, growing fast) are drawn from
// rasters made ahead for one of them (also those made before a burst outgrows the last): as many
// as for a single burst, resampled for each.
TEST(RasterSharing, BurstsGrowingAlikeShareTheRastersMadeAhead) {
  auto rays = std::make_shared<Graphics>();
  rays->beginFill(0xFFE060);
  for (int i = 0; i < 8; ++i) {
    double t = i * 3.14159265358979323846 / 4;
    rays->moveTo(0, 0);
    rays->lineTo(40 * std::cos(t - 0.15), 40 * std::sin(t - 0.15));
    rays->lineTo(40 * std::cos(t + 0.15), 40 * std::sin(t + 0.15));
    rays->lineTo(0, 0);
  }
  size_t rasterized[2] = {}, resampled[2] = {}, ahead[2] = {};
  const int counts[2] = {1, 3};
  for (int k = 0; k < 2; ++k) {
    Scene scene;
    std::vector<std::shared_ptr<Shape>> bursts;
    for (int i = 0; i < counts[k]; ++i) {
      bursts.push_back(showing(rays, 30.3 + 50 * i, 60.6));
      scene.stage.addChild(bursts.back());
    }
    for (int f = 0; f < 12; ++f) {
      double t = 1 - (1 - f / 15.0) * (1 - f / 15.0);  // eased out
      for (auto& b : bursts) {
        b->setScaleX(0.2 + 1.1 * t);
        b->setScaleY(0.2 + 1.1 * t);
        b->setRotation(50 * t);
        b->setAlpha(1 - 0.6 * t);
      }
      // Resampled: the rays' edges (at most 16 * 50 pixels long each) may differ.
      PixelDiff d = diff(scene.cached.renderFrame(scene.stage), scene.uncached.renderFrame(scene.stage), 2);
      ASSERT_LE(d.maxChannel, 96) << counts[k] << " bursts, frame " << f;
      ASSERT_LE(d.overOne, counts[k] * 2 * 16 * 50) << counts[k] << " bursts, frame " << f;
      rasterized[k] += scene.cached.stats().rasterized;
      resampled[k] += scene.cached.stats().resampled;
      ahead[k] += scene.cached.stats().aheadPieces;
    }
  }
  EXPECT_GT(resampled[0], 0u);
  EXPECT_EQ(rasterized[1], rasterized[0]);
  EXPECT_EQ(ahead[1], ahead[0]);
  EXPECT_EQ(resampled[1], 3 * resampled[0]);
}

// Art larger than the stage (a heart that fills the screen) handed over at one scale and then
// shrinking a little each frame is resampled from the first object's raster, although that
// raster holds only the part around the stage; once it stands still it is exact again.
TEST(RasterSharing, ShrinkingArtIsResampledFromAnotherObjectsRasterOfThePartOnStage) {
  // cairo's edge pixels at a raster's cut (the stage's edge) round apart from a direct drawing's
  if (!VectorRasterizer::aggAvailable()) GTEST_SKIP() << "exact raster of a part with AGG only";
  Scene scene;
  auto art = sharedArt(120);
  auto grow = showing(art, -150, -140);
  grow->setScaleX(3);
  grow->setScaleY(3);
  scene.stage.addChild(grow);
  scene.frame("grown");
  scene.frame("grown");
  scene.stage.removeChild(grow.get());
  grow.reset();
  auto shrink = showing(art, -150, -140);
  shrink->setScaleX(3);
  shrink->setScaleY(3);
  scene.stage.addChild(shrink);
  EXPECT_EQ(scene.frame("handed over").rasterized, 0u);
  size_t rasterized = 0, resampled = 0;
  for (int f = 1; f <= 4; ++f) {
    shrink->setScaleX(3 * (1 - 0.01 * f));
    shrink->setScaleY(3 * (1 - 0.01 * f));
    // Resampled: the edges' pixels may differ (about 500 of them cross the stage).
    PixelDiff d = diff(scene.cached.renderFrame(scene.stage), scene.uncached.renderFrame(scene.stage), 2);
    EXPECT_LE(d.maxChannel, 64) << "frame " << f;
    EXPECT_LE(d.overOne, 2 * 500) << "frame " << f;
    rasterized += scene.cached.stats().rasterized;
    resampled += scene.cached.stats().resampled;
  }
  EXPECT_EQ(rasterized, 0u);
  EXPECT_EQ(resampled, 4u);
  scene.frame("still");
  EXPECT_EQ(scene.frame("still").paintedPixels, 0);
}

}  // namespace
}  // namespace rt::test
