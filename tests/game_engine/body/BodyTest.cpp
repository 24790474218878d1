/*
 * Checks how a body clip finds its items, builds child names and passes from one screen to the
 * next. A body that was created on a first screen is taken off the stage and later put in the
 * place of a placeholder in a new screen. There it takes over the placeholder's index, position
 * and scale, keeps its own rotation, and does not run create() again, which a counting subclass
 * makes visible. A placeholder without a parent, or with a plain clip as its parent, is left as it
 * is.
 */
#include <gtest/gtest.h>
#include "game_engine/body/Body.h"
#include "game_engine/body/ReplaceableBody.h"
#include "game_engine/support/EngineTestSupport.h"

namespace {

using game_engine::body::Body;
using game_engine::body::ReplaceableBody;
using rt::test::TestLibrary;

/// A body that counts its creations and opens its protected parts to the tests.
class CountingBody : public Body {
  RT_CLASS(CountingBody, Body)
  int creates = 0;
  using Body::hideItems;

 protected:
  void create() override { ++creates; }
};

}  // namespace

// The name has to equal the one given to "bodySym" in the fixture, since lib.make finds the class
// to build through it.
RT_DEFINE_CLASS(CountingBody, "tests.body::CountingBody")

namespace {

class BodyTest : public enginetest::EngineTest {
 protected:
  BodyTest() {
    lib.square("shapeSym", 4);
    lib.clip("partSym", 3);
    auto b = lib.clip("bodySym", 3, "tests.body::CountingBody");
    // The names test the search for "item": in the middle, absent, at the start and as part of
    // "items".
    for (const char* n : {"hair_item_2", "face", "item_3_1_1", "items_mask"})
      TestLibrary::place(*b, "partSym", n, 1, 3);
    // Has "item" in its name but is a shape, not a clip: getElementsByName() returns it and
    // getItems() leaves it out.
    TestLibrary::place(*b, "shapeSym", "item_shape", 1, 3);
    auto p = lib.clip("placeholderSym", 1, "game_engine.body::ReplaceableBody");
    (void)p;
    auto screen = lib.clip("screenSym", 1, enginetest::PROBE_CLASS);
    TestLibrary::place(*screen, "shapeSym", "backdrop", 1, 1);
    TestLibrary::place(*screen, "placeholderSym", "first", 1, 1).properties.push_back({"unit", 4.0});
    TestLibrary::place(*screen, "placeholderSym", "second", 1, 1).properties.push_back({"unit", 4.0});
  }

  /// A body that lived in a first screen, was created there and was handed over.
  std::shared_ptr<CountingBody> rememberedBody() {
    auto first = lib.make<enginetest::Probe>("screenSym");
    stage().addChild(first);
    auto body = lib.make<CountingBody>("bodySym");
    first->addChild(body);
    // Scale and rotation are set to values no placeholder has, so a test can tell what was taken
    // over and what was kept.
    body->setScaleX(3);
    body->setRotation(30);
    // The tick lets create() run while the body is on the stage. Without it the body would arrive
    // in the next screen uncreated, and the count of 1 would not hold.
    ticks(1);
    stage().removeChild(first.get());
    return body;
  }

