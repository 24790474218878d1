/*
 * Moves a simulated pointer over filled squares on the stage and checks which object it hits and
 * which mouse events follow. box() makes the squares, and the fixture's watch() logs the events
 * that arrive at their own target as "name:type". Tests clear the log between steps, so each
 * comparison covers just the moves since then. Other checks ask the runtime directly for its
 * pointer target or cursor.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

namespace {

using rt::Listener;
using rt::MouseEvent;

// A filled square with its top left corner at (x, y) in its parent. The fill is what gives the
// pointer something to hit.
std::shared_ptr<rt::Sprite> box(const std::string& name, double x, double y, double size) {
  auto s = std::make_shared<rt::Sprite>();
  s->setName(name);
  s->setX(x);
  s->setY(y);
  s->graphics().beginFill(0x336699);
  s->graphics().drawRect(0, 0, size, size);
  s->graphics().endFill();
  return s;
}

class Pointer : public ::testing::Test {
 protected:
  rt::Runtime runtime;
  std::vector<std::string> log;
  // The listener keeps a reference to o and the bare pointer t, so the object and the type string
  // must both outlive it.
  void watch(rt::DisplayObject& o, std::initializer_list<const char*> types) {
    for (const char* t : types)
      o.addEventListener(t, Listener::fn([this, &o, t](rt::Event& e) {
                           // Events bubbling up from a child are left out; otherwise outer would
                           // also log what happens to inner.
                           if (e.eventPhase() == rt::EventPhase::AtTarget) log.push_back(o.name() + ":" + t);
                         }));
  }
};

TEST_F(Pointer, TopmostTargetAndClickOnlyOnSameObject) {
  // a covers x from 0 to 100 and b from 50 to 150. Both lie under x = 75, where b wins because it
  // was added later.
  auto a = box("a", 0, 0, 100), b = box("b", 50, 0, 100);
  runtime.stage().addChild(a);
  runtime.stage().addChild(b);
  watch(*a, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
  watch(*b, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
  runtime.pointerMove(75, 50);
  runtime.pointerDown();
  runtime.pointerUp();
  EXPECT_EQ(log, (std::vector<std::string>{"b:mouseDown", "b:mouseUp", "b:click"}));
  log.clear();
  runtime.pointerMove(75, 50);
  runtime.pointerDown();
  // At x = 10 only a is under the pointer, so it gets the mouseUp. The press was on b, and a click
  // needs both on the same object.
  runtime.pointerMove(10, 50);
  runtime.pointerUp();
  EXPECT_EQ(log, (std::vector<std::string>{"b:mouseDown", "a:mouseUp"}));  // no click
}

TEST_F(Pointer, HiddenMaskedAndDisabledObjectsAreNotHit) {
  auto under = box("under", 0, 0, 100), over = box("over", 0, 0, 100);
  runtime.stage().addChild(under);
  runtime.stage().addChild(over);
  runtime.pointerMove(50, 50);
  EXPECT_EQ(runtime.pointerTarget(), over.get());
  // The pointer stays where it is: pointerTarget() has to answer from the current state of the
  // objects, not from the last move.
  over->setVisible(false);
  EXPECT_EQ(runtime.pointerTarget(), under.get());
  over->setVisible(true);
  over->setMouseEnabled(false);
  EXPECT_EQ(runtime.pointerTarget(), under.get());  // mouse-disabled art lets the pointer through
  over->setMouseEnabled(true);
  auto m = box("m", 0, 0, 20);
  runtime.stage().addChild(m);
  over->setMask(m);
  EXPECT_EQ(runtime.pointerTarget(), under.get());  // outside the mask
  // Inside the mask's square of 20. m lies on top here, yet the hit goes to over: an object in use
  // as a mask is no target itself.
  runtime.pointerMove(10, 10);
  EXPECT_EQ(runtime.pointerTarget(), over.get());
}

TEST_F(Pointer, MouseChildrenAndShapesGiveTheirHitsToTheContainer) {
  auto parent = std::make_shared<rt::Sprite>();
  parent->setName("parent");
  auto child = box("child", 0, 0, 50);
  auto art = std::make_shared<rt::Shape>();
  art->graphics().beginFill(0);
  art->graphics().drawRect(100, 0, 50, 50);
  parent->addChild(child);
  parent->addChild(art);
  runtime.stage().addChild(parent);
  runtime.pointerMove(10, 10);
  EXPECT_EQ(runtime.pointerTarget(), child.get());
  runtime.pointerMove(120, 10);
  // A Shape is never the target; the hit on its art at x 100 to 150 goes to the sprite that holds
  // it.
  EXPECT_EQ(runtime.pointerTarget(), parent.get());
  parent->setMouseChildren(false);
  runtime.pointerMove(10, 10);
  EXPECT_EQ(runtime.pointerTarget(), parent.get());
  runtime.pointerMove(300, 300);
  // Where nothing is hit, the target is the stage and not null.
  EXPECT_EQ(runtime.pointerTarget(), &runtime.stage());
}

TEST_F(Pointer, OverOutAndRollEventsAlsoWhenObjectsMove) {
  auto outer = box("outer", 0, 0, 100);
  auto inner = box("inner", 10, 10, 20);
  outer->addChild(inner);
  runtime.stage().addChild(outer);
  // auto makes this an initializer_list whose array lives as long as the variable, so both watch()
  // calls can read it.
  const auto types = {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT};
  watch(*outer, types);
  watch(*inner, types);
  runtime.pointerMove(50, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"outer:mouseOver", "outer:rollOver"}));
  log.clear();
  runtime.pointerMove(15, 15);
  // outer gets mouseOut but no rollOut, since the pointer is still within its subtree. Nor does it
  // get a second rollOver.
  EXPECT_EQ(log, (std::vector<std::string>{"outer:mouseOut", "inner:mouseOver", "inner:rollOver"}));
  log.clear();
  outer->setX(500);  // moves away under the still pointer: noticed at the next tick
  runtime.tick();
  // inner moves along with its parent, so the pointer leaves both; rollOut goes from the inside
  // out.
  EXPECT_EQ(log, (std::vector<std::string>{"inner:mouseOut", "inner:rollOut", "outer:rollOut"}));
}

TEST_F(Pointer, HandCursorOverButtonsAndDragKeepsOffset) {
  auto b = box("b", 100, 100, 50);
  runtime.stage().addChild(b);
  runtime.pointerMove(110, 120);
  EXPECT_EQ(runtime.cursor(), rt::Cursor::Arrow);
  b->setButtonMode(true);
  runtime.pointerMove(111, 120);
  EXPECT_EQ(runtime.cursor(), rt::Cursor::Hand);
  // The pointer is at (111, 120) and b at (100, 100), an offset of (11, 20). Moving to (211, 220)
  // therefore puts b at (200, 200).
  b->startDrag();
  runtime.pointerMove(211, 220);
  EXPECT_DOUBLE_EQ(b->x(), 200);
  EXPECT_DOUBLE_EQ(b->y(), 200);
  b->stopDrag();
  runtime.pointerMove(0, 0);
  EXPECT_DOUBLE_EQ(b->x(), 200);
  // With true, b's origin jumps to the pointer. Keeping the offset of 200 would give y = 230, cut
  // to 50, instead of the 30 expected below.
  b->startDrag(true, rt::Rectangle{0, 0, 50, 50});
  runtime.pointerMove(400, 30);
  EXPECT_DOUBLE_EQ(b->x(), 50);  // kept inside the limits
  EXPECT_DOUBLE_EQ(b->y(), 30);
}

}  // namespace

// An object squashed to nothing (a button that grows from scale 0) covers no point: not the
// stage's origin, which its singular transform would otherwise take for its own origin, nor
// the point it shrinks to.
TEST_F(Pointer, ObjectsSquashedToNothingAreNotHit) {
  struct Case {
    const char* what;
    double scaleX, scaleY;
    bool hit;  // at its own place
  };
  const Case cases[] = {
      {"full size", 1, 1, true},
      {"no width", 0, 1, false},
      {"no height", 1, 0, false},
      {"nothing", 0, 0, false},
  };
  for (const Case& c : cases) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(-20, -20, 40, 40);  // centred, as game art is
    s->graphics().endFill();
    s->setX(300);
    s->setY(200);
    s->setScaleX(c.scaleX);
    s->setScaleY(c.scaleY);
    auto child = box("child", -10, -10, 20);  // squashed with it
    s->addChild(child);
    runtime.stage().addChild(s);
    EXPECT_FALSE(s->hitTestPoint(0, 0, true)) << c.what;
    EXPECT_FALSE(child->hitTestPoint(0, 0, true)) << c.what;
    EXPECT_EQ(s->hitTestPoint(300, 200, true), c.hit) << c.what;
    // 5 away from the centre both ways: inside the full square, which spans 280 to 320 by 180 to
    // 220, but off the line or point that the others shrink to.
    EXPECT_EQ(s->hitTestPoint(305, 195, false), c.hit) << c.what;
    runtime.pointerMove(0, 0);
    EXPECT_EQ(runtime.pointerTarget(), &runtime.stage()) << c.what;
    runtime.pointerMove(300, 200);
    // Compared with the stage and not with s, because at full size the child on top takes the hit.
    EXPECT_EQ(runtime.pointerTarget() != &runtime.stage(), c.hit) << c.what;
    // The stage must be empty again, or this sprite could catch the next case's pointer.
    runtime.stage().removeChild(s.get());
  }
}
