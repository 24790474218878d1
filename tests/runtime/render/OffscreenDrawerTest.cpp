// The long-lived offscreen drawer: drawing an object's content for measuring, with caches kept.
#include "runtime/render/OffscreenDrawer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/RenderTestUtil.h"

namespace rt::test {
namespace {

std::shared_ptr<Shape> box(double x, double y, double w, double h, uint32_t rgb, double alpha = 1) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(rgb, alpha);
  s->graphics().drawRect(x, y, w, h);
  return s;
}

// A colouring clip: a pattern revealed through a cached stroke mask, a patch of other art and
// an eraser; the clip itself is masked, faded and erasing, which its content count ignores.
struct ColouringClip {
  std::shared_ptr<Sprite> clip = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> pattern = std::make_shared<Sprite>();
  std::shared_ptr<Shape> stroke = std::make_shared<Shape>();
  std::shared_ptr<Shape> eraser;
  std::shared_ptr<Shape> clipMask;

  ColouringClip() {
    pattern->graphics().beginFill(0x884422);
    pattern->graphics().drawRect(0, 0, 40, 40);
    pattern->setCacheAsBitmap(true);
    stroke->setCacheAsBitmap(true);
    pattern->addChild(stroke);
    pattern->setMask(stroke);
    clip->addChild(pattern);
    clip->addChild(box(40, 0, 10, 10, 0x00FF00));  // other art: 100 pixels
    eraser = box(45, 0, 5, 10, 0);                 // erases half of it
    eraser->setBlendMode(BlendMode::Erase);
    clip->addChild(eraser);
    clipMask = box(0, 0, 1, 1, 0);
    clip->addChild(clipMask);
    clip->setMask(clipMask);  // would hide all but one pixel
    clip->setAlpha(0.3);
    clip->setBlendMode(BlendMode::Erase);
    clip->setX(123.4);
  }
  void reveal(double w) {
    stroke->graphics().beginFill(0xFF0000);
    stroke->graphics().drawRect(0, 0, w, 40);
  }
};

TEST(OffscreenDrawer, ContentCountSeesChildrenMasksAndErasesButNotTheSourceOwn) {
  Runtime runtime(100, 100);
  OffscreenDrawer drawer;
  ColouringClip c;
  BitmapData bmp(50, 40, true, 0xFFFFFFFF);
  auto count = [&] {
    drawer.drawContent(bmp, *c.clip, Matrix{});
    return bmp.countOpaque(bmp.rect());
  };
  EXPECT_EQ(count(), 50);  // the pattern is hidden by its empty stroke; half the patch is erased
  c.reveal(20);
  EXPECT_EQ(count(), 50 + 800);
  c.reveal(40);
  EXPECT_EQ(count(), 50 + 1600);
  // Everything counted is drawn fully opaque: the clip's own alpha did not apply.
  EXPECT_EQ(bmp.getPixel32(10, 10), 0xFF884422u);
  EXPECT_EQ(bmp.getPixel32(47, 5), 0u);
}

TEST(OffscreenDrawer, DrawKeepsTheSourceOwnMaskDrawContentLeavesItOut) {
  Runtime runtime(100, 100);
  OffscreenDrawer drawer;
  auto s = std::make_shared<Sprite>();
  s->addChild(box(0, 0, 20, 20, 0x0000FF));
  auto m = box(0, 0, 5, 20, 0);
  s->addChild(m);
  s->setMask(m);
  BitmapData bmp(20, 20, true, 0);
  drawer.draw(bmp, *s);
  EXPECT_EQ(bmp.countOpaque(bmp.rect()), 100);
  drawer.drawContent(bmp, *s, Matrix{});
  EXPECT_EQ(bmp.countOpaque(bmp.rect()), 400);
  DrawOptions o;
  o.ownMask = false;
  bmp.fillRect(bmp.rect(), 0);
  drawer.draw(bmp, *s, Matrix{}, o);
  EXPECT_EQ(bmp.countOpaque(bmp.rect()), 400);
}

TEST(OffscreenDrawer, ContentReplacesOnlyTheAreaAndFollowsTheMatrix) {
  Runtime runtime(100, 100);
  OffscreenDrawer drawer;
  auto s = box(0, 0, 10, 10, 0xFF0000);
  BitmapData bmp(40, 40, true, 0xFF00FF00);
  drawer.drawContent(bmp, *s, Matrix::translation(5, 5), Rectangle{0, 0, 20, 40});
  EXPECT_EQ(bmp.getPixel32(2, 2), 0u);            // inside the area, not covered: cleared
  EXPECT_EQ(bmp.getPixel32(7, 7), 0xFFFF0000u);   // the drawing, moved by the matrix
  EXPECT_EQ(bmp.getPixel32(25, 7), 0xFF00FF00u);  // outside the area: kept
  EXPECT_EQ(bmp.countOpaque({0, 0, 20, 40}), 100);
  EXPECT_EQ(bmp.countOpaque({20, 0, 20, 40}), 800);
}

TEST(OffscreenDrawer, KeepsRastersBetweenCallsAndRedrawsOnlyWhatChanged) {
  Runtime runtime(100, 100);
  OffscreenDrawer drawer;
  ColouringClip c;
  c.reveal(10);
  BitmapData bmp(50, 40, true, 0);
  drawer.drawContent(bmp, *c.clip, Matrix{});
  EXPECT_GT(drawer.stats().rasterized, 0u);
  drawer.drawContent(bmp, *c.clip, Matrix{});
  EXPECT_EQ(drawer.stats().rasterized, 0u);
  EXPECT_EQ(drawer.stats().groupsRendered, 0u);
  c.reveal(30);  // only the stroke changed
  drawer.drawContent(bmp, *c.clip, Matrix{});
  EXPECT_EQ(drawer.stats().rasterized, 1u);
  // And the pixels are those of a drawing made without any cache.
  RenderOptions plain;
  plain.caching = false;
  plain.threads = 0;
  OffscreenDrawer fresh(plain);
  BitmapData ref(50, 40, true, 0);
  fresh.drawContent(ref, *c.clip, Matrix{});
  EXPECT_EQ(diff(bmp, ref, 0).maxChannel, 0);
}

TEST(OffscreenDrawer, ForgetsObjectsThatAreGone) {
  Runtime runtime(100, 100);
  OffscreenDrawer drawer;
  BitmapData bmp(30, 30, true, 0);
  auto keep = box(0, 0, 4, 4, 0x123456);
  drawer.drawContent(bmp, *keep, Matrix{});
  size_t small = drawer.stats().cacheBytes;
  {
    auto big = box(0, 0, 30, 30, 0xFF0000);
    drawer.drawContent(bmp, *big, Matrix{});
    EXPECT_GT(drawer.stats().cacheBytes, small);
  }
  for (int i = 0; i < 300; ++i) drawer.drawContent(bmp, *keep, Matrix{});
  EXPECT_EQ(drawer.stats().cacheBytes, small);
}

TEST(OffscreenDrawer, SharedIsOnePerThread) {
  OffscreenDrawer* here = &OffscreenDrawer::shared();
  EXPECT_EQ(here, &OffscreenDrawer::shared());
  OffscreenDrawer* there = nullptr;
  std::thread([&] { there = &OffscreenDrawer::shared(); }).join();
  EXPECT_NE(here, there);
}

}  // namespace
}  // namespace rt::test
