// The item button controllers of both screens: category buttons, the back button, the doors,
// the sparkle hint, the masks, draggable entries and the numbers of the current button.
#include <gmock/gmock.h>
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/error/GameError.h"
#include "game_engine/global/Globals.h"
#include "game_engine/items/IFDrop.h"
#include "units/dressup/ButtonsController.h"
#include "units/dressup/ButtonsController_2.h"
#include "units/dressup/DressupFixture.h"
#include "units/dressup/DressupUnit.h"

namespace dressup_test {

/// A make-up unit of five items: {1, 2, 3} and {4, 5}.
class TinyMakeup : public units::dressup::DressupUnit {
  RT_CLASS(TinyMakeup, units::dressup::DressupUnit)
  std::vector<std::vector<int>> categoryTable() const override { return {{1, 2, 3}, {4, 5}}; }
  // With no defaults nothing is worn at the start, so the tests can compare the shown positions
  // with exactly what they clicked.
  std::vector<std::vector<int>> defaultTable() const override { return {}; }
  // Only panel entries whose names begin with this tag are wired to choose items; "ftem_5_1" on
  // this unit's panel is not.
  std::string itemTag() const override { return "item"; }

 protected:
  std::shared_ptr<units::dressup::ItemButtonsController> makeButtonsController(
      std::shared_ptr<game_engine::entity::Entity> panel) override {
    return std::make_shared<units::dressup::ButtonsController>(std::move(panel));
  }
};

/// A dress-up unit with the first 29 positions of the dress-up screen's table.
class TinyDressup : public units::dressup::DressupUnit {
  RT_CLASS(TinyDressup, units::dressup::DressupUnit)
  std::vector<std::vector<int>> categoryTable() const override {
    // Items in one group replace each other, items in different groups are worn together. Coats 20
    // and 22 share the third group, so 22 ousts 20, while 25 from the fourth group stays on.
    return {range(1, 8), range(9, 16), range(17, 24), {25, 26}, range(27, 29)};
  }
  // Position 1 is worn without a click, which is why the masks test ends with 1 beside 22 and 25.
  std::vector<std::vector<int>> defaultTable() const override { return {{1, 1}}; }
  std::string itemTag() const override { return "ftem"; }

 protected:
  std::shared_ptr<units::dressup::ItemButtonsController> makeButtonsController(
      std::shared_ptr<game_engine::entity::Entity> panel) override {
    return std::make_shared<units::dressup::ButtonsController_2>(std::move(panel));
  }
};

}  // namespace dressup_test

// Ties each class to the name that the fixtures pass to lib.clip, so that showing "makeupUnit"
// yields a TinyMakeup. The same name appears in the content fault message.
RT_DEFINE_CLASS(dressup_test::TinyMakeup, "tests.dressup::TinyMakeup")
RT_DEFINE_CLASS(dressup_test::TinyDressup, "tests.dressup::TinyDressup")

namespace dressup_test {
namespace {

using game_engine::buttons::BaseButton;
using game_engine::error::GameError;
using testing::HasSubstr;
using units::dressup::ButtonsController;
using units::dressup::ButtonsController_2;
using units::dressup::DressupUnit;

// Replaces the span's whole matrix with a plain translation, so an earlier scale or rotation would
// be lost. Returns the same span.
rt::TimelineSpan& at(rt::TimelineSpan& s, double x, double y) {
  s.state.matrix = rt::Matrix(1, 0, 0, 1, x, y);
  return s;
}

// Builds the symbol library in its constructor, so derived fixtures start with these symbols and
// add their own before a unit is shown.
class ButtonsControllerTest : public DressupTest {
 protected:
  ButtonsControllerTest() {
    bodySymbol("fiveBody", oneElementItems(range(1, 5)));
    // Frame 1 holds no buttons; frames 2 and 3 hold the entries of the two categories. The number
    // in "cat_2" or "cat_3" is the panel frame that the button opens.
    auto panel = lib.clip("makeupPanel", 3, "game_engine.entity::Entity");
    int x = 0;
    // Three entries carry this unit's tag. "ftem_5_1" has the other screen's tag and "type_2" is
    // no item at all, so a count of 3 entries shows that both were left out.
    for (const char* n : {"item_1_1", "item_2_1", "item_3_1", "ftem_5_1", "type_2"})
      at(TestLibrary::place(*panel, "mbutton", n, 2, 2), x += 50, 100);
    at(TestLibrary::place(*panel, "mbutton", "item_4_1", 3, 3), 50, 100);
    at(TestLibrary::place(*panel, "mbutton", "item_5_1", 3, 3), 100, 100);
    auto unit = lib.clip("makeupUnit", 1, "tests.dressup::TinyMakeup");
    TestLibrary::place(*unit, "fiveBody", "char", 1, 1);
    TestLibrary::place(*unit, "makeupPanel", "item_btns", 1, 1);
    at(TestLibrary::place(*unit, "mbutton", "cat_2", 1, 1), 0, 600);
    at(TestLibrary::place(*unit, "mbutton", "cat_3", 1, 1), 100, 600);
    // A plain clip, not a button, yet it is expected to vanish and return together with the
    // category buttons.
    at(TestLibrary::place(*unit, "plain", "cat_label", 1, 1), 200, 600);
    at(TestLibrary::place(*unit, "mbutton", "subclickbut", 1, 1), 900, 600);
    // A unit without its back button.
    auto broken = lib.clip("brokenUnit", 1, "tests.dressup::TinyMakeup");
    TestLibrary::place(*broken, "fiveBody", "char", 1, 1);
    TestLibrary::place(*broken, "makeupPanel", "item_btns", 1, 1);
  }

