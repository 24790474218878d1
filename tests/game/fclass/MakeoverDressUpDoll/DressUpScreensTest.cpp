// The game's make-up and dress-up screens with the game's bodies: the category and default
// tables, the two-element items, the masks and the placeholder of the made-up body.
#include <gtest/gtest.h>
#include <set>
#include "game/fclass/MakeoverDressUpDoll/MakeoverBody.h"
#include "game/fclass/MakeoverDressUpDoll/NewDressUp.h"
#include "game/fclass/MakeoverDressUpDoll/NewDressUp_2.h"
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/items/Item.h"
#include "game_engine/units/ScreenFixture.h"
#include "units/dressup/ButtonsController_2.h"
#include "units/dressup/DressupController.h"

namespace screens_test {
namespace {

using fclass::MakeoverDressUpDoll::NewDressUp;
using fclass::MakeoverDressUpDoll::NewDressUp_2;
using rt::test::TestLibrary;
using units::dressup::DressupController;
using units::dressup::DressupUnit;

constexpr const char* DOLL = "fclass.MakeoverDressUpDoll::";

// Both ends are included: range(1, 6) gives 1 to 6. It is empty when `to` is below `from`.
std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// Builds both screens from small clips and checks which items show as choices are made. The item
// numbers in the checks are 1-based positions in the controller's list, not ids: the make-over
// body has no item 31, so id 32 sits at position 31.
class DressUpScreensTest : public ScreenTest {
 protected:
  DressUpScreensTest() {
    lib.square("sq10", 10);
    auto element = lib.clip("element", 1, "game_engine.items::Item");
    TestLibrary::place(*element, "sq10", "art", 1, 1);
    lib.clip("maskClip", 9);
    lib.clip("doorsClip", 12);
    // The make-over body: items 1 to 30 and 32, one element each.
    auto makeover = lib.clip("makeoverBody", 1, std::string(DOLL) + "MakeoverBody");
    auto placeholder = lib.clip("makeoverPlaceholder", 1, std::string(DOLL) + "ReplaceBodyMakeover");
    // Both bodies get the same children, so the placeholder can show its own drawing with the same
    // 31 items when no made-up body is remembered.
    for (int id : range(1, 32)) {
      if (id == 31) continue;
      for (auto* def : {makeover.get(), placeholder.get()})
        TestLibrary::place(*def, "element", "item_" + std::to_string(id) + "_1_1", 1, 1);
    }
    // The dress-up body: items 1 to 41, thirteen of them of two elements, the masks and the
    // placeholder of the made-up body.
    const std::set<int> twoElements = {1, 3, 4, 5, 6, 7, 8, 17, 19, 21, 29, 33, 37};
    auto dress = lib.clip("dressBody", 1, std::string(DOLL) + "body_dress_up");
    for (int id : range(1, 41)) {
      std::string base = "item_" + std::to_string(id) + "_1_";
      // The second element is placed before the first, yet the dress-up test expects element 0 to
      // be "item_1_1_1", so the order within an item cannot simply be the order of placement.
      if (twoElements.count(id)) TestLibrary::place(*dress, "element", base + "2", 1, 1);
      TestLibrary::place(*dress, "element", base + "1", 1, 1);
    }
    // The unit number 5 matches the key in `nav->memory` under which the placeholder test stores
    // the made-up body; the two must change together.
    TestLibrary::place(*dress, "makeoverPlaceholder", "made_up", 1, 1).properties = {{"unit", 5.0}};
    for (const char* m : {"masks", "masks_hair", "masks_hair_2"}) TestLibrary::place(*dress, "maskClip", m, 1, 1);

    auto makeupPanel = lib.clip("makeupPanel", 6, "game_engine.entity::Entity");
    (void)makeupPanel;
    auto makeup = lib.clip("makeupScreen", 1, std::string(DOLL) + "NewDressUp");
    TestLibrary::place(*makeup, "makeoverBody", "char", 1, 1);
    TestLibrary::place(*makeup, "makeupPanel", "item_btns", 1, 1);
    TestLibrary::place(*makeup, "button", "subclickbut", 1, 1);
    auto dressPanel = lib.clip("dressPanel", 5, "game_engine.entity::Entity");
    (void)dressPanel;
    auto dressup = lib.clip("dressScreen", 1, std::string(DOLL) + "NewDressUp_2");
    TestLibrary::place(*dressup, "dressBody", "char", 1, 1);
    TestLibrary::place(*dressup, "dressPanel", "item_btns", 1, 1);
    TestLibrary::place(*dressup, "doorsClip", "doors", 1, 1);
    // Stands clear of the body at the origin, so that a click on it lands on the button.
    TestLibrary::place(*dressup, "button", "next_button", 1, 1).state.matrix = rt::Matrix(1, 0, 0, 1, 900, 700);
  }

