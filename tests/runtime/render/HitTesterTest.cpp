// Hit tests agree with what is drawn.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/HitTester.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/RenderTestUtil.h"

namespace rt::test {
namespace {

// Builds a small stage with four objects whose visible area differs from their plain outline, then
// checks a geometric and a pixel-based hit test against it. The constructor places the objects so
// that they do not overlap, which lets a test attribute each point to one of them. The tests probe
// chosen points, compare the geometric answers with a rendered frame, and list the objects under a
// point. Points are given in stage coordinates, so moving an object in the constructor means
// moving the probes too.
class HitTests : public ::testing::Test {
 protected:
  HitTests() {
    ring = std::make_shared<Shape>();  // a stroked circle without fill: its middle is empty
    ring->graphics().lineStyle(10, 0x0000FF);
    // The 10-wide line straddles the radius of 20, so the stroke covers distances 15 to 25 from
    // the centre at (30, 30).
    ring->graphics().drawCircle(0, 0, 20);
    ring->setX(30);
    ring->setY(30);
    stage.addChild(ring);

    masked = std::make_shared<Sprite>();  // a square of which only the left half shows
    masked->graphics().beginFill(0x00AA00);
    masked->graphics().drawRect(0, 0, 40, 40);
    masked->setX(60);
    masked->setY(10);
    auto m = std::make_shared<Shape>();
    m->graphics().beginFill(0);
    m->graphics().drawRect(0, 0, 20, 40);
    // As a child of the square the mask moves with it: its local 0 to 20 shows stage x 60 to 80
    // and hides 80 to 100.
    masked->addChild(m);
    masked->setMask(m);
    stage.addChild(masked);

    auto data = std::make_shared<BitmapData>(20, 20, true, 0);  // opaque left half only
    data->fillRect({0, 0, 10, 20}, 0xFFFF0000);
    picture = std::make_shared<Bitmap>(data, false);
    picture->setX(10);
    picture->setY(70);
    stage.addChild(picture);

    erased = std::make_shared<Sprite>();  // a layer whose right half is erased
    erased->setBlendMode(BlendMode::Layer);
    erased->graphics().beginFill(0xAA00AA);
    erased->graphics().drawRect(0, 0, 30, 20);
    auto e = std::make_shared<Shape>();
    e->graphics().beginFill(0);
    // Local x 15 to 30 is erased, so on the stage the layer keeps x 60 to 75 and loses 75 to 90.
    e->graphics().drawRect(15, 0, 15, 20);
    e->setBlendMode(BlendMode::Erase);
    erased->addChild(e);
    erased->setX(60);
    erased->setY(70);
    stage.addChild(erased);
  }

