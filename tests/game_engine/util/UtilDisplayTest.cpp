/*
 * Builds small display trees on the test stage and checks how Util searches, reorders, moves and
 * measures them. Children get their names through add, so results can be compared as names or as
 * pointers. The expected values rest on child order, where a higher index is drawn on top, and on
 * the chain of parents up to the stage. The class-based lookups use Marker, which is registered at
 * the end. The last tests copy frames between nested clips and hold back frame events for a clip
 * off the stage.
 */
#include <gtest/gtest.h>
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/util/Util.h"
#include "runtime/display/Shape.h"

namespace {

using game_engine::util::Util;

/// The class the class-based lookups look for.
class Marker : public rt::Sprite {
  RT_CLASS(Marker, rt::Sprite)
};

class UtilDisplay : public enginetest::EngineTest {
 protected:
  // Both the parent and the returned pointer keep the child alive, so a test can still look at it
  // after it was removed.
  template <class T = rt::Sprite>
  std::shared_ptr<T> add(rt::DisplayObjectContainer& to, const std::string& name) {
    auto o = std::make_shared<T>();
    o->setName(name);
    to.addChild(o);
    return o;
  }
  static void fill(rt::Sprite& s, double x, double y, double w, double h) {
    s.graphics().beginFill(0x336699);
    s.graphics().drawRect(x, y, w, h);
    s.graphics().endFill();
  }
  // Comparing names instead of pointers keeps the order visible when a check fails.
  static std::vector<std::string> names(const std::vector<rt::DisplayObject*>& objs) {
    std::vector<std::string> out;
    for (auto* o : objs) out.push_back(o->name());
    return out;
  }
};

// A leading slash starts at the given root, or at the stage when it is null: "/b/c" from top finds
// c. A path gives null when a name is missing, when it climbs above the stage, when it enters
// something that holds no children (the Shape s) or when a step is empty, as in "b//c".
TEST_F(UtilDisplay, PathsWalkNamesParentsAndTheRoot) {
  auto top = add(stage(), "top");
  auto a = add(*top, "a");
  auto b = add(*top, "b");
  auto c = add(*b, "c");
  auto s = add<rt::Shape>(*top, "s");
  struct Case {
    const rt::DisplayObject* start;
    std::string path;
    const rt::DisplayObjectContainer* root;
    const rt::DisplayObject* result;
  };
  std::vector<Case> cases = {
      {a.get(), "../b", nullptr, b.get()},    {a.get(), "../b/c", nullptr, c.get()},
      {a.get(), "/top/b", nullptr, b.get()},  {a.get(), "/b/c", top.get(), c.get()},
      {top.get(), "./b", nullptr, b.get()},   {top.get(), "b", nullptr, b.get()},
      {a.get(), "../x/c", nullptr, nullptr},  {&stage(), "..", nullptr, nullptr},
      {top.get(), "s/x", nullptr, nullptr},   {top.get(), "b//c", nullptr, nullptr},
      {c.get(), "../..", nullptr, top.get()}, {c.get(), ".", nullptr, c.get()},
  };
  for (auto& cs : cases) EXPECT_EQ(Util::getDisplayObjectByPath(cs.start, cs.path, cs.root), cs.result) << cs.path;
}

// At (25, 25) both inner and back are hit, while (75, 75) lies outside inner's 50 x 50 square and
// hits back alone. The parent outer draws nothing and is found only through inner.
TEST_F(UtilDisplay, ObjectsUnderAPointTopmostFirstWithMaxExcludeAndAncestors) {
  auto layer = add(stage(), "layer");
  auto back = add<Marker>(*layer, "back");
  fill(*back, 0, 0, 100, 100);
  auto outer = add<Marker>(*layer, "outer");  // draws nothing itself
  auto inner = add<Marker>(*outer, "inner");
  fill(*inner, 0, 0, 50, 50);
  const auto& cls = Marker::staticClass();

  EXPECT_EQ(names(Util::getObjectsUnderPointByClass(layer.get(), {25, 25}, cls)),
            (std::vector<std::string>{"inner", "back"}));
  // A maximum of 0 means no limit. The final false lets in the ancestors of a hit, so outer
  // appears between its child and back.
  EXPECT_EQ(names(Util::getObjectsUnderPointByClass(layer.get(), {25, 25}, cls, 0, nullptr, false)),
            (std::vector<std::string>{"inner", "outer", "back"}));
  EXPECT_EQ(names(Util::getObjectsUnderPointByClass(layer.get(), {25, 25}, cls, 1)),
            (std::vector<std::string>{"inner"}));
  EXPECT_EQ(names(Util::getObjectsUnderPointByClass(layer.get(), {75, 75}, cls)), (std::vector<std::string>{"back"}));

  // Excluding inner drops it from the result but doesn't hide its parent. Whatever is found is
  // appended to the list, so a second call with the same list would skip those objects.
  std::vector<rt::DisplayObject*> exclude{inner.get()};
  EXPECT_EQ(names(Util::getObjectsUnderPointByClass(layer.get(), {25, 25}, cls, 0, &exclude, false)),
            (std::vector<std::string>{"outer", "back"}));
  EXPECT_EQ(names(exclude), (std::vector<std::string>{"inner", "outer", "back"}));  // the caller sees what was added
  EXPECT_TRUE(Util::getObjectsUnderPointByClass(layer.get(), {500, 500}, cls).empty());
}

TEST_F(UtilDisplay, AddAboveAndUnderCountTheIndexAfterTheChildLeft) {
  auto p = add(stage(), "p");
  auto x = add(*p, "x");
  auto ref = add(*p, "ref");
  auto y = add(*p, "y");
  ref->setX(7);
  ref->setY(9);
  // The order is x, ref, y. Once x leaves, ref slides from 1 to 0, so x has to go in at 1; ref's
  // old index would have put it at 2, above y. The position of ref is copied too.
  Util::addChildAbove(x.get(), ref.get());
  EXPECT_EQ(p->getChildIndex(x.get()), p->getChildIndex(ref.get()) + 1);
  EXPECT_EQ(x->x(), 7);
  EXPECT_EQ(x->y(), 9);
  // Now y goes from the top to index 0, and ref moves up to 1. The false keeps y's own position,
  // so its x stays 0.
  Util::addChildUnder(y.get(), ref.get(), false);
  EXPECT_EQ(p->getChildIndex(y.get()), p->getChildIndex(ref.get()) - 1);
  EXPECT_EQ(y->x(), 0);
  auto orphan = std::make_shared<rt::Sprite>();
  Util::addChildAbove(y.get(), orphan.get());  // no parent: nothing
  EXPECT_EQ(y->parent(), p.get());

  auto nested = add(*ref, "deep");
  auto newcomer = std::make_shared<rt::Sprite>();
  // The nested clip isn't a child of p, so the newcomer goes under ref, the child of p that holds
  // it.
  Util::addChildUnderNested(p.get(), newcomer.get(), nested.get());
  EXPECT_EQ(p->getChildIndex(newcomer.get()), p->getChildIndex(ref.get()) - 1);
  // A direct child counts as containing itself, and an object outside the tree gives null.
  EXPECT_EQ(Util::findChildContaining(p.get(), nested.get()), ref.get());
  EXPECT_EQ(Util::findChildContaining(p.get(), ref.get()), ref.get());
  EXPECT_EQ(Util::findChildContaining(p.get(), orphan.get()), nullptr);
}

// The parents differ in position, scale and rotation, so all three must be converted. The point
// (3, 4) of o is at (126, 14) on the stage: x is 100 + 2 * (10 + 3) and y is 10 + 4. Testing a
// point away from o's origin catches a lost scale or rotation, which the origin alone would not
// show.
TEST_F(UtilDisplay, RelocateKeepsTheScreenPosition) {
  auto a = add(stage(), "a");
  a->setX(100);
  a->setScaleX(2);
  auto b = add(stage(), "b");
  b->setX(50);
  b->setRotation(90);
  auto o = add(*a, "o");
  o->setX(10);
  o->setY(10);
  rt::Point before = o->localToGlobal({3, 4});
  bool calledOutside = false;
  // The callback runs after o has left its old parent and before it joins the new one.
  Util::relocate(o.get(), b.get(), 0, [&] { calledOutside = o->parent() == nullptr; });
  EXPECT_TRUE(calledOutside);
  EXPECT_EQ(o->parent(), b.get());
  rt::Point after = o->localToGlobal({3, 4});
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(after.y, before.y, 1e-9);
  rt::Point inB = Util::localizePoint(b.get(), o.get());
  EXPECT_NEAR(inB.x, o->x(), 1e-9);
  EXPECT_NEAR(inB.y, o->y(), 1e-9);
  EXPECT_NEAR(Util::globalRotation(o.get()), Util::localizeRotation(&stage(), o.get()), 1e-9);
}

// The clip's origin is (5, 5) in the holder and (105, 5) on the stage, and its art is 20 x 10. Its
// centre is therefore (10, 5) in its own space, (15, 10) in the holder and (115, 10) on the stage.
TEST_F(UtilDisplay, CornersCentresAndRects) {
  auto holder = add(stage(), "holder");
  holder->setX(100);
  auto clip = add(*holder, "clip");
  fill(*clip, 0, 0, 20, 10);
  clip->setX(5);
  clip->setY(5);
  EXPECT_EQ(Util::bounds(clip.get()), rt::Rectangle(0, 0, 20, 10));
  EXPECT_EQ(Util::getUpperLeftCorner(clip.get()), rt::Point(5, 5));
  EXPECT_EQ(Util::getLocalUpperLeftCorner(clip.get()), rt::Point(0, 0));
  EXPECT_EQ(Util::getCenter(clip.get()), rt::Point(15, 10));
  EXPECT_EQ(Util::getLocalCenter(clip.get()), rt::Point(10, 5));
  EXPECT_EQ(Util::getGlobalCenter(clip.get()), rt::Point(115, 10));
  EXPECT_EQ(Util::getGlobalPoint(clip.get(), {1, 1}), rt::Point(106, 6));
  // The corner (110, 10) less the clip's origin (105, 5) gives (5, 5); the size stays because
  // nothing is scaled.
  EXPECT_EQ(Util::globalRectToLocalRect(clip.get(), {110, 10, 3, 4}), rt::Rectangle(5, 5, 3, 4));
  auto other = std::make_shared<rt::Sprite>();
  // The corner of the clip on the stage, (105, 5), plus the offset (2, 0) gives (107, 5), even
  // though the two objects have different parents.
  Util::addChildAtPosOf(&stage(), other.get(), clip.get(), -1, rt::Point{2, 0});
  EXPECT_EQ(Util::getPos(other.get()), rt::Point(107, 5));
}

TEST_F(UtilDisplay, ParentsByClassStopAtTheMovieRoot) {
  auto movie = add<Marker>(stage(), "movie");
  auto mid = add<Marker>(*movie, "mid");
  auto leaf = add(*mid, "leaf");
  auto loose = add(*movie, "loose");
  EXPECT_EQ(Util::getParentByType(leaf.get(), Marker::staticClass()), mid.get());
  EXPECT_EQ(Util::getParentByType(mid.get(), Marker::staticClass()), mid.get());  // the object itself counts
  EXPECT_EQ(Util::getParentByType(loose.get(), Marker::staticClass()), nullptr);  // never the movie root
  EXPECT_EQ(Util::getMovieRoot(leaf.get()), movie.get());
  // Unlike getParentByType, this search skips the object itself unless told otherwise, and it may
  // return the movie root.
  EXPECT_EQ(Util::findAncestorOfClass(mid.get(), Marker::staticClass()), movie.get());
  EXPECT_EQ(Util::findAncestorOfClass(mid.get(), Marker::staticClass(), true), mid.get());
  EXPECT_EQ(Util::getRoot(leaf.get()), &stage());
  EXPECT_EQ(Util::getChildType(movie.get(), Marker::staticClass()), mid.get());
}

TEST_F(UtilDisplay, ReplaceRemoveAndTrace) {
  auto p = add(stage(), "p");
  add(*p, "a");
  auto old = add(*p, "old");
  add<rt::Shape>(*p, "c");
  auto fresh = std::make_shared<Marker>();
  fresh->setName("fresh");
  // The new child takes over index 1, so the siblings around it keep their order.
  Util::replace(old.get(), fresh.get());
  EXPECT_EQ(p->getChildIndex(fresh.get()), 1);
  EXPECT_EQ(old->parent(), nullptr);
  EXPECT_TRUE(Util::hasChildNameType(p.get(), "fresh", Marker::staticClass()));
  // A child called "a" exists but is a plain Sprite; name and class must both match.
  EXPECT_FALSE(Util::hasChildNameType(p.get(), "a", Marker::staticClass()));
  {
    enginetest::TraceCapture out;
    Util::traceChildrenTypeName(p.get());
    EXPECT_EQ(out.lines,
              (std::vector<std::string>{"----------", "NumChildren: 3", "Child[0]: runtime.display::Sprite a",
                                        "Child[1]: tests.utilDisplay::Marker fresh",
                                        "Child[2]: runtime.display::Shape c", "----------"}));
  }
  Util::removeChildren(p.get());
  EXPECT_EQ(p->numChildren(), 0);
  Util::remove(p.get());
  EXPECT_EQ(p->parent(), nullptr);
  // Null is accepted and does nothing.
  Util::remove(nullptr);
}

// Both heads come from one library symbol, so their nested faces can be paired, while plain is of
// another class and is refused.
TEST_F(UtilDisplay, CloneCopiesNestedFramesOnlyBetweenClipsOfOneClass) {
  lib.clip("Face", 4);
  auto head = lib.clip("Head", 1, "tests.utilDisplay::Head");
  rt::test::TestLibrary::place(*head, "Face", "face", 1, 1);
  auto src = lib.make("Head");
  auto dst = lib.make("Head");
  auto* srcFace = dynamic_cast<rt::MovieClip*>(src->getChildByName("face"));
  auto* dstFace = dynamic_cast<rt::MovieClip*>(dst->getChildByName("face"));
  srcFace->gotoAndStop(3);
  // Set playing first, so that the later stop can only come from the copied state of the source.
  dstFace->play();
  auto plain = lib.make("Face");
  EXPECT_FALSE(Util::clone(src.get(), plain.get()));
  EXPECT_EQ(dstFace->currentFrame(), 1);
  EXPECT_TRUE(Util::clone(src.get(), dst.get()));
  EXPECT_EQ(dstFace->currentFrame(), 3);
  EXPECT_FALSE(dstFace->isPlaying());
}

// The counter was added before the ticks were stopped and still isn't reached. On the stage the
// clip ticks as usual, although the stop is still in force. One resume undoes both stop calls, so
// the final tick arrives off the stage.
TEST_F(UtilDisplay, InvisibleTicksAreSwallowedUntilResumed) {
  auto clip = std::make_shared<rt::Sprite>();
  int ticked = 0;
  clip->addEventListener(rt::Event::ENTER_FRAME, rt::Listener::fn([&](rt::Event&) { ++ticked; }));
  Util::stopInvisibleEnterFrame(clip.get());
  Util::stopInvisibleEnterFrame(clip.get());  // once is enough; twice changes nothing
  ticks(2);
  EXPECT_EQ(ticked, 0);
  stage().addChild(clip);
  ticks(1);
  EXPECT_EQ(ticked, 1);
  stage().removeChild(clip.get());
  Util::resumeInvisibleEnterFrame(clip.get());
  ticks(1);
  EXPECT_EQ(ticked, 2);
}

// Used above through its registered name, not its type, so it can be declared after the test.
class Head : public rt::MovieClip {
  RT_CLASS(Head, rt::MovieClip)
};

}  // namespace

RT_DEFINE_CLASS(Marker, "tests.utilDisplay::Marker")
RT_DEFINE_CLASS(Head, "tests.utilDisplay::Head")
