// The renderer's display list and damage tracking, on hand-made nodes and records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/render/DamageTracker.h"
#include "runtime/render/DisplayList.h"
#include "runtime/render/ObjectRecord.h"

namespace rt::test {
namespace {

DrawNode art(uint32_t end, IntRect bounds, uint64_t tree) {
  DrawNode n;
  n.piece.emplace<ArtPiece>();
  n.end = end;
  n.bounds = bounds;
  n.tree = tree;
  return n;
}

DrawNode group(uint32_t end, uint32_t maskBegin, uint32_t maskEnd, IntRect bounds) {
  DrawNode n;
  GroupPiece& g = n.piece.emplace<GroupPiece>();
  g.maskMode = MaskMode::Clip;
  g.maskBegin = maskBegin;
  g.maskEnd = maskEnd;
  n.end = end;
  n.bounds = bounds;
  return n;
}

// A, then a group G with mask M and content C1 C2, then B.
DisplayList sample() {
  DisplayList list;
  list.nodes.push_back(art(1, {0, 0, 10, 10}, 1));        // 0 A
  list.nodes.push_back(group(5, 2, 3, {20, 0, 10, 10}));  // 1 G
  list.nodes.push_back(art(3, {20, 0, 5, 5}, 2));         // 2 M
  list.nodes.push_back(art(4, {20, 0, 10, 10}, 3));       // 3 C1
  list.nodes.push_back(art(5, {25, 0, 10, 10}, 4));       // 4 C2
  list.nodes.push_back(art(6, {40, 40, 10, 10}, 5));      // 5 B
  return list;
}

std::vector<uint32_t> siblings(const DisplayList& list, uint32_t b, uint32_t e) {
  std::vector<uint32_t> out;
  for (uint32_t i = b; i < e; i = list[i].end) out.push_back(i);
  return out;
}

TEST(DisplayList, EnclosingARunKeepsEverySubtreeWalkable) {
  DisplayList list = sample();
  uint64_t runTree = list.siblingsTree(1, 6);
  EXPECT_EQ(list.siblingsBounds(1, 6), (IntRect{20, 0, 30, 50}));
  DrawNode flat;
  flat.piece.emplace<GroupPiece>().flat = true;
  list.enclose(1, 6, flat);  // G and B become one run
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(siblings(list, 0, list.size()), (std::vector<uint32_t>{0, 1}));
  const GroupPiece& run = list[1].group();
  EXPECT_TRUE(run.flat);
  EXPECT_EQ(run.maskBegin, 2u);
  EXPECT_EQ(run.maskEnd, 2u);
  EXPECT_EQ(list[1].end, 7u);
  EXPECT_EQ(siblings(list, run.maskEnd, list[1].end), (std::vector<uint32_t>{2, 6}));
  const GroupPiece& g = list[2].group();  // the old group moved by one, mask and content too
  EXPECT_EQ(g.maskBegin, 3u);
  EXPECT_EQ(g.maskEnd, 4u);
  EXPECT_EQ(siblings(list, g.maskEnd, list[2].end), (std::vector<uint32_t>{4, 5}));
  EXPECT_EQ(list.siblingsTree(2, 7), runTree);
  EXPECT_EQ(list.maskTreeOf(list[2]), list.siblingsTree(3, 4));
  EXPECT_NE(list.maskTreeOf(list[2]), list.siblingsTree(4, 6));
}

class Damage : public ::testing::Test {
 protected:
  Runtime runtime{100, 100};
  DamageTracker damage;
  ObjectRecord parent, a, b;

