// Draggable items: the functionality list, dragging and moving back, dropping by the three
// rules, glowing, the hit rectangle, and what happens when the item leaves the stage.
#include <gtest/gtest.h>
#include "game_engine/items/IFDrag.h"
#include "game_engine/items/IFDrop.h"
#include "game_engine/items/IFGlow.h"
#include "game_engine/items/Item.h"
#include "game_engine/items/ItemDroper.h"
#include "game_engine/support/EngineTestSupport.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"

namespace {

using game_engine::items::IFDrag;
using game_engine::items::IFDrop;
using game_engine::items::IFGlow;
using game_engine::items::Item;
using game_engine::items::ItemDroper;
using rt::test::TestLibrary;

// Defines the item symbols anew for each test and offers helpers to place items and zones and to
// play a whole drag. Coordinates are stage pixels, and time moves only through ticks.
class ItemTest : public enginetest::EngineTest {
 protected:
  ItemTest() {
    // The side of 40 is what the pointer positions rely on: an item at (100, 100) covers 100 to
    // 140, so a press at (110, 110) hits it.
    lib.square("sq", 40);
    lib.square("small", 20);
    auto item = lib.clip("itemSym", 2, "game_engine.items::Item");
    // The art spans both frames, so the item still has something to hit when a drag switches it to
    // the other frame.
    TestLibrary::place(*item, "sq", "art", 1, 2);
    auto glowing = lib.clip("glowSym", 1, "game_engine.items::Item");
    TestLibrary::place(*glowing, "sq", "art", 1, 1);
    TestLibrary::place(*glowing, "small", "n_glow", 1, 1);
    // Two squares apart: the gap between them is not drawn.
    auto sparse = lib.clip("sparseSym", 1, "game_engine.items::Item");
    TestLibrary::place(*sparse, "small", "a", 1, 1);
    // The squares cover 0 to 20 and 60 to 80 on both axes, so the bounds are 80 x 80 while (40,
    // 40) lies in the gap.
    TestLibrary::place(*sparse, "small", "b", 1, 1).state.matrix = rt::Matrix(1, 0, 0, 1, 60, 60);
  }

