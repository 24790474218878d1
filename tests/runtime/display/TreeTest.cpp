/*
 * Builds small trees of display objects and checks what a change of parent, order, transform or
 * visibility does to them. The Tree fixture supplies a runtime, whose stage some tests attach
 * their tree to, and a log that watch() fills with notices as they arrive. Tests compare the whole
 * log, so the order and number of notices count as well as their kind.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

namespace {

using rt::Event;
using rt::Listener;

std::shared_ptr<rt::Sprite> named(const std::string& n) {
  auto s = std::make_shared<rt::Sprite>();
  s->setName(n);
  return s;
}

class Tree : public ::testing::Test {
 protected:
  rt::Runtime runtime;
  std::vector<std::string> log;
  // The listeners hold o by reference, so a watched object must stay alive for as long as it can
  // receive events.
  void watch(rt::DisplayObject& o) {
    for (const char* t : {Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE})
      o.addEventListener(t, Listener::fn([this, &o, t](Event& e) {
                           // Notices about another object, such as a child's passed up to its
                           // parent, are left out, so a log entry names the object it is about.
                           if (e.target() == &o) log.push_back(o.name() + ":" + t);
                         }));
  }
};

TEST_F(Tree, StageNoticesReachTheWholeSubtree) {
  auto p = named("p"), c = named("c");
  // c joins p before either is watched, which is why the log below has no c:added.
  p->addChild(c);
  watch(*p);
  watch(*c);
  runtime.stage().addChild(p);
  EXPECT_EQ(log, (std::vector<std::string>{"p:added", "p:addedToStage", "c:addedToStage"}));
  EXPECT_EQ(c->stage(), &runtime.stage());
  log.clear();
  runtime.stage().removeChild(p.get());
  EXPECT_EQ(log, (std::vector<std::string>{"p:removed", "p:removedFromStage", "c:removedFromStage"}));
  EXPECT_EQ(c->stage(), nullptr);
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(Tree, AddingAChildWithAParentMovesIt) {
  auto a = named("a"), b = named("b"), c = named("c");
  a->addChild(c);
  watch(*c);
  // The move takes c out of a before b gets it. Neither parent is on the stage, so no stage
  // notices follow.
  b->addChild(c);
  EXPECT_EQ(log, (std::vector<std::string>{"c:removed", "c:added"}));
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(c->parent(), b.get());
  EXPECT_EQ(a->addChild(a), nullptr);  // not into itself
  // With a inside b, adding b to a would close a loop, so that call returns null.
  b->addChild(a);
  EXPECT_EQ(a->addChild(b), nullptr);  // not into its own child
}

TEST_F(Tree, IndexOperations) {
  auto p = named("p");
  auto x = named("x"), y = named("y"), z = named("z"), y2 = named("y");
  p->addChild(x);
  p->addChild(z);
  p->addChildAt(y, 1);
  p->addChildAt(y2, 99);  // clamped to the top
  EXPECT_EQ(p->getChildIndex(y.get()), 1);
  EXPECT_EQ(p->getChildAt(3), y2.get());
  EXPECT_EQ(p->getChildByName("y"), y.get());  // the first in child order
  // The order x, y, z, y2 becomes y, z, y2, x: the others move down by one.
  p->setChildIndex(x.get(), 3);
  EXPECT_EQ(p->getChildAt(0), y.get());
  EXPECT_EQ(p->getChildAt(3), x.get());
  p->addChild(y);  // re-adding a child moves it on top
  EXPECT_EQ(p->getChildAt(3), y.get());
  EXPECT_EQ(p->removeChildAt(7), nullptr);
  EXPECT_EQ(p->getChildAt(-1), nullptr);
  auto removed = p->removeChild(z.get());
  EXPECT_EQ(removed, z);
  EXPECT_TRUE(p->contains(p.get()));
  EXPECT_FALSE(p->contains(z.get()));
  p->removeChildren();
  EXPECT_EQ(p->numChildren(), 0);
}

TEST_F(Tree, BoundsWidthAndCoordinates) {
  auto p = named("p");
  auto s = std::make_shared<rt::Shape>();
  s->graphics().beginFill(0);
  s->graphics().drawRect(0, 0, 100, 50);
  p->addChild(s);
  p->setX(10);
  p->setY(20);
  p->setScaleX(2);
  runtime.stage().addChild(p);
  EXPECT_DOUBLE_EQ(p->width(), 200);
  EXPECT_DOUBLE_EQ(p->height(), 50);
  auto r = s->getBounds(&runtime.stage());
  EXPECT_DOUBLE_EQ(r.x, 10);
  EXPECT_DOUBLE_EQ(r.width, 200);
  // The scale is worked out from the unscaled width: 50 / 100 = 0.5. The point (10, 10) then lands
  // at 10 * 0.5 + 10 = 15 and 10 + 20 = 30.
  p->setWidth(50);
  EXPECT_DOUBLE_EQ(p->scaleX(), 0.5);
  auto g = s->localToGlobal({10, 10});
  EXPECT_DOUBLE_EQ(g.x, 15);
  EXPECT_DOUBLE_EQ(g.y, 30);
  auto back = s->globalToLocal(g);
  EXPECT_NEAR(back.x, 10, 1e-9);
  p->setRotation(90);
  EXPECT_NEAR(p->width(), 50, 1e-9);  // rotated: the shape's height now spans x
  EXPECT_NEAR(p->height(), 50, 1e-9);
  p->setRotation(-90);
  EXPECT_DOUBLE_EQ(p->rotation(), -90);  // kept as set
}

TEST_F(Tree, MatrixRoundTripKeepsSkewAndMirror) {
  auto s = named("s");
  // The determinant is 2 * -3 - 0.5 * -0.25 = -5.875; its negative sign is the mirroring that must
  // survive being split up and rebuilt.
  rt::Matrix m(2, 0.5, -0.25, -3, 7, 9);
  s->setMatrix(m);
  auto back = s->matrix();
  EXPECT_NEAR(back.a, m.a, 1e-9);
  EXPECT_NEAR(back.b, m.b, 1e-9);
  EXPECT_NEAR(back.c, m.c, 1e-9);
  EXPECT_NEAR(back.d, m.d, 1e-9);
  EXPECT_DOUBLE_EQ(back.tx, 7);
}

TEST_F(Tree, ObjectsUnderPointBackToFront) {
  auto p = named("p");
  auto s1 = std::make_shared<rt::Shape>(), s2 = std::make_shared<rt::Shape>(), s3 = std::make_shared<rt::Shape>();
  for (auto& s : {s1, s2, s3}) {
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, 10, 10);
  }
  // Covers x 50 to 60, so the point (5, 5) misses it.
  s3->setX(50);
  p->addChild(s1);
  p->addChild(s2);
  p->addChild(s3);
  runtime.stage().addChild(p);
  auto under = runtime.stage().getObjectsUnderPoint({5, 5});
  EXPECT_EQ(under, (std::vector<rt::DisplayObject*>{s1.get(), s2.get()}));
  s2->setVisible(false);
  EXPECT_EQ(runtime.stage().getObjectsUnderPoint({5, 5}), std::vector<rt::DisplayObject*>{s1.get()});
}

}  // namespace