  // A frame in which `a` shows at ra with sig sa, and `b` (when given) at rb.
  std::vector<IntRect> frame(IntRect ra, uint64_t sa, const IntRect* rb = nullptr) {
    damage.beginFrame();
    damage.track(a, a.art[0], sa, ra);
    if (rb) damage.track(b, b.art[0], 7, *rb);
    return damage.endFrame({0, 0, 100, 100}, false);
  }
};

TEST_F(Damage, ChangesMovesAndDisappearancesDamageOldAndNewPlaces) {
  IntRect ra{10, 10, 10, 10}, rb{60, 60, 5, 5};
  auto covers = [](const std::vector<IntRect>& rects, const IntRect& r) {
    IntRect u;
    for (const IntRect& x : rects) u = u.united(x);
    return u.contains(r);
  };
  auto touches = [](const std::vector<IntRect>& rects, const IntRect& r) {
    for (const IntRect& x : rects)
      if (x.intersects(r)) return true;
    return false;
  };
  auto first = frame(ra, 1, &rb);  // all new
  EXPECT_TRUE(covers(first, ra) && covers(first, rb));
  EXPECT_TRUE(frame(ra, 1, &rb).empty());                    // unchanged
  EXPECT_EQ(frame(ra, 2, &rb), (std::vector<IntRect>{ra}));  // a looks different
  IntRect moved{30, 10, 10, 10};
  auto afterMove = frame(moved, 2, &rb);  // old and new place
  EXPECT_TRUE(covers(afterMove, ra) && covers(afterMove, moved));
  EXPECT_FALSE(touches(afterMove, rb));
  EXPECT_EQ(frame(moved, 2), (std::vector<IntRect>{rb}));  // b is not drawn any more
  EXPECT_TRUE(frame(moved, 2).empty());
}

TEST_F(Damage, ChildrenThatSwapPlacesDamageOnlyTheSwappedSpan) {
  auto s1 = std::make_shared<Shape>(), s2 = std::make_shared<Shape>(), s3 = std::make_shared<Shape>();
  IntRect r1{0, 0, 5, 5}, r2{40, 0, 5, 5}, r3{80, 0, 5, 5};
  auto order = [&](std::vector<std::pair<const DisplayObject*, IntRect>> kids) {
    damage.beginFrame();
    damage.trackOrder(parent, std::move(kids));
    return damage.endFrame({0, 0, 100, 100}, false);
  };
  EXPECT_TRUE(order({{s1.get(), r1}, {s2.get(), r2}, {s3.get(), r3}}).empty());
  EXPECT_TRUE(order({{s1.get(), r1}, {s2.get(), r2}, {s3.get(), r3}}).empty());
  auto swapped = order({{s1.get(), r1}, {s3.get(), r3}, {s2.get(), r2}});
  ASSERT_FALSE(swapped.empty());
  for (const IntRect& r : swapped) EXPECT_FALSE(r.intersects(r1)) << "the first child kept its place";
  IntRect u;
  for (const IntRect& r : swapped) u = u.united(r);
  EXPECT_TRUE(u.contains(r2) && u.contains(r3));
  // Repainting everything ignores what was tracked.
  damage.beginFrame();
  EXPECT_EQ(damage.endFrame({0, 0, 100, 100}, true), (std::vector<IntRect>{{0, 0, 100, 100}}));
}

TEST_F(Damage, AnArtThatOnlyGrewDamagesOnlyItsGrownPart) {
  auto node = [&](uint64_t version, uint64_t grewFrom) {
    DrawNode n;
    ArtPiece& p = n.piece.emplace<ArtPiece>();
    p.ref.version = version;
    p.baseKey = 42;
    p.rasterX = 10;
    p.rasterY = 10;
    p.grewFrom = grewFrom;
    p.grown = {20, 0, 5, 5};  // raster space
    n.bounds = {10, 10, 40, 20};
    n.sig = version;
    return n;
  };
  damage.beginFrame();
  damage.trackArt(a, node(1, 0));
  damage.endFrame({0, 0, 100, 100}, false);
  damage.beginFrame();
  damage.trackArt(a, node(2, 1));  // grew from version 1, where it stood
  EXPECT_EQ(damage.endFrame({0, 0, 100, 100}, false), (std::vector<IntRect>{{30, 10, 5, 5}}));
  damage.beginFrame();
  damage.trackArt(a, node(3, 1));  // claims to have grown from a version it did not show
  EXPECT_EQ(damage.endFrame({0, 0, 100, 100}, false), (std::vector<IntRect>{{10, 10, 40, 20}}));
}

}  // namespace
}  // namespace rt::test