  // The tick is part of opening: the unit wires its children then, not in show(), as the missing
  // back button test shows by expecting the exit from tick() alone.
  std::shared_ptr<DressupUnit> open(const std::string& symbol) {
    auto u = show<DressupUnit>(symbol);
    tick();
    return u;
  }
  // A failed ASSERT returns from this helper only. The calling test carries on, with the failure
  // recorded.
  void clickChild(rt::DisplayObjectContainer& parent, const std::string& name) {
    auto* c = parent.getChildByName(name);
    ASSERT_NE(c, nullptr) << name;
    click(*c);
  }
};

TEST_F(ButtonsControllerTest, ACategoryOpensItsPanelFrameAndTheBackButtonReturns) {
  auto u = open("makeupUnit");
  auto* buttons = dynamic_cast<ButtonsController*>(u->buttonsController());
  ASSERT_NE(buttons, nullptr);
  auto* panel = buttons->panel();
  auto* back = u->getChildByName("subclickbut");
  EXPECT_EQ(panel->currentFrame(), 1);
  // Hiding is done by scaling to zero, so the button stays a child and can still be found by name.
  EXPECT_DOUBLE_EQ(back->scaleX(), 0);
  clickChild(*u, "cat_2");
  EXPECT_EQ(panel->currentFrame(), 2);
  for (const char* n : {"cat_2", "cat_3", "cat_label"}) {
    EXPECT_DOUBLE_EQ(u->getChildByName(n)->scaleX(), 0) << n;
    EXPECT_DOUBLE_EQ(u->getChildByName(n)->scaleY(), 0) << n;
  }
  EXPECT_DOUBLE_EQ(back->scaleX(), ButtonsController::BACK_SCALE);
  EXPECT_EQ(buttons->entries().size(), 3u);  // item_1_1 to item_3_1: the tag is "item"
  tick();
  clickChild(*panel, "item_2_1");
  // The two numbers come from the entry's name: "item_2_1" gives {2, 1}.
  EXPECT_EQ(buttons->buttonID(), (std::vector<int>{2, 1}));
  EXPECT_EQ(shownPositions(*u->dressupController()), (std::vector<int>{2}));
  clickChild(*u, "subclickbut");
  EXPECT_EQ(panel->currentFrame(), 1);
  for (const char* n : {"cat_2", "cat_3", "cat_label"}) EXPECT_DOUBLE_EQ(u->getChildByName(n)->scaleX(), 1) << n;
  EXPECT_DOUBLE_EQ(back->scaleX(), 0);
  clickChild(*u, "cat_3");
  tick();
  clickChild(*panel, "item_5_1");
  // Item 2 is still worn after the way back and the second choice, because 5 belongs to the other
  // group.
  EXPECT_EQ(shownPositions(*u->dressupController()), (std::vector<int>{2, 5}));
}

TEST_F(ButtonsControllerTest, OnlyButtonsWithTheScreensItemTagChooseAndTypeButtonsDoNothing) {
  auto u = open("makeupUnit");
  clickChild(*u, "cat_2");
  auto* panel = u->buttonsController()->panel();
  auto* foreign = dynamic_cast<BaseButton*>(panel->getChildByName("ftem_5_1"));
  auto* type = dynamic_cast<BaseButton*>(panel->getChildByName("type_2"));
  ASSERT_NE(foreign, nullptr);
  ASSERT_NE(type, nullptr);
  // The foreign entry gets no click function, while the type button gets one that leaves the
  // choice untouched. Both casts are needed to tell these two cases apart.
  EXPECT_FALSE(static_cast<bool>(foreign->clickFunction()));
  EXPECT_TRUE(static_cast<bool>(type->clickFunction()));
  tick();
  click(*type);
  EXPECT_EQ(u->buttonsController()->currentButton(), nullptr);
  EXPECT_TRUE(shownPositions(*u->dressupController()).empty());
  EXPECT_TRUE(u->buttonsController()->buttonID().empty());
}

TEST_F(ButtonsControllerTest, TheFirstControllerMarksTheRegistry) {
  // Must come before a controller exists, and the registry must not still hold the key from
  // earlier, or the change to true would prove nothing.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(game_engine::global::Globals::getObject("hidden_array")));
  open("makeupUnit");
  EXPECT_EQ(game_engine::global::Globals::getObject("hidden_array"), game_engine::global::GlobalValue(true));
}

TEST_F(ButtonsControllerTest, AUnitWithoutItsBackButtonIsAContentFault) {
  show<DressupUnit>("brokenUnit");
  // The statement runs in a child process, so the exit does not end the test program. The text is
  // matched against what that process writes to stderr.
  EXPECT_EXIT(
      tick(), testing::ExitedWithCode(GameError::EXIT_STATUS),
      HasSubstr("[Code: 100] Object of type \"tests.dressup::TinyMakeup\" expects a child named \"subclickbut\"."));
}

/// The dress-up screen: doors of 12 frames, masks, two category buttons, entries on frames 1 and 2.
class ButtonsController2Test : public ButtonsControllerTest {
 protected:
  static constexpr int DOORS_FRAMES = 12;
  ButtonsController2Test() {
    lib.clip("maskClip", 10);
    lib.clip("doorsClip", DOORS_FRAMES);
    // Not placed on the unit here: the controller attaches it when a category button is clicked.
    lib.clip("SparkleHint", 4);
    auto body = lib.clip("dressBody", 1, "game_engine.body::Body");
    for (const auto& n : oneElementItems(range(1, 29))) TestLibrary::place(*body, "element", n, 1, 1);
    for (const char* m : {"masks", "masks_hair", "masks_hair_2"}) TestLibrary::place(*body, "maskClip", m, 1, 1);
    auto panel = lib.clip("dressPanel", 2, "game_engine.entity::Entity");
    int x = 0;
    for (const char* n : {"ftem_17_1", "ftem_18_1", "ftem_20_1", "ftem_22_1", "ftem_27_1", "ftem_28_1", "ftem_29_1",
                          "ftem_25_1", "item_3_1"})
      at(TestLibrary::place(*panel, "mbutton", n, 1, 1), x += 50, 100);
    // The only entry on frame 2, so finding exactly this one among the entries proves that the
    // panel moved and was wired again.
    at(TestLibrary::place(*panel, "mbutton", "ftem_9_1", 2, 2), 50, 100);
    auto unit = lib.clip("dressUnit", 1, "tests.dressup::TinyDressup");
    TestLibrary::place(*unit, "dressBody", "char", 1, 1);
    TestLibrary::place(*unit, "dressPanel", "item_btns", 1, 1);
    at(TestLibrary::place(*unit, "mbutton", "fat_1", 1, 1), 0, 600);
    at(TestLibrary::place(*unit, "mbutton", "fat_2", 1, 1), 100, 600);
    TestLibrary::place(*unit, "doorsClip", "doors", 1, 1);
  }
  // Gives null if the unit made another kind of controller.
  ButtonsController_2* controller(DressupUnit& u) { return dynamic_cast<ButtonsController_2*>(u.buttonsController()); }
};

TEST_F(ButtonsController2Test, ThePanelChangesBehindTheDoorsOnTheirEighthFrame) {
  auto u = open("dressUnit");
  auto* c = controller(*u);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->doors()->currentFrame(), 1);
  EXPECT_FALSE(c->doors()->isPlaying());
  for (auto* m : {c->masks(), c->masksHair(), c->masksHair2()}) {
    EXPECT_EQ(m->currentFrame(), 1);
    EXPECT_TRUE(m->cacheAsBitmap());
  }
  auto* fat2 = u->getChildByName("fat_2");
  click(*fat2);
  // The hint sits beside the button, on top of everything.
  EXPECT_EQ(c->sparkleHint()->parent(), u.get());
  EXPECT_EQ(u->getChildIndex(c->sparkleHint()), u->numChildren() - 1);
  EXPECT_DOUBLE_EQ(c->sparkleHint()->x(), fat2->x() - 10);
  EXPECT_DOUBLE_EQ(c->sparkleHint()->y(), fat2->y());
  // The hint lies on top of everything, so it must not take the mouse from what is below it.
  EXPECT_FALSE(c->sparkleHint()->mouseEnabled());
  // Stops one frame short of the change. The limit of 20 ticks ends the loop if the doors never
  // move.
  int ticks = 0;
  while (c->doors()->currentFrame() < 7 && ticks < 20) tick(), ++ticks;
  EXPECT_EQ(c->panel()->currentFrame(), 1);
  tick();
  EXPECT_EQ(c->doors()->currentFrame(), 8);
  EXPECT_EQ(c->panel()->currentFrame(), 2);
  ASSERT_EQ(c->entries().size(), 1u);
  EXPECT_EQ(c->entries()[0]->name(), "ftem_9_1");
  // Four ticks lead from frame 8 to frame 12, and reaching the last frame puts the doors back on
  // frame 1 within the same tick.
  tick(DOORS_FRAMES - 8);
  EXPECT_EQ(c->doors()->currentFrame(), 1);
  EXPECT_FALSE(c->doors()->isPlaying());
  // A click while the doors are past their 8th frame leaves the panel as it is.
  click(*u->getChildByName("fat_1"));
  // Nine ticks take the doors beyond frame 8, where the panel has already gone to frame 1. The
  // click on fat_2 then comes too late to change it, though the hint still moves beside that
  // button.
  tick(9);
  click(*fat2);
  tick(DOORS_FRAMES);
  EXPECT_EQ(c->panel()->currentFrame(), 1);
  EXPECT_EQ(c->doors()->currentFrame(), 1);
  EXPECT_EQ(c->sparkleHint()->x(), fat2->x() - 10);
}

TEST_F(ButtonsController2Test, MasksFollowTheCoatAndTheHairAccessory) {
  auto u = open("dressUnit");
  auto* c = controller(*u);
  // One click and the state expected right after it; 0 as a previous item means none is worn.
  // Steps build on each other, so their order matters.
  struct Step {
    const char* button;
    int masks, hair, prevCoat, prevAccessory;
  };
  // A coat's mask frame is its position less 15: 17 gives 2, 20 gives 5, 22 gives 7, and no coat
  // gives 1. Accessory 28 sets the hair masks to frame 3 and 29 to frame 2, while 27 leaves them
  // at 1. Clicking a worn item again takes it off, as the second clicks on 18 and 29 show.
  const Step steps[] = {
      {"ftem_17_1", 2, 1, 17, 0}, {"ftem_18_1", 3, 1, 18, 0}, {"ftem_18_1", 1, 1, 0, 0},  {"ftem_28_1", 1, 3, 0, 28},
      {"ftem_27_1", 1, 1, 0, 27}, {"ftem_28_1", 1, 3, 0, 28}, {"ftem_29_1", 1, 2, 0, 29}, {"ftem_29_1", 1, 1, 0, 0},
      {"ftem_25_1", 1, 1, 0, 0},  {"ftem_20_1", 5, 1, 20, 0}, {"ftem_22_1", 7, 1, 22, 0},
  };
  for (const auto& s : steps) {
    click(*c->panel()->getChildByName(s.button));
    EXPECT_EQ(c->masks()->currentFrame(), s.masks) << s.button;
    EXPECT_EQ(c->masksHair()->currentFrame(), s.hair) << s.button;
    EXPECT_EQ(c->masksHair2()->currentFrame(), s.hair) << s.button;
    EXPECT_EQ(c->previousCoat(), s.prevCoat) << s.button;
    EXPECT_EQ(c->previousAccessory(), s.prevAccessory) << s.button;
  }
  // Coat 20 then coat 22: only 22 of the coats; accessory 25 of another category stays.
  EXPECT_EQ(shownPositions(*u->dressupController()), (std::vector<int>{1, 22, 25}));
  // The make-up tag is not this screen's.
  EXPECT_FALSE(static_cast<bool>(dynamic_cast<BaseButton*>(c->panel()->getChildByName("item_3_1"))->clickFunction()));
}

/// Entries that are draggable items instead of buttons.
class DraggableEntryTest : public ButtonsControllerTest {
 protected:
  // The zone covers 500 to 700 across and 300 to 500 down, so a drop at 600,400 lands in its
  // middle.
  DraggableEntryTest() {
    lib.square("zoneArt", 200);
    auto zoneSym = lib.clip("zoneSym", 1);
    TestLibrary::place(*zoneSym, "zoneArt", "art", 1, 1);
    auto entry = lib.clip("entry", 2, "game_engine.items::Item");
    TestLibrary::place(*entry, "square", "art", 1, 2);
    auto panel = lib.clip("dragPanel", 3, "game_engine.entity::Entity");
    // Entries span all three panel frames, so the same objects live on when a category changes the
    // frame. The rewiring test depends on this.
    at(TestLibrary::place(*panel, "entry", "item_4_1", 1, 3), 50, 100);
    at(TestLibrary::place(*panel, "entry", "item_4_2", 1, 3), 150, 100);
    at(TestLibrary::place(*panel, "entry", "item_5_1", 1, 3), 250, 100);
    auto unit = lib.clip("dragUnit", 1, "tests.dressup::TinyMakeup");
    TestLibrary::place(*unit, "fiveBody", "char", 1, 1);
    TestLibrary::place(*unit, "dragPanel", "item_btns", 1, 1);
    at(TestLibrary::place(*unit, "mbutton", "cat_2", 1, 1), 0, 600);
    at(TestLibrary::place(*unit, "mbutton", "subclickbut", 1, 1), 900, 600);
    at(TestLibrary::place(*unit, "zoneSym", "hair_dropzone", 1, 1), 500, 300);
  }
  // Plays a whole drag in the order the runtime needs: move onto the entry, press, move away, let
  // a frame pass, release. The grab point is 20,20 inside the entry, converted to stage
  // coordinates.
  void dragTo(const rt::DisplayObject& from, rt::Point to) {
    auto p = from.localToGlobal({20, 20});
    runtime.pointerMove(p.x, p.y);
    runtime.pointerDown();
    runtime.pointerMove(to.x, to.y);
    tick();
    runtime.pointerUp();
  }
};

TEST_F(DraggableEntryTest, ADroppedEntryChoosesItsItemHidesAndComesBackWithCheckButtons) {
  auto u = open("dragUnit");
  auto* c = u->buttonsController();
  auto* zone = u->getChildByName("hair_dropzone");
  // The zone is neither visible nor open to the mouse, yet it still accepts drops.
  EXPECT_FALSE(zone->visible());
  EXPECT_FALSE(zone->mouseEnabled());
  auto* panel = c->panel();
  auto* entry = dynamic_cast<Item*>(panel->getChildByName("item_4_1"));
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->getFuncByType("drop"), nullptr);
  dragTo(*entry, {600, 400});
  EXPECT_FALSE(entry->visible());
  EXPECT_EQ(c->currentButton(), entry);
  EXPECT_EQ(c->buttonID(), (std::vector<int>{4, 1}));
  EXPECT_EQ(shownPositions(*u->dressupController()), (std::vector<int>{4}));
  dragTo(*panel->getChildByName("item_4_2"), {600, 400});
  // Dropping the second entry of item 4 does not bring back the first; both stay hidden until
  // checkButtons is called with an element of that item.
  EXPECT_EQ(c->hidden().size(), 2u);
  // Both entries of item 4 come back together.
  c->checkButtons(*u->dressupController()->itemAt(4)->firstElement());
  EXPECT_TRUE(c->hidden().empty());
  EXPECT_TRUE(panel->getChildByName("item_4_1")->visible());
  EXPECT_TRUE(panel->getChildByName("item_4_2")->visible());
  // A release away from the zone chooses nothing.
  dragTo(*panel->getChildByName("item_5_1"), {300, 500});
  EXPECT_TRUE(panel->getChildByName("item_5_1")->visible());
  // Still the pair from the drop of "item_4_2": the missed drop did not overwrite it.
  EXPECT_EQ(c->buttonID(), (std::vector<int>{4, 2}));
}

TEST_F(DraggableEntryTest, RewiringTheSameEntriesDoesNotApplyADropTwice) {
  auto u = open("dragUnit");
  auto* c = u->buttonsController();
  click(*u->getChildByName("cat_2"));  // the panel is wired again; the entries continue
  tick();
  int choices = 0;
  // Set after the second wiring, so it counts only the drop below. A drop handler left over from
  // the first wiring would make the count 2.
  c->setClickFunc([&] { ++choices; });
  dragTo(*c->panel()->getChildByName("item_5_1"), {600, 400});
  EXPECT_EQ(choices, 1);
}

}  // namespace
}  // namespace dressup_test