  // Declaration order matters: stage is bound from runtime, and renderer outlives hits, which
  // holds its address.
  Runtime runtime{120, 100};
  Stage& stage = runtime.stage();
  Renderer renderer;
  HitTester hits{&renderer};
  std::shared_ptr<Shape> ring;
  std::shared_ptr<Sprite> masked, erased;
  std::shared_ptr<Bitmap> picture;
};

struct Probe {
  const char* what;
  double x, y;
  bool shape, pixels;
};

TEST_F(HitTests, ShapeAndPixelTestsAtChosenPoints) {
  const Probe probes[] = {
      {"ring stroke", 50, 30, true, true},
      {"ring hole", 30, 30, false, false},
      {"outside ring", 2, 2, false, false},
      {"masked, shown half", 65, 20, true, true},
      {"masked, hidden half", 90, 20, false, false},
      {"bitmap opaque half", 12, 75, true, true},
      {"bitmap transparent half", 25, 75, false, false},
      {"layer, kept half", 65, 75, true, true},
      // The shape is there, but erased: only the pixel test sees that.
      {"layer, erased half", 85, 75, true, false},
  };
  // Runs parallel to probes, one target per row. The loop is bounded by probes alone, so a new row
  // there needs an entry here at the same index.
  std::shared_ptr<DisplayObject> targets[] = {ring, ring, ring, masked, masked, picture, picture, erased, erased};
  for (size_t i = 0; i < std::size(probes); ++i) {
    const Probe& p = probes[i];
    EXPECT_EQ(hits.hitShape(*targets[i], {p.x, p.y}), p.shape) << p.what;
    EXPECT_EQ(hits.hitPixels(*targets[i], {p.x, p.y}), p.pixels) << p.what;
  }
}

TEST_F(HitTests, VisibilityAndAncestorMasksCount) {
  auto holder = std::make_shared<Sprite>();
  auto child = std::make_shared<Shape>();
  child->graphics().beginFill(0x123456);
  child->graphics().drawRect(0, 0, 10, 10);
  holder->addChild(child);
  stage.addChild(holder);
  EXPECT_TRUE(hits.hitShape(*child, {5, 5}));
  holder->setVisible(false);
  EXPECT_FALSE(hits.hitShape(*child, {5, 5}));
  // With the third argument false, the hidden ancestor no longer counts and the same point hits
  // again.
  EXPECT_TRUE(hits.hitShape(*child, {5, 5}, false));
  holder->setVisible(true);
  auto m = std::make_shared<Shape>();
  m->graphics().beginFill(0);
  m->graphics().drawRect(0, 0, 5, 10);
  // The mask sits on the stage, not inside holder. Both are at the origin, so it leaves x 0 to 5
  // of the 10-wide child: 2 hits and 7 misses.
  stage.addChild(m);
  holder->setMask(m);
  EXPECT_TRUE(hits.hitPixels(*child, {2, 5}));
  EXPECT_FALSE(hits.hitShape(*child, {7, 5}));
  EXPECT_FALSE(hits.hitPixels(*child, {7, 5}));
  // Faded out, it is still there for the pointer.
  child->setAlpha(0);
  EXPECT_TRUE(hits.hitShape(*child, {2, 5}));
  EXPECT_TRUE(hits.hitPixels(*child, {2, 5}));
}

// Away from anti-aliased edges, the geometric test says exactly what the frame shows.
TEST_F(HitTests, ShapeTestsAgreeWithTheRenderedFrame) {
  RenderOptions o;
  o.background = 0;  // transparent: any drawn pixel shows
  Renderer r(o);
  const BitmapData& fb = r.renderFrame(stage);
  int checked = 0;
  // Samples 33 rows by 40 columns, 1320 points. Starting at 1 and ending at 97 and 118 keeps the
  // neighbour reads below inside the 120 by 100 frame.
  for (int y = 1; y < 99; y += 3)
    for (int x = 1; x < 119; x += 3) {
      Point p{x + 0.5, y + 0.5};
      int a = alphaOf(fb.getPixel32(x, y));
      if (a != 0 && a != 255) continue;  // an edge pixel
      bool nearEdge = false;
      // Skips a pixel if any of its neighbours differs in being drawn at all; a partly covered
      // neighbour counts as drawn.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) nearEdge |= (alphaOf(fb.getPixel32(x + dx, y + dy)) == 0) != (a == 0);
      if (nearEdge) continue;
      bool anyShape = false;
      for (DisplayObject* d : {static_cast<DisplayObject*>(ring.get()), static_cast<DisplayObject*>(masked.get()),
                               static_cast<DisplayObject*>(picture.get())})
        anyShape |= hits.hitShape(*d, p);
      // The layer is asked by pixels because its shape test also hits the erased half, where the
      // frame is empty.
      bool anyPixels = anyShape || hits.hitPixels(*erased, p);
      ASSERT_EQ(anyPixels, a != 0) << x << "," << y;
      ++checked;
    }
  // Guards against the skips above leaving too little compared for the agreement to mean anything.
  EXPECT_GT(checked, 800);
}

TEST_F(HitTests, ObjectsUnderPointBackToFrontWithoutMasksAndEmptyContainers) {
  auto top = std::make_shared<Shape>();
  top->graphics().beginFill(0xFFFFFF);
  top->graphics().drawRect(60, 10, 10, 10);
  auto group = std::make_shared<Sprite>();  // draws nothing itself
  group->addChild(top);
  stage.addChild(group);
  // The point lies in the shown half of masked and in top, which was added later and so comes
  // second; group has no drawing of its own and is not listed.
  auto under = hits.objectsUnderPoint(stage, {65, 15});
  ASSERT_EQ(under.size(), 2u);
  EXPECT_EQ(under[0], masked.get());
  EXPECT_EQ(under[1], top.get());
  EXPECT_TRUE(hits.objectsUnderPoint(stage, {90, 15}).empty());  // masked away, mask not listed
  // By shape the layer and its eraser are there; by pixels nothing is (the half is erased).
  auto shape = hits.objectsUnderPoint(stage, {85, 75});
  ASSERT_EQ(shape.size(), 2u);
  EXPECT_EQ(shape[0], erased.get());
  EXPECT_TRUE(hits.objectsUnderPoint(stage, {85, 75}, true).empty());
  // x 65 is left of the eraser, which starts at stage x 75, so only the layer itself is found.
  auto kept = hits.objectsUnderPoint(stage, {65, 75}, true);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], erased.get());
}

}  // namespace
}  // namespace rt::test