  std::shared_ptr<Item> placeItem(double x, double y, const std::string& symbol = "itemSym") {
    auto item = lib.make<Item>(symbol);
    item->setX(x);
    item->setY(y);
    stage().addChild(item);
    // The tick lets the item's creation finish, because functionalities become active only after
    // it.
    ticks(1);
    return item;
  }
  /// A zone of w x h at (x, y) on the stage.
  std::shared_ptr<rt::Shape> zone(double x, double y, double w, double h) {
    auto z = std::make_shared<rt::Shape>();
    z->graphics().beginFill(0x00ff00);
    z->graphics().drawRect(0, 0, w, h);
    z->graphics().endFill();
    z->setX(x);
    z->setY(y);
    // Index 0 puts the zone beneath the items already on the stage, so it does not cover them. It
    // also moves their indexes up by one.
    stage().addChildAt(z, 0);
    return z;
  }
  /// Presses at `from`, moves to `to` (one tick for the drag to follow), releases.
  void drag(rt::Point from, rt::Point to) {
    runtime.pointerMove(from.x, from.y);
    runtime.pointerDown();
    runtime.pointerMove(to.x, to.y);
    ticks(1);
    // No tick follows the release, so a move back that it starts has not advanced yet and callers
    // can check movingBack at once.
    runtime.pointerUp();
  }
  // Call this before adding an IFDrop: a drop attached first does not hear the releases of a later
  // drag.
  static std::shared_ptr<IFDrag> dragOf(Item& item) {
    auto d = std::make_shared<IFDrag>();
    item.addFunctionality(d);
    return d;
  }
};

TEST(ItemDroperTest, RulesOfTheThreeModes) {
  // The zone spans 100 to 300 across and 100 to 200 down. The items are 40 x 40, so their middle
  // lies 20 from each edge.
  const rt::Rectangle z(100, 100, 200, 100);
  struct Case {
    const char* what;
    rt::Rectangle i;
    bool fromAbove, middleIn, touch;
  };
  // Edges count as inside. With y 80 the middle is at 100 and all three modes fit; with y 60 only
  // the bottom edge is at 100, so the middle rule fails; with y 59 the bottom is at 99 and nothing
  // fits. Sideways, x 80 puts the middle at 100 and fits, while x 79 puts it at 99 and leaves only
  // the touch rule.
  const Case cases[] = {
      {"vertical middle exactly on the zone's top", {150, 80, 40, 40}, true, true, true},
      {"bottom edge exactly on the zone's top", {150, 60, 40, 40}, true, false, true},
      {"bottom one pixel above the zone", {150, 59, 40, 40}, false, false, false},
      {"half its width out on the left", {80, 120, 40, 40}, true, true, true},
      {"one pixel further left", {79, 120, 40, 40}, false, false, true},
      {"half its width out on the right", {280, 120, 40, 40}, true, true, true},
      {"right edge meets the zone's left edge", {60, 120, 40, 40}, false, false, true},
      {"one pixel left of touching", {59, 120, 40, 40}, false, false, false},
      {"half its height below the zone", {150, 180, 40, 40}, true, true, true},
      {"more than half its height below", {150, 181, 40, 40}, false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemDroper::fits(ItemDroper::DROP_FROM_ABOVE, c.i, z), c.fromAbove) << c.what;
    EXPECT_EQ(ItemDroper::fits(ItemDroper::DROP_MIDDLE_IN, c.i, z), c.middleIn) << c.what;
    EXPECT_EQ(ItemDroper::fits(ItemDroper::DROP_TOUCH, c.i, z), c.touch) << c.what;
    // An unknown mode name fits nowhere, even where the three known modes all fit.
    EXPECT_FALSE(ItemDroper::fits("DROP_ANYWHERE", c.i, z)) << c.what;
  }
}

TEST_F(ItemTest, DropperWithoutZoneOrModeUsesDefaultsAndNeverDropsOnNothing) {
  auto item = placeItem(100, 100);
  ItemDroper none(nullptr, item.get());
  EXPECT_FALSE(none.checkDrop());
  auto z = zone(90, 90, 100, 100);
  // The item's middle is at (120, 120), inside the zone's 90 to 190, so the default mode accepts
  // it.
  ItemDroper byDefault(z, item.get());
  EXPECT_EQ(byDefault.mode(), ItemDroper::DROP_MIDDLE_IN);
  EXPECT_TRUE(byDefault.checkDrop());
}

TEST_F(ItemTest, AFunctionalityOfATypeAlreadyAttachedReplacesTheFirstAndSwitchesItOff) {
  auto item = placeItem(100, 100);
  auto drag = dragOf(*item);
  auto first = std::make_shared<IFGlow>();
  item->addFunctionality(first);
  auto second = std::make_shared<IFGlow>(0xff0000);
  item->addFunctionality(second);
  // The drag and one glow remain: the second glow took over index 1 instead of being appended.
  ASSERT_EQ(item->functionalities().size(), 2u);
  EXPECT_EQ(item->functionalities()[1], second);
  EXPECT_EQ(item->getFuncByType(IFGlow::TYPE), second.get());
  EXPECT_FALSE(first->active());
  EXPECT_EQ(first->item(), nullptr);
  EXPECT_TRUE(second->active());
  // A replaced drop takes its release handler out of the drag: one handler, not two.
  item->addFunctionality(std::make_shared<IFDrop>());
  item->addFunctionality(std::make_shared<IFDrop>());
  EXPECT_EQ(drag->cb_stop_drag.size(), 1u);
  // Taking out the first drop must not clear the callback that the second one relies on.
  EXPECT_TRUE(static_cast<bool>(drag->cb_to_reposition));
}

TEST_F(ItemTest, ActivationWaitsForTheItemsCreation) {
  auto item = lib.make<Item>("itemSym");
  auto drag = std::make_shared<IFDrag>();
  // The item is not on the stage yet, so the wish to activate is kept until its creation in the
  // tick below.
  item->addFunctionality(drag);
  EXPECT_FALSE(drag->active());
  stage().addChild(item);
  ticks(1);
  EXPECT_TRUE(drag->active());
  auto idle = std::make_shared<IFGlow>();
  // With false the functionality is attached but stays off until it is activated by type, although
  // the item is already created.
  item->addFunctionality(idle, false);
  EXPECT_FALSE(idle->active());
  item->activateFunctionality(IFGlow::TYPE);
  EXPECT_TRUE(idle->active());
  item->deActivateAllFunctionalities();
  EXPECT_FALSE(drag->active());
  EXPECT_FALSE(idle->active());
}

TEST_F(ItemTest, ADragFollowsThePointerAndMovesBackAtTwelveHundredPixelsASecond) {
  auto item = placeItem(100, 100);
  auto d = dragOf(*item);
  std::vector<std::string> calls;
  d->cb_start_drag.push_back({[&](Item&) { calls.push_back("start"); }});
  d->cb_stop_drag.push_back({[&](Item&, bool edge) { calls.push_back(edge ? "stop edge" : "stop"); }});
  runtime.pointerMove(110, 110);
  // The press is 10 pixels in from the item's corner and that offset is kept: a pointer at 710
  // puts the item at 700.
  runtime.pointerDown();
  EXPECT_TRUE(d->dragging());
  EXPECT_EQ(item->currentFrame(), IFDrag::DRAG_FRAME);
  runtime.pointerMove(710, 110);
  // The item follows on the tick, not on the pointer move itself.
  ticks(1);
  EXPECT_DOUBLE_EQ(item->x(), 700);
  runtime.pointerUp();
  EXPECT_FALSE(d->dragging());
  EXPECT_TRUE(d->movingBack());
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop"}));
  // 600 pixels take half a second: 15 ticks at 30 per second.
  ticks(14);
  EXPECT_GT(item->x(), 100);
  // A press while it moves back is ignored.
  runtime.pointerMove(item->x() + 5, 110);
  // The pointer is over the item here, so the press is ignored because of the move back and not
  // because it missed.
  runtime.pointerDown();
  EXPECT_FALSE(d->dragging());
  runtime.pointerUp();
  // This is the fifteenth tick, which completes the half second and puts the item exactly on its
  // start.
  ticks(1);
  EXPECT_DOUBLE_EQ(item->x(), 100);
  EXPECT_DOUBLE_EQ(item->y(), 100);
  EXPECT_FALSE(d->movingBack());
  EXPECT_EQ(item->currentFrame(), IFDrag::STATIC_FRAME);
}

TEST_F(ItemTest, AReleaseAtTheStartTakesNoTime) {
  auto item = placeItem(100, 100);
  auto d = dragOf(*item);
  drag({110, 110}, {110, 110});
  // Even with no distance to cover, the release only begins the move back; the next tick ends it
  // and restores the static frame.
  EXPECT_TRUE(d->movingBack());
  ticks(1);
  EXPECT_FALSE(d->movingBack());
  EXPECT_EQ(item->currentFrame(), IFDrag::STATIC_FRAME);
}

TEST_F(ItemTest, LeavingTheStageWithRepositionOnEdgeEndsTheDragAtOnceAndNeverDrops) {
  auto item = placeItem(100, 100);
  auto z = zone(0, 0, 800, 600);  // everything is on the zone
  auto d = dragOf(*item);
  // With this flag, leaving the stage ends the drag with edge set to true, without waiting for the
  // release.
  d->reposition_on_edge = true;
  auto drop = std::make_shared<IFDrop>(z);
  int drops = 0;
  drop->cb_drop = [&](Item&) { ++drops; };
  item->addFunctionality(drop);
  std::vector<bool> edges;
  d->cb_stop_drag.push_back({[&](Item&, bool edge) { edges.push_back(edge); }});
  runtime.pointerMove(110, 110);
  runtime.pointerDown();
  runtime.pointerMove(-5, 110);
  ticks(1);
  EXPECT_FALSE(d->dragging());
  EXPECT_EQ(edges, std::vector<bool>{true});
  // The zone lies under the whole path, so a drop that ignored the edge flag would be counted
  // here.
  EXPECT_EQ(drops, 0);
  EXPECT_TRUE(d->movingBack());
  runtime.pointerUp();  // the drag is over: nothing more happens
  EXPECT_EQ(edges.size(), 1u);
}

TEST_F(ItemTest, ReleasedOffTheStageTheItemStaysWhereThePointerLeft) {
  auto item = placeItem(100, 100);
  auto d = dragOf(*item);
  runtime.pointerMove(110, 110);
  runtime.pointerDown();
  runtime.pointerMove(30, 110);
  ticks(1);  // the item follows to x = 20
  runtime.pointerMove(-50, 110);
  ticks(1);  // outside: the item followed to -60, which is recorded
  EXPECT_TRUE(d->leftStage());
  // Read back rather than written as a number: the test is about the item not moving after this
  // point.
  double recorded = item->x();
  runtime.pointerMove(-80, 110);
  // No tick has passed since the move to -80. Following the pointer now would put the item at -90,
  // but the release keeps the recorded place.
  runtime.pointerUp();
  EXPECT_DOUBLE_EQ(item->x(), recorded);
  EXPECT_FALSE(d->dragging());
  // The release also clears the flag, so the next drag starts without it.
  EXPECT_FALSE(d->leftStage());
  EXPECT_TRUE(d->movingBack());  // no drop: always back
}

TEST_F(ItemTest, ADropWithRepositionCallsTheDropAndStillMovesBack) {
  auto item = placeItem(100, 100);
  auto z = zone(400, 300, 200, 200);
  auto d = dragOf(*item);
  auto drop = std::make_shared<IFDrop>(z);
  drop->reposition = true;
  std::vector<Item*> dropped;
  drop->cb_drop = [&](Item& i) { dropped.push_back(&i); };
  item->addFunctionality(drop);
  // The item is released at (500, 400), so its middle is at (520, 420), inside the zone's 400 to
  // 600 by 300 to 500.
  drag({110, 110}, {510, 410});
  EXPECT_EQ(dropped, std::vector<Item*>{item.get()});
  // The hit is reported even though the item does not stay in the zone.
  EXPECT_TRUE(drop->hit());
  EXPECT_TRUE(d->movingBack());
  // The way back from (500, 400) is 500 pixels, about 0.42 seconds or 13 ticks, so 30 are enough.
  ticks(30);
  EXPECT_DOUBLE_EQ(item->x(), 100);
}

TEST_F(ItemTest, ADropWithoutRepositionStaysWhereReleasedAndAMissMovesBack) {
  auto item = placeItem(100, 100);
  auto z = zone(400, 300, 200, 200);
  auto d = dragOf(*item);
  auto drop = std::make_shared<IFDrop>(z);
  item->addFunctionality(drop);
  drag({110, 110}, {510, 410});
  EXPECT_TRUE(drop->hit());
  EXPECT_FALSE(d->movingBack());
  EXPECT_DOUBLE_EQ(item->x(), 500);
  EXPECT_EQ(item->currentFrame(), IFDrag::STATIC_FRAME);
  // This release puts the item's middle at x 120, far left of the zone's edge at 400.
  drag({510, 410}, {110, 510});
  EXPECT_FALSE(drop->hit());
  EXPECT_TRUE(d->movingBack());
  // A switched-off drop neither drops nor keeps the item.
  ticks(30);
  item->deActivateFunctionality(IFDrop::TYPE);
  // The miss took the item back to (500, 400), where that drag began, so this press hits it. It is
  // released inside the zone, yet moves back because the drop is off.
  drag({510, 410}, {510, 410});
  EXPECT_TRUE(d->movingBack());
}

TEST_F(ItemTest, ADropAddedBeforeTheDragNeverHearsAReleases) {
  auto item = placeItem(100, 100);
  // The zone covers the whole path, so the missing drop comes from the order of attaching and not
  // from the position.
  auto z = zone(0, 0, 800, 600);
  auto drop = std::make_shared<IFDrop>(z);
  int drops = 0;
  drop->cb_drop = [&](Item&) { ++drops; };
  item->addFunctionality(drop);
  auto d = dragOf(*item);
  drag({110, 110}, {300, 300});
  EXPECT_EQ(drops, 0);
  EXPECT_TRUE(d->movingBack());
}

TEST_F(ItemTest, TheDragIndexIsClampedAndTheOldIndexComesBackAfterTheMoveBack) {
  auto item = placeItem(100, 100);
  auto other1 = placeItem(300, 300);
  auto other2 = placeItem(500, 300);
  ASSERT_EQ(stage().getChildIndex(item.get()), 0);
  auto d = dragOf(*item);
  // There are three children, so 99 is cut down to the last index, 2.
  d->drag_index = 99;
  runtime.pointerMove(110, 110);
  runtime.pointerDown();
  EXPECT_EQ(stage().getChildIndex(item.get()), stage().numChildren() - 1);
  runtime.pointerMove(200, 110);
  ticks(1);
  runtime.pointerUp();
  // The release does not restore the index: the item stays on top while it moves back.
  EXPECT_EQ(stage().getChildIndex(item.get()), stage().numChildren() - 1);
  // The way back is 90 pixels, which takes 3 ticks at 40 pixels each.
  ticks(10);
  EXPECT_EQ(stage().getChildIndex(item.get()), 0);
}

TEST_F(ItemTest, AnItemTakenAwayWhileMovingBackIsLeftAlone) {
  auto holder = std::make_shared<enginetest::Probe>();
  stage().addChild(holder);
  auto item = lib.make<Item>("itemSym");
  item->setX(100);
  item->setY(100);
  holder->addChild(item);
  // A second child makes index 1 valid, so the drag really changes the order and has an old index
  // to restore.
  holder->addChild(lib.make<Item>("itemSym"));
  ticks(1);
  auto d = dragOf(*item);
  d->drag_index = 1;
  drag({110, 110}, {400, 110});
  ASSERT_TRUE(d->movingBack());
  holder->removeChild(item.get());
  // Enough ticks for the whole move back: finishing it must not put the item into the holder again
  // to restore its index.
  ticks(30);
  EXPECT_EQ(item->parent(), nullptr);
  EXPECT_FALSE(d->movingBack());
}

TEST_F(ItemTest, TheStageReleaseEndsWhenTheItemLeavesAndComesBackWithIt) {
  auto item = placeItem(100, 100);
  auto d = dragOf(*item);
  // The release is listened for on the stage, so it is heard even when the pointer is no longer
  // over the item.
  EXPECT_TRUE(stage().hasEventListener(rt::MouseEvent::MOUSE_UP));
  runtime.pointerMove(110, 110);
  runtime.pointerDown();
  ASSERT_TRUE(d->dragging());
  stage().removeChild(item.get());
  EXPECT_FALSE(stage().hasEventListener(rt::MouseEvent::MOUSE_UP));
  // Removal ends the drag at once, with no tick or release needed.
  EXPECT_FALSE(d->dragging());
  runtime.pointerUp();
  stage().addChild(item);
  ticks(1);
  EXPECT_TRUE(stage().hasEventListener(rt::MouseEvent::MOUSE_UP));
  // The functionality was not attached again: returning to the stage is enough to make it work.
  // The pointer never moved during the first drag, so the item is still at (100, 100).
  drag({110, 110}, {200, 110});
  EXPECT_TRUE(d->movingBack());
  item->deActivateFunctionality(IFDrag::TYPE);
  EXPECT_FALSE(stage().hasEventListener(rt::MouseEvent::MOUSE_UP));
}

TEST_F(ItemTest, GlowGoesOnTheGlowChildUnderThePointerOrAllTheTimeWhenPermanent) {
  auto item = placeItem(100, 100, "glowSym");
  // The arguments are colour, blur for both axes, and alpha, as the checks on the filter below
  // show.
  auto glow = std::make_shared<IFGlow>(0x336699, 6, 0.5);
  item->addFunctionality(glow);
  auto* child = item->getChildByName(IFGlow::GLOW_CHILD_NAME);
  ASSERT_EQ(glow->glowClip(), child);
  runtime.pointerMove(110, 110);
  ticks(1);
  ASSERT_EQ(child->filters().size(), 1u);
  // When a glow child exists, the filter goes on it and the item itself stays without one.
  EXPECT_TRUE(item->filters().empty());
  auto g = std::get<rt::GlowFilter>(child->filters()[0]);
  EXPECT_EQ(g.color, 0x336699u);
  EXPECT_DOUBLE_EQ(g.alpha, 0.5);
  EXPECT_DOUBLE_EQ(g.blurX, 6);
  EXPECT_DOUBLE_EQ(g.blurY, 6);
  EXPECT_DOUBLE_EQ(g.strength, 2);
  runtime.pointerMove(700, 500);
  ticks(1);
  EXPECT_TRUE(child->filters().empty());
  // The pointer is away from the item, and the glow still appears at once, without a tick.
  glow->setPermanent(true);
  EXPECT_EQ(child->filters().size(), 1u);
  // Switching off removes a permanent glow too.
  glow->deActivate();
  EXPECT_TRUE(child->filters().empty());
  EXPECT_FALSE(item->buttonMode());
}

TEST_F(ItemTest, TheHitRectangleCoversTheOwnBoundsOfAScaledAndTurnedItem) {
  auto item = lib.make<Item>("sparseSym");
  item->bounding_box = true;
  item->setX(300);
  item->setY(200);
  item->setScaleX(2);
  item->setRotation(90);
  // Doubled across and turned by 90 degrees, the local (40, 40) becomes (-40, 80), which is (260,
  // 280) on the stage.
  rt::Point gap = item->localToGlobal(rt::Point(40, 40));
  EXPECT_FALSE(item->hitTestPoint(gap.x, gap.y, true));
  stage().addChild(item);
  ticks(1);
  auto* box = item->getChildByName(Item::BOUNDING_BOX_NAME);
  ASSERT_NE(box, nullptr);
  // The box is the topmost child.
  EXPECT_EQ(item->getChildIndex(box), item->numChildren() - 1);
  // Measured in the item's own coordinates, so scale and rotation do not show: the far square ends
  // at 60 + 20 = 80.
  rt::Rectangle b = box->getBounds(item.get());
  EXPECT_DOUBLE_EQ(b.x, 0);
  EXPECT_DOUBLE_EQ(b.y, 0);
  EXPECT_DOUBLE_EQ(b.width, 80);
  EXPECT_DOUBLE_EQ(b.height, 80);
  EXPECT_TRUE(item->hitTestPoint(gap.x, gap.y, true));
  EXPECT_DOUBLE_EQ(box->alpha(), 1);  // drawn with a fill of alpha 0
}

}  // namespace
