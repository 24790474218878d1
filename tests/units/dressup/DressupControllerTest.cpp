// The dress-up controller: discovery, categories, the default rule, choices, types,
// exclusions, stacks, and the content faults of bad tables.
#include <gmock/gmock.h>
#include "units/dressup/DressupFixture.h"
#include "game_engine/error/GameError.h"
#include "game_engine/items/IFDrag.h"
#include "game_engine/items/IFDrop.h"
#include "game_engine/items/IFGlow.h"
#include "units/dressup/CustomEvent.h"

namespace dressup_test {
namespace {

using game_engine::error::GameError;
using testing::HasSubstr;

// Builds body symbols in an in-code library, wraps the resulting Body in a DressupController and
// checks which items show after each choice. A test defines its symbol first, because controller()
// makes the body, ticks once and only then lets the controller read the children. From there the
// path is to set up categories, defaults, exclusions or stacks, send choices through handleItem as
// a position and a type, and read the outcome back with shownPositions. Positions count from 1 in
// id order while ids come from the clip names, and several tests leave gaps in the ids so that the
// two cannot be confused.
class DressupControllerTest : public DressupTest {
 protected:
  // Keeps the body in b as well, since tests compare child indexes and visibility on it directly.
  // A second call in one test replaces b.
  std::shared_ptr<DressupController> controller(const std::string& symbol) {
    b = body(symbol);
    return std::make_shared<DressupController>(b);
  }
  std::shared_ptr<game_engine::body::Body> b;
};

TEST_F(DressupControllerTest, DiscoveryKeepsItemsNamedItemAndGroupsTheirElements) {
  // Ids and element numbers are placed out of order, so the sorted results below cannot come from
  // the child order by chance.
  auto sym = lib.clip("mixed", 1, "game_engine.body::Body");
  TestLibrary::place(*sym, "plain", "item_3_1_1", 1, 1);     // not an Item
  TestLibrary::place(*sym, "element", "xitem_3_1_1", 1, 1);  // not a prefix
  TestLibrary::place(*sym, "element", "item_4_1_2", 1, 1);
  TestLibrary::place(*sym, "element", "item_9_1_1", 1, 1);
  TestLibrary::place(*sym, "element", "item_4_1_1", 1, 1);
  TestLibrary::place(*sym, "element", "item_2_1_1", 1, 1);
  auto c = controller("mixed");
  // Four clips qualify, but two of them share id 4 and become one item with two elements.
  ASSERT_EQ(c->items().size(), 3u);
  // Sorted by id: 2, 4, 9; a missing id moves the later items down a position.
  EXPECT_EQ(c->itemAt(1)->iid(), 2u);
  EXPECT_EQ(c->itemAt(2)->iid(), 4u);
  EXPECT_EQ(c->itemAt(3)->iid(), 9u);
  EXPECT_EQ(c->itemAt(4), nullptr);
  EXPECT_EQ(c->itemAt(0), nullptr);
  CharItem* four = c->itemAt(2);
  ASSERT_EQ(four->length(), 2u);
  EXPECT_EQ(four->getElementAt(0)->name(), "item_4_1_1");
  EXPECT_EQ(four->getElementAt(1)->name(), "item_4_1_2");
  // The item's index is that of the element sorted first, item_4_1_1, although item_4_1_2 was
  // placed before it.
  EXPECT_EQ(four->itemIndex(), b->getChildIndex(b->getChildByName("item_4_1_1")));
  // Everything kept is hidden and takes its children's hits; the rest is untouched.
  EXPECT_TRUE(visibleItems(*b) == std::vector<std::string>{"item_3_1_1"});
  EXPECT_FALSE(four->firstElement()->mouseChildren());
  EXPECT_TRUE(b->getChildByName("xitem_3_1_1")->visible());
}

// Two children carry the same full name, so the elements are told apart by pointer. The sort has
// to be stable to keep child 1 ahead of child 2.
TEST_F(DressupControllerTest, ElementsWithTheSameElementIdKeepTheirChildOrder) {
  bodySymbol("same", {"item_1_1_2", "item_1_1_1", "item_1_1_1", "item_1_1_0"});
  auto c = controller("same");
  auto& els = c->itemAt(1)->elementArray();
  ASSERT_EQ(els.size(), 4u);
  EXPECT_EQ(els[0].get(), b->getChildAt(3));  // element id 0 comes first
  EXPECT_EQ(els[1].get(), b->getChildAt(1));
  EXPECT_EQ(els[2].get(), b->getChildAt(2));
  EXPECT_EQ(els[3].get(), b->getChildAt(0));
}

/// Items 1 to 5 and 7, so that position 6 is item 7; categories {1, 2, 3} and {4, 5}; item 7
/// shows while no item of category 1 does, item 4 while no other of category 2 does.
class ChoiceTest : public DressupControllerTest {
 protected:
  ChoiceTest() {
    bodySymbol("six", oneElementItems({1, 2, 3, 4, 5, 7}));
    c = controller("six");
    c->createCategories({{1, 2, 3}, {4, 5}});
    // Each pair is a position and a category number: {6, 1} shows position 6, which is item 7,
    // while category 1 has no active item. The categories must exist first, because a category
    // number beyond them is refused.
    c->setDefaultElements({{6, 1}, {4, 2}});
  }
  std::shared_ptr<DressupController> c;
};

TEST_F(ChoiceTest, ChoicesShowOneItemPerCategoryAndDefaultsFillTheGaps) {
  // Both defaults show before any choice, since neither category has an active item yet.
  EXPECT_EQ(shownPositions(*c), (std::vector<int>{4, 6}));
  struct Step {
    int position;
    std::vector<int> shown;
    const char* what;
  };
  // The steps run on one controller, so each list builds on the state the step before left; moving
  // or removing one changes those after it. The third and fourth differ on purpose: choosing the
  // worn item 3 again takes it off, while choosing position 4, in view only as a default, leaves
  // it in view.
  const Step steps[] = {
      {2, {2, 4}, "a lipstick hides the bare lips"},
      {3, {3, 4}, "another of the category replaces it"},
      {3, {4, 6}, "choosing it again takes it off and the default comes back"},
      {4, {4, 6}, "the default chosen while shown stays shown"},
      {5, {5, 6}, "another of the second category hides its default"},
      {1, {1, 5}, "categories do not touch each other"},
      {5, {1, 4}, "taking it off shows the default again"},
  };
  for (const auto& s : steps) {
    c->handleItem({s.position, 1});
    EXPECT_EQ(shownPositions(*c), s.shown) << s.what;
    // The controller remembers the last choice even when that choice took the item off, as in the
    // third and the last step.
    EXPECT_EQ(c->activeItem(), c->itemAt(s.position)) << s.what;
  }
  // Position 6 is the default of category 1 but a member of no category, which is reported as 0.
  // Category numbers start at 1, while categories() is indexed from 0.
  EXPECT_EQ(c->categoryOf(6), 0u);
  EXPECT_EQ(c->categoryOf(5), 2u);
  EXPECT_EQ(c->categories()[0]->activeItem(), c->itemAt(1));
}

// The category forgets its item when it is taken off, unlike the controller's own activeItem,
// which still names the last choice.
TEST_F(ChoiceTest, TakingAnItemOffClearsItsCategory) {
  c->handleItem({2, 1});
  EXPECT_TRUE(c->categories()[0]->hasActiveItem());
  c->handleItem({2, 1});
  EXPECT_FALSE(c->categories()[0]->hasActiveItem());
}

TEST_F(ChoiceTest, APositionOutOfRangeIsAContentFaultNamingIt) {
  // EXPECT_EXIT runs its statement in a child process, so the exit ends only that process and the
  // controller here is unchanged for the next check. The ids reach 7 but there are six positions,
  // so 7 is the first one out of range.
  EXPECT_EXIT(c->handleItem({7, 1}), testing::ExitedWithCode(GameError::EXIT_STATUS),
              HasSubstr(">>> Error [Type: Design] [Code: 103] Object of type \"units.dressup::DressupController\" "
                        "has a component parameter named \"chosen position 7 of 6 items"));
  // Positions start at 1, so 0 fails at the lower end; the valid 1 beside it does not save the
  // row.
  EXPECT_EXIT(c->createCategories({{1, 0}}), testing::ExitedWithCode(GameError::EXIT_STATUS),
              HasSubstr("named \"category position 0 of 6 items"));
  // Position 1 is valid here, so the message names the category instead: only two were created.
  EXPECT_EXIT(c->setDefaultElements({{1, 3}}), testing::ExitedWithCode(GameError::EXIT_STATUS),
              HasSubstr("named \"category 3\""));
}

// Position 6 is in range, so this is a different fault from the one above, and the message gives
// the clip name, with its id 7, instead of the position.
TEST_F(ChoiceTest, AChosenItemInNoCategoryIsAContentFaultNamingTheItem) {
  EXPECT_EXIT(c->handleItem({6, 1}), testing::ExitedWithCode(GameError::EXIT_STATUS),
              HasSubstr("[Code: 103] Object of type \"units.dressup::DressupController\" has a component parameter "
                        "named \"item_7_1_1\" that has an invalid value."));
}

// With no category table there is nothing for a choice to replace, so items 1 and 2 show together,
// and an item without a category is no fault here.
TEST_F(DressupControllerTest, WithoutCategoriesAChoiceOnlyTogglesItsOwnItem) {
  bodySymbol("three", oneElementItems({1, 2, 3}));
  auto c = controller("three");
  c->handleItem({1, 1});
  c->handleItem({2, 1});
  EXPECT_EQ(shownPositions(*c), (std::vector<int>{1, 2}));
  // The type may be left out; the choice still toggles the item off.
  c->handleItem({1});
  EXPECT_EQ(shownPositions(*c), (std::vector<int>{2}));
}

TEST_F(DressupControllerTest, ADefaultOfOneNumberIsShownAtOnceAndStaysShown) {
  bodySymbol("three", oneElementItems({1, 2, 3}));
  auto c = controller("three");
  c->createCategories({{1, 2}});
  // A row of one number ties the default to no category, so position 3 stays while 2 replaces 1
  // within their category.
  c->setDefaultElements({{3}});
  EXPECT_EQ(shownPositions(*c), (std::vector<int>{3}));
  c->handleItem({1, 1});
  c->handleItem({2, 1});
  EXPECT_EQ(shownPositions(*c), (std::vector<int>{2, 3}));
}

TEST_F(DressupControllerTest, TypesShowTheirOwnElements) {
  // The middle number is the type: item 1 has one element of type 1 and two of type 2.
  bodySymbol("typed", {"item_1_1_1", "item_1_2_1", "item_1_2_2", "item_2_1_1"});
  auto c = controller("typed");
  CharItem* item = c->itemAt(1);
  EXPECT_EQ(item->typeLength(), 2u);
  auto vis = [&] {
    std::vector<bool> v;
    for (auto& e : item->elementArray()) v.push_back(e->visible());
    return v;
  };
  // Elements sorted by element id: item_1_1_1, item_1_2_1 (both id 1, child order), item_1_2_2.
  c->handleItem({1, 2});
  EXPECT_EQ(vis(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(item->type(), 2u);
  c->handleItem({1, 2});  // the current type: a toggle
  EXPECT_EQ(vis(), (std::vector<bool>{false, false, false}));
  item->changeType(2);  // the current type shows the default type's elements
  EXPECT_EQ(vis(), (std::vector<bool>{true, false, false}));
  // The type is still 2 here, so the type 1 element that changeType brought into view is not
  // hidden.
  item->changeVisibilityTo(false);
  EXPECT_EQ(vis(), (std::vector<bool>{true, false, false}));  // only the current type's
  c->handleItem({1, 1});                                      // another type: its elements only
  EXPECT_EQ(vis(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(item->type(), 1u);
  // Asking for a type other than the current one is a change and not a toggle: the old type's
  // element goes and both of type 2 appear.
  c->handleItem({1, 2});
  EXPECT_EQ(vis(), (std::vector<bool>{false, true, true}));
}

TEST_F(DressupControllerTest, ATypeDefaultResetsTheItemToTypeOneAfterEachToggle) {
  bodySymbol("typed", {"item_1_1_1", "item_1_2_1"});
  auto c = controller("typed");
  // The row names position 1, and the type 1 element shows at once, without a choice.
  c->setItemTypeDefault({{1}});
  CharItem* item = c->itemAt(1);
  EXPECT_TRUE(item->hasDefault());
  EXPECT_TRUE(item->getElementAt(0)->visible());
  // This is a change of type, not a toggle, so the reset to type 1 does not happen yet.
  c->handleItem({1, 2});
  EXPECT_FALSE(item->getElementAt(0)->visible());
  EXPECT_TRUE(item->getElementAt(1)->visible());
  c->handleItem({1, 2});  // toggled off, then back to type 1
  EXPECT_EQ(item->type(), 1u);
  EXPECT_TRUE(item->getElementAt(0)->visible());
  EXPECT_FALSE(item->getElementAt(1)->visible());
}

TEST_F(DressupControllerTest, AnExclusionPairClearsTheOtherCategory) {
  bodySymbol("four", oneElementItems({1, 2, 3, 4, 5}));
  auto c = controller("four");
  c->createCategories({{1, 2}, {3, 4}, {5}});
  // The lists hold positions, and each position stands for the category it belongs to. The first
  // pair therefore sets category 1 against category 2, not against category 3.
  c->categoryExclusion({{std::vector<int>{1, 2}, std::vector<int>{3}}, {std::vector<int>{9}, std::vector<int>{5}}});
  c->handleItem({3, 1});
  c->handleItem({5, 1});
  c->handleItem({1, 1});
  EXPECT_EQ(shownPositions(*c), (std::vector<int>{1, 5}));  // the pair with no category (9) clears nothing
  EXPECT_FALSE(c->categories()[1]->hasActiveItem());
  // Position 4 is not in the table, but it shares category 2 with position 3, so category 1 is
  // cleared. This also shows that a pair works in both directions.
  c->handleItem({4, 1});
  EXPECT_EQ(shownPositions(*c), (std::vector<int>{4, 5}));
}

TEST_F(DressupControllerTest, StackItemsAreSetUpOnceAndADropOnThePanelTakesTheItemOff) {
  auto sym = lib.clip("stacked", 1, "game_engine.body::Body");
  // The child order matters for the layer limits: items 2 and 5 lie at indexes 0 and 1, the
  // divider at 2 and item 7 at 3.
  for (const char* n : {"item_2_1_1", "item_5_1_1"}) TestLibrary::place(*sym, "element", n, 1, 1);
  TestLibrary::place(*sym, "square", "divider", 1, 1);
  TestLibrary::place(*sym, "element", "item_7_1_1", 1, 1);
  auto unit = std::make_shared<game_engine::entity::Entity>();
  nav->addChild(unit);
  auto panel = lib.make<rt::MovieClip>("plain");
  panel->setName("item_btns");
  unit->addChild(panel);
  // The body() helper would add the body straight to the navigator; here it has to share a unit
  // with the panel.
  auto stackBody = lib.make<game_engine::body::Body>("stacked");
  unit->addChild(stackBody);
  tick();
  auto c = std::make_shared<DressupController>(stackBody);
  c->createCategories({{1, 2}, {3}});
  // Stack rows hold ids, not positions: 5 and 7 would be out of range among three items. Item 5 is
  // named in both tables but must be counted once.
  c->createStack({{2}, {5}});
  c->createStack({{5, 7}});
  c->processStacks();
  // The second call must add nothing; a repeated set-up would show as a second stop-drag callback
  // in the loop below.
  c->processStacks();
  ASSERT_EQ(c->stackItems().size(), 3u);
  for (auto* item : c->stackItems()) {
    auto* drag = dynamic_cast<game_engine::items::IFDrag*>(item->firstElement()->getFuncByType("drag"));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->cb_stop_drag.size(), 1u) << item->iid();
    EXPECT_NE(item->firstElement()->getFuncByType("glow"), nullptr);
  }
  // Limits: items 2 and 5 run up to the divider (index 1), item 7 to the last child.
  EXPECT_EQ(c->layerLimits(), (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(c->layerOffset(c->itemAt(3)), 2);
  // Choosing item 2 raises it from index 0 to its limit 1, above item 5 but still below the
  // divider.
  c->handleItem({1, 1});
  EXPECT_EQ(stackBody->getChildIndex(c->itemAt(1)->firstElement()), 1);

  std::vector<std::string> dropped;
  unit->addEventListener(DressupController::ITEM_DROP, rt::Listener::fn([&](rt::Event& e) {
                           auto* ce = dynamic_cast<units::dressup::CustomEvent*>(&e);
                           ASSERT_NE(ce, nullptr);
                           // any_cast needs the exact type that was stored, here a shared pointer
                           // to the base DisplayObject; a pointer to a derived class would throw.
                           dropped.push_back(std::any_cast<std::shared_ptr<rt::DisplayObject>>(ce->params)->name());
                         }));
  c->handleItem({3, 1});  // item 7 (position 3) worn
  ASSERT_EQ(shownPositions(*c), (std::vector<int>{1, 3}));
  auto* seven = c->itemAt(3)->firstElement();
  auto* drop = dynamic_cast<game_engine::items::IFDrop*>(seven->getFuncByType("drop"));
  ASSERT_NE(drop, nullptr);
  // The drop callback is called directly, which spares the test a pointer drag onto the panel.
  drop->cb_drop(*seven);
  EXPECT_EQ(dropped, std::vector<std::string>{"item_7_1_1"});
  EXPECT_EQ(shownPositions(*c), (std::vector<int>{1}));  // id 7 mapped to position 3
  // A drop leaves no active item, whereas taking an item off by a second choice keeps it as the
  // last one chosen.
  EXPECT_EQ(c->activeItem(), nullptr);
}

}  // namespace
}  // namespace dressup_test