  // Gives the 1-based positions of the visible items in ascending order, so results can be
  // compared with plain sorted lists.
  static std::vector<int> shown(const DressupController& c) {
    std::vector<int> out;
    for (size_t i = 0; i < c.items().size(); ++i)
      if (c.items()[i]->itemVisibility()) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
  template <class T>
  std::shared_ptr<T> enter(const std::string& symbol) {
    auto s = show<T>(symbol);
    tick();
    return s;
  }
  /// For every category: choosing each item shows it alone among its category, leaves the
  /// other categories as they were, and choosing it again restores what was shown before.
  static void checkCategories(DressupUnit& unit, const std::vector<int>& defaults) {
    auto& c = *unit.dressupController();
    auto table = unit.categoryTable();
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_EQ(c.categories().size(), table.size());
    for (size_t k = 0; k < table.size(); ++k) {
      for (int p : table[k]) {
        // Taken anew for each item, as the state to which the second handleItem call must return.
        // Since each choice is undone, the next item starts from the same state.
        auto before = shown(c);
        c.handleItem({p, 1});
        auto after = shown(c);
        for (size_t q = 1; q <= c.items().size(); ++q) {
          int pos = static_cast<int>(q);
          bool inCategory = std::find(table[k].begin(), table[k].end(), pos) != table[k].end();
          bool isShown = std::find(after.begin(), after.end(), pos) != after.end();
          bool wasShown = std::find(before.begin(), before.end(), pos) != before.end();
          // A default outside the chosen category is left unchecked, because a choice may hide it:
          // on the dress-up screen, choosing 9 hides the plain outfit at 41.
          bool isDefault = std::find(defaults.begin(), defaults.end(), pos) != defaults.end();
          if (pos == p) {
            EXPECT_TRUE(isShown) << "category " << k + 1 << ", chosen " << p;
          } else if (inCategory) {
            EXPECT_FALSE(isShown) << "category " << k + 1 << ", chosen " << p << ", other " << pos;
          } else if (!isDefault) {
            EXPECT_EQ(isShown, wasShown) << "category " << k + 1 << ", chosen " << p << ", outside " << pos;
          }
        }
        // The same choice a second time takes the item off again. On the make-up screen, 8
        // replaces the default 7, and the second call brings 7 back; choosing 7 itself while it
        // shows changes nothing.
        c.handleItem({p, 1});
        EXPECT_EQ(shown(c), before) << "category " << k + 1 << ", taken off " << p;
      }
    }
  }
};

TEST_F(DressUpScreensTest, TheMakeupScreenStartsWithItsThreeDefaultsAndFollowsItsTable) {
  auto s = enter<NewDressUp>("makeupScreen");
  EXPECT_EQ(s->game_zone, "makeup");
  auto& c = *s->dressupController();
  ASSERT_EQ(c.items().size(), 31u);
  EXPECT_EQ(c.itemAt(31)->iid(), 32u);  // no item 31
  // Positions 7 and 13 belong to the second and third categories; 31, the bare lips, is in no
  // category and gives way to a lipstick such as 3.
  EXPECT_EQ(shown(c), (std::vector<int>{7, 13, 31}));
  EXPECT_EQ(s->categoryTable(),
            (std::vector<std::vector<int>>{range(1, 6), range(7, 12), range(13, 18), range(19, 24), range(25, 30)}));
  checkCategories(*s, {7, 13, 31});
  // A lipstick hides the bare lips; taking it off brings them back.
  c.handleItem({3, 1});
  EXPECT_EQ(shown(c), (std::vector<int>{3, 7, 13}));
  c.handleItem({3, 1});
  EXPECT_EQ(shown(c), (std::vector<int>{7, 13, 31}));
  // The mascara default chosen while shown stays shown.
  c.handleItem({7, 1});
  EXPECT_EQ(shown(c), (std::vector<int>{7, 13, 31}));
}

TEST_F(DressUpScreensTest, TheDressupScreenStartsWithHairOneAndThePlainOutfit) {
  auto s = enter<NewDressUp_2>("dressScreen");
  EXPECT_EQ(s->game_zone, "dressup");
  auto& c = *s->dressupController();
  ASSERT_EQ(c.items().size(), 41u);  // the placeholder is not an item
  EXPECT_EQ(shown(c), (std::vector<int>{1, 41}));
  // Hair style 1 has two elements, shown together.
  ASSERT_EQ(c.itemAt(1)->length(), 2u);
  EXPECT_TRUE(c.itemAt(1)->getElementAt(0)->visible());
  EXPECT_TRUE(c.itemAt(1)->getElementAt(1)->visible());
  EXPECT_EQ(c.itemAt(1)->getElementAt(0)->name(), "item_1_1_1");
  EXPECT_EQ(s->categoryTable(), (std::vector<std::vector<int>>{range(1, 8),
                                                               range(9, 16),
                                                               range(17, 24),
                                                               {25, 26, 30},
                                                               range(27, 29),
                                                               range(31, 32),
                                                               {33, 34, 35, 36, 37, 40},
                                                               range(38, 39)}));
  // Position 41 belongs to no category, so checkCategories does not judge it while another item is
  // chosen; the loop below checks that each dress hides it and that taking the dress off brings it
  // back.
  checkCategories(*s, {1, 41});
  for (int dress : range(9, 16)) {
    c.handleItem({dress, 1});
    EXPECT_EQ(shown(c), (std::vector<int>{1, dress})) << dress;
    c.handleItem({dress, 1});
    EXPECT_EQ(shown(c), (std::vector<int>{1, 41})) << dress;
  }
  c.handleItem({25, 1});
  c.handleItem({27, 1});
  // Choices from two categories add up, and 41 stays. Next, 28 replaces 27, which shares its
  // category, and leaves 25 alone.
  EXPECT_EQ(shown(c), (std::vector<int>{1, 25, 27, 41}));
  c.handleItem({28, 1});
  EXPECT_EQ(shown(c), (std::vector<int>{1, 25, 28, 41}));
}

TEST_F(DressUpScreensTest, TheMadeUpBodyTakesThePlaceholdersPlaceInsideTheDressupBody) {
  auto madeUp = lib.make<game_engine::body::Body>("makeoverBody");
  // A name other than "made_up", so that the lookup below finds nothing once the placeholder is
  // gone.
  madeUp->setName("made_up_remembered");
  // Stored before the screen is entered, under the placeholder's unit number, so that the
  // replacement finds it.
  nav->memory[5] = madeUp;
  auto s = enter<NewDressUp_2>("dressScreen");
  auto* body = s->body();
  EXPECT_EQ(madeUp->parent(), body);
  EXPECT_EQ(body->getChildByName("made_up"), nullptr);
  // The items of the made-up body inside do not count as items of the dress-up body.
  EXPECT_EQ(s->dressupController()->items().size(), 41u);
  // Without a remembered body the placeholder shows its own drawing.
  nav->removeChildren();
  // With the memory empty, a new screen has nothing to put in the placeholder's place.
  nav->memory.clear();
  auto again = enter<NewDressUp_2>("dressScreen");
  auto* placeholder = dynamic_cast<game_engine::body::ReplaceableBody*>(again->body()->getChildByName("made_up"));
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->getItems().size(), 31u);
}

TEST_F(DressUpScreensTest, NextHandsTheDressedBodyOn) {
  auto s = enter<NewDressUp_2>("dressScreen");
  s->dressupController()->handleItem({12, 1});
  s->next_frame = 7;
  click(*s->getChildByName("next_button"));
  auto done = nav->of(ev::GameEvent::UNIT_DONE);
  ASSERT_EQ(done.size(), 1u);
  auto p = std::dynamic_pointer_cast<ev::GameEventUnitDoneParameter>(done[0].params);
  ASSERT_NE(p, nullptr);
  // Compares addresses: the event carries the very body the screen shows, with the chosen dress on
  // it, not a copy.
  EXPECT_EQ(p->body.get(), s->body());
  EXPECT_EQ(p->next_frame, 7u);
}

}  // namespace
}  // namespace screens_test
