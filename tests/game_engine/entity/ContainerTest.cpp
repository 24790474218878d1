/*
 * Checks the child lookups and replacements that an entity offers through its Container: by name,
 * by runtime class, recursively and by index. Each test fills a root entity with named children
 * and compares what comes back, including its order, which follows the child order. The searches
 * differ in what they accept, such as clips only, any display object, or interfaces as well, and
 * many cases pin down those differences. The closing test covers calls with children that do not
 * belong to the container, which end the process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "game_engine/entity/Container.h"
#include "game_engine/support/EngineTestSupport.h"
#include "runtime/display/Shape.h"

namespace {

using enginetest::Probe;
using game_engine::entity::Container;
using game_engine::entity::Entity;

// Serves only as an interface to search by. Target implements it, so the tests can tell lookups
// that accept an interface from those that give nothing for one.
class IMarked {
  RT_INTERFACE(IMarked)
  virtual ~IMarked() = default;
};

/// A clip class that the lookups search for.
class Target : public rt::MovieClip, public IMarked {
  RT_CLASS(Target, rt::MovieClip)
};

class ContainerTest : public enginetest::EngineTest {
 protected:
  // The entity whose container is tested. It is not on the stage unless a test puts it there, so
  // most lookups run without any create or tick.
  std::shared_ptr<Probe> root = probe("root");
  Container& c() { return root->container; }

  // Appends the child, so indices follow the order of the calls. The default type is a plain clip,
  // which is not an entity.
  template <class T = rt::MovieClip>
  std::shared_ptr<T> add(rt::DisplayObjectContainer& to, const std::string& name) {
    auto o = std::make_shared<T>();
    o->setName(name);
    to.addChild(o);
    return o;
  }
  // Keeps the order of the clips, so comparing the result checks the order as well as the set. The
  // pointers must not be null.
  static std::vector<std::string> names(const std::vector<rt::MovieClip*>& clips) {
    std::vector<std::string> out;
    for (auto* c : clips) out.push_back(c->name());
    return out;
  }
};

// Parts are joined with underscores, numbers and booleans in their text form, and no parts give an
// empty name. Splitting keeps empty parts: the double underscore in "step_2_move__x" yields ""
// between "move" and "x".
TEST_F(ContainerTest, ConstructNameAndNameParts) {
  EXPECT_EQ(Container::constructName("zone", 3), "zone_3");
  EXPECT_EQ(Container::constructName(), "");
  EXPECT_EQ(Container::constructName("a", 1.5, true, std::string("b")), "a_1.5_true_b");
  auto clip = add(*root, "step_2_move__x");
  EXPECT_EQ(Container::getNameParts(*clip), (std::vector<std::string>{"step", "2", "move", "", "x"}));
  auto plain = add(*root, "plain");
  EXPECT_EQ(Container::getNameParts(*plain), (std::vector<std::string>{"plain"}));
}

// "fitem_2" is found because the text may stand anywhere in the name, not just at its start.
TEST_F(ContainerTest, ChildrenByNameIsASubstringTestOverClipsInChildOrder) {
  add(*root, "item_1");
  add(*root, "other");
  add<rt::Shape>(*root, "item_shape");  // not a clip
  add(*root, "fitem_2");
  add(*root, "hair_item");
  EXPECT_EQ(names(c().getChildrenByName("item")), (std::vector<std::string>{"item_1", "fitem_2", "hair_item"}));
}

// With the second argument set, names are built by counting up from the start number, 1 by
// default. Counting from 1 stops at the missing zone_3 and never sees zone_4. Once a shape is
// called zone_3, counting from 2 still stops there, though zone_4 and zone_5 exist.
TEST_F(ContainerTest, ConsecutiveNamesStopAtTheFirstGapOrNonClip) {
  add(*root, "zone_1");
  add(*root, "zone_2");
  add(*root, "zone_4");
  EXPECT_EQ(names(c().getChildrenByName("zone", true)), (std::vector<std::string>{"zone_1", "zone_2"}));
  EXPECT_EQ(names(c().getChildrenByName("zone", true, 4)), (std::vector<std::string>{"zone_4"}));
  add<rt::Shape>(*root, "zone_3");
  add(*root, "zone_5");
  EXPECT_EQ(names(c().getChildrenByName("zone", true, 2)), (std::vector<std::string>{"zone_2"}));
}

TEST_F(ContainerTest, ChildByTypeOnlyForClipClassesLowestIndexFirst) {
  add<rt::Sprite>(*root, "sprite");
  auto first = add<Target>(*root, "t1");
  add<Target>(*root, "t2");
  EXPECT_EQ(c().getChildByType(Target::staticClass()), first.get());
  EXPECT_EQ(c().getChildByType<Target>(), first.get());
  EXPECT_EQ(c().getChildByType(rt::Sprite::staticClass()), nullptr);  // not a clip class
  EXPECT_EQ(c().getChildByType(IMarked::staticClass()), nullptr);     // an interface
  // The list form does accept Sprite and counts derived classes: the sprite itself and the two
  // targets, as a clip is a sprite too. The single-child form above gives null for the same class.
  EXPECT_EQ(c().getChildrenByType(rt::Sprite::staticClass()).size(), 3u);
  EXPECT_EQ(c().getNumChildrenType(IMarked::staticClass()), 2u);
  EXPECT_EQ(names(c().getChildrenByNameAndType("t", Target::staticClass())), (std::vector<std::string>{"t1", "t2"}));
  EXPECT_TRUE(c().hasChildNameType("t2", IMarked::staticClass()));
  EXPECT_FALSE(c().hasChildNameType("sprite", Target::staticClass()));
  EXPECT_FALSE(c().hasChildNameType("t", Target::staticClass()));  // an exact name
}

TEST_F(ContainerTest, RecursiveSearchEntersEntitiesOnlyAndStopsAtMatches) {
  add<Target>(*root, "a");
  auto inner = add<Probe>(*root, "inner");  // an entity: searched
  add<Target>(*inner, "b");
  auto plain = add(*inner, "plain");  // a clip, not an entity: skipped
  add<Target>(*plain, "hidden");
  auto d = add<Target>(*root, "d");  // a match: collected, not searched
  add<Target>(*d, "insideMatch");
  // The matches of an entity stand at its place in the child order, so "b" from inside "inner"
  // comes between "a" and "d".
  EXPECT_EQ(names(c().getChildrenByTypeRecursively(Target::staticClass())), (std::vector<std::string>{"a", "b", "d"}));
  // An entity that matches is collected and not searched either.
  add<Probe>(*inner, "innerProbe");
  auto outerProbe = add<Probe>(*root, "outerProbe");
  add<Probe>(*outerProbe, "nestedProbe");
  // "inner" now matches by itself, so "innerProbe" below it is not reached. The root is a Probe
  // too but is not part of its own result.
  EXPECT_EQ(names(c().getChildrenByTypeRecursively(Probe::staticClass())),
            (std::vector<std::string>{"inner", "outerProbe"}));
  EXPECT_TRUE(c().getChildrenByTypeRecursively(IMarked::staticClass()).empty());
  EXPECT_TRUE(c().getChildrenByTypeRecursively(rt::Sprite::staticClass()).empty());
}

// The arguments are joined as in constructName, giving "zone_3", and the child may be of any kind,
// here a shape.
TEST_F(ContainerTest, GrabFindsTheConstructedName) {
  auto z = add<rt::Shape>(*root, "zone_3");
  EXPECT_EQ(c().grab("zone", 3), z.get());
  EXPECT_EQ(c().grab("zone", 4), nullptr);
}

TEST_F(ContainerTest, ReplaceChildPutsARememberedEntityBackAsItWas) {
  add(*root, "before");
  auto placeholder = add(*root, "placeholder");
  add(*root, "after");
  placeholder->setX(10);
  placeholder->setY(20);
  placeholder->setScaleX(2);
  placeholder->setScaleY(3);
  placeholder->setRotation(45);
  // The root must be on the stage, so that replacing the placeholder brings the body onto the
  // stage and would show a repeated create.
  stage().addChild(root);

  auto body = probe("body");  // created once elsewhere, then kept off the stage
  stage().addChild(body);
  ticks(1);
  stage().removeChild(body.get());
  ASSERT_EQ(body->creates, 1);

  // The body takes over the child index, position and scale of the placeholder, which loses its
  // parent.
  c().replaceChild(placeholder.get(), body);
  EXPECT_EQ(root->getChildIndex(body.get()), 1);
  EXPECT_EQ(placeholder->parent(), nullptr);
  EXPECT_EQ(body->x(), 10);
  EXPECT_EQ(body->y(), 20);
  EXPECT_EQ(body->scaleX(), 2);
  EXPECT_EQ(body->scaleY(), 3);
  EXPECT_EQ(body->rotation(), 0);  // not copied
  ticks(2);
  EXPECT_EQ(body->creates, 1);  // comes back without create
  root->removeChild(body.get());
  // The single destroy counted here dates from the earlier removal from the stage, before the
  // replacement.
  EXPECT_EQ(body->destroys, 1);  // and leaves without destroy
}

// A miss returns false and leaves the children alone, so the count stays at 2. A hit puts the new
// clip at the index of the old child.
TEST_F(ContainerTest, ReplaceByTypeOrNameTellsWhetherThereWasAChild) {
  auto t = add<Target>(*root, "t");
  auto s = add<rt::Shape>(*root, "shape");
  auto m1 = std::make_shared<rt::MovieClip>();
  auto m2 = std::make_shared<rt::MovieClip>();
  EXPECT_FALSE(c().replaceChildByName("missing", m1));
  EXPECT_FALSE(c().replaceChildByType(Probe::staticClass(), m1));
  EXPECT_EQ(root->numChildren(), 2);
  EXPECT_TRUE(c().replaceChildByType(Target::staticClass(), m1));
  EXPECT_EQ(root->getChildAt(0), m1.get());
  EXPECT_TRUE(c().replaceChildByName("shape", m2));  // any kind of child
  EXPECT_EQ(root->getChildAt(1), m2.get());
}

// The result depends on the indices and not on the order of the list. With a single child, the
// highest and the lowest index are both its own.
TEST_F(ContainerTest, MaxAndMinIndexOverGivenChildren) {
  std::vector<rt::DisplayObject*> kids;
  for (int i = 0; i < 5; ++i) kids.push_back(add(*root, "k" + std::to_string(i)).get());
  EXPECT_EQ(c().getMaxIndex({kids[1], kids[3], kids[2]}), 3);
  EXPECT_EQ(c().getMinIndex({kids[4], kids[2]}), 2);
  EXPECT_EQ(c().getMaxIndex({kids[0]}), 0);
  EXPECT_EQ(c().getMinIndex({kids[4]}), 4);
}

using ContainerDeathTest = ContainerTest;

// Each EXPECT_EXIT block runs in a child process, so the changed trace sink and the exit do not
// touch this one. StrEq compares the whole error output, which means any extra line fails the
// test. The three cases are a clip without a parent, an empty list, and a list in which just one
// of two clips is foreign.
TEST_F(ContainerDeathTest, ForeignOrMissingClipsEndTheProgramNamingTheMethod) {
  auto own = add(*root, "own");
  auto stranger = std::make_shared<rt::MovieClip>();
  [[maybe_unused]] auto msg = [](const char* method) {
    return std::string(
               ">>> Error [Type: Internal] [Code: 3] Class \"game_engine.entity::Container\" has a method "
               "named \"") +
           method + "\" that received incompatible parameters.\nForced program termination.\n";
  };
  EXPECT_EXIT(
      {
        rt::setTraceSink({});
        c().replaceChild(stranger.get(), std::make_shared<rt::MovieClip>());
      },
      testing::ExitedWithCode(1), testing::StrEq(msg("replaceChild")));
  EXPECT_EXIT(
      {
        rt::setTraceSink({});
        c().getMaxIndex({});
      },
      testing::ExitedWithCode(1), testing::StrEq(msg("getMaxIndex")));
  EXPECT_EXIT(
      {
        rt::setTraceSink({});
        c().getMinIndex({own.get(), stranger.get()});
      },
      testing::ExitedWithCode(1), testing::StrEq(msg("getMinIndex")));
}

}  // namespace

// Registers both types with the runtime under their own names. C++ inheritance alone does not tell
// the runtime about the interface; the implements call does, and the searches by IMarked rely on
// it.
RT_DEFINE_INTERFACE(IMarked, "tests.container::IMarked")
RT_DEFINE_CLASS(Target, "tests.container::Target", b.implements<IMarked>();)