  std::shared_ptr<enginetest::Probe> newScreen() {
    auto s = lib.make<enginetest::Probe>("screenSym");
    stage().addChild(s);
    return s;
  }
};

TEST_F(BodyTest, StopsOnItsFirstFrame) {
  auto body = lib.make<CountingBody>("bodySym");
  stage().addChild(body);
  ticks(3);
  EXPECT_EQ(body->currentFrame(), 1);
  EXPECT_FALSE(body->isPlaying());
}

TEST_F(BodyTest, ItemsAreDirectChildClipsWithItemInTheirName) {
  auto body = lib.make<CountingBody>("bodySym");
  std::vector<std::string> names;
  for (auto* item : body->getItems()) names.push_back(item->name());
  EXPECT_EQ(names, (std::vector<std::string>{"hair_item_2", "item_3_1_1", "items_mask"}));
  names.clear();
  for (auto* e : body->getElementsByName("item")) names.push_back(e->name());
  EXPECT_EQ(names, (std::vector<std::string>{"hair_item_2", "item_3_1_1", "items_mask", "item_shape"}));
  EXPECT_TRUE(body->getElementsByName("nothing").empty());
}

TEST_F(BodyTest, StopAndHideItems) {
  auto body = lib.make<CountingBody>("bodySym");
  for (auto* item : body->getItems()) item->play();
  auto* face = dynamic_cast<rt::MovieClip*>(body->getChildByName("face"));
  face->play();
  body->stopItems();
  for (auto* item : body->getItems()) EXPECT_FALSE(item->isPlaying());
  EXPECT_TRUE(face->isPlaying());  // not an item
  // The items are started again, because hideItems() must be shown to stop them as well as to set
  // their alpha to 0.
  for (auto* item : body->getItems()) item->play();
  body->hideItems();
  for (auto* item : body->getItems()) {
    EXPECT_EQ(item->alpha(), 0);
    EXPECT_FALSE(item->isPlaying());
  }
  EXPECT_EQ(face->alpha(), 1);
}

TEST_F(BodyTest, GrabAndConstructName) {
  auto body = lib.make<CountingBody>("bodySym");
  // The parts are joined with underscores and numbers become text; no parts give an empty name.
  EXPECT_EQ(Body::constructName("item", 3, 1, 1), "item_3_1_1");
  EXPECT_EQ(Body::constructName(), "");
  EXPECT_EQ(body->grab("item", 3, 1, 1), body->getChildByName("item_3_1_1"));
  // grab() wants the whole name: "hair_item" is only the beginning of "hair_item_2", so nothing is
  // found.
  EXPECT_EQ(body->grab("hair", "item"), nullptr);
}

TEST_F(BodyTest, ARememberedBodyTakesThePlaceholdersPlaceAndIsNotCreatedAgain) {
  auto body = rememberedBody();
  ASSERT_EQ(body->creates, 1);
  auto screen = newScreen();
  auto* first = dynamic_cast<ReplaceableBody*>(screen->getChildByName("first"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->unit, 4u);  // instance property
  first->setX(100);
  first->setY(50);
  first->setScaleX(0.5);
  first->setScaleY(0.25);
  first->setRotation(10);
  // The placeholder is destroyed by replaceBody(), after which the plain pointer must not be used.
  // Its index and a weak pointer are therefore taken beforehand.
  int index = screen->getChildIndex(first);
  std::weak_ptr<rt::DisplayObject> placeholder = first->self<rt::DisplayObject>();
  body->replaceBody(first);
  EXPECT_EQ(body->parent(), screen.get());
  EXPECT_EQ(screen->getChildIndex(body.get()), index);
  EXPECT_TRUE(placeholder.expired());  // removed and dropped
  EXPECT_DOUBLE_EQ(body->x(), 100);
  EXPECT_DOUBLE_EQ(body->y(), 50);
  EXPECT_DOUBLE_EQ(body->scaleX(), 0.5);  // the new placeholder's scale, not its own earlier one
  EXPECT_DOUBLE_EQ(body->scaleY(), 0.25);
  EXPECT_DOUBLE_EQ(body->rotation(), 30);  // rotation is not taken
  ticks(3);
  EXPECT_EQ(body->creates, 1);
  // The flag is false although create() ran once on the first screen, so the counter is what
  // proves that there was no second run.
  EXPECT_FALSE(body->created());
}

TEST_F(BodyTest, TwoPlaceholdersForOneBodyLeaveTheFirstPlaceEmpty) {
  auto body = rememberedBody();
  auto screen = newScreen();
  auto* first = screen->getChildByName("first");
  auto* second = screen->getChildByName("second");
  body->replaceBody(first);
  // The body can be in one place only. Taking the second place removes it from the first, so of
  // backdrop, first and second only the backdrop and the body remain, the body at index 1.
  body->replaceBody(second);
  EXPECT_EQ(screen->getChildByName("first"), nullptr);
  EXPECT_EQ(screen->getChildByName("second"), nullptr);
  EXPECT_EQ(screen->numChildren(), 2);  // backdrop and the body
  EXPECT_EQ(screen->getChildAt(1), body.get());
}

TEST_F(BodyTest, APlaceholderWhoseParentIsNoEntityIsNeverReplaced) {
  auto body = rememberedBody();
  // A plain clip is no entity, so the placeholder keeps its place and the body stays without a
  // parent.
  auto plain = std::make_shared<rt::MovieClip>();
  stage().addChild(plain);
  auto placeholder = lib.make<ReplaceableBody>("placeholderSym");
  plain->addChild(placeholder);
  body->replaceBody(placeholder.get());
  EXPECT_EQ(placeholder->parent(), plain.get());
  EXPECT_EQ(body->parent(), nullptr);
  body->replaceBody(nullptr);  // nothing to replace
  auto orphan = lib.make<ReplaceableBody>("placeholderSym");
  // A placeholder that was never added to a parent offers no place to take, so the call changes
  // nothing.
  body->replaceBody(orphan.get());
  EXPECT_EQ(body->parent(), nullptr);
}

}  // namespace
