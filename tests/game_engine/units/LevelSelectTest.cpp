// The level select: which choices the navigator's answer opens or locks, which bodies they
// show, what a chosen level sends, and its faults.
#include <gmock/gmock.h>
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/elements/LevelChoice.h"
#include "game_engine/error/GameError.h"
#include "game_engine/units/LevelSelect.h"
#include "game_engine/units/ScreenFixture.h"

namespace screens_test {

/// A level select that counts its activationDone calls.
class ProbeLevelSelect : public game_engine::units::LevelSelect {
  RT_CLASS(ProbeLevelSelect, game_engine::units::LevelSelect)
  int activations = 0;
  bool choicesSetAtActivationDone = false;

 protected:
  void activationDone() override {
    ++activations;
    choicesSetAtActivationDone = !levels().empty() && levels()[0]->active();
  }
};

}  // namespace screens_test

RT_DEFINE_CLASS(screens_test::ProbeLevelSelect, "screens_test::ProbeLevelSelect")

namespace screens_test {
namespace {

using game_engine::elements::LevelChoice;
using testing::HasSubstr;
using Select = ev::GameEventUnitSelectParameter;

class LevelSelectTest : public ScreenTest {
 protected:
  LevelSelectTest() {
    // The active card is a button with a body window; the locked card shows the window alone.
    auto card = lib.clip("card", 1, "game_engine.buttons::BaseButton");
    rt::test::TestLibrary::place(*card, "square", "art", 1, 1);
    rt::test::TestLibrary::place(*card, "plain", "n_body", 1, 1);
    auto choice = lib.clip("choice", 2, "game_engine.elements::LevelChoice");
    rt::test::TestLibrary::place(*choice, "card", "card", 1, 1);
    rt::test::TestLibrary::place(*choice, "plain", "n_body", 2, 2);
  }

  /// A level select with choices of the given ids and body frames (negative: unset), placed
  /// 100 px apart in child order.
  std::shared_ptr<ProbeLevelSelect> levelSelect(const std::vector<std::pair<int, int>>& choices,
                                                bool singleActive = false, bool withMemory = true) {
    auto def = lib.clip("ls", 1, "screens_test::ProbeLevelSelect");
    def->spans.clear();
    for (size_t i = 0; i < choices.size(); ++i) {
      auto& span = rt::test::TestLibrary::place(*def, "choice", "choice" + std::to_string(i), 1, 1);
      span.properties = {{"id", double(choices[i].first)}};
      if (choices[i].second >= 0) span.properties.push_back({"body_frame", double(choices[i].second)});
    }
    auto ls = show<ProbeLevelSelect>("ls");
    ls->single_active = singleActive;
    ls->with_memory = withMemory;
    for (size_t i = 0; i < choices.size(); ++i) ls->getChildByName("choice" + std::to_string(i))->setX(100.0 * i);
    return ls;
  }

  /// The choice of level index i (from 0).
  static LevelChoice& level(ProbeLevelSelect& ls, int i) { return *ls.levels().at(i); }
  /// True when the choice shows the body (as the placeholder's replacement, on either frame).
  static bool shows(LevelChoice& c, const ev::BodyPtr& body) {
    return body && (body->parent() == &c || (body->parent() && body->parent()->parent() == &c));
  }
};

TEST_F(LevelSelectTest, TheAnswerOpensAndLocksChoicesInIdOrder) {
  struct Case {
    int pointer;
    bool singleActive;
    std::vector<bool> active;
    std::vector<bool> showsBody;
  };
  const Case cases[] = {
      {0, false, {true, false, false}, {true, false, false}},
      {1, false, {true, true, false}, {true, true, false}},
      {1, true, {false, true, false}, {true, true, false}},  // level 1 keeps its body, locked
      {2, true, {false, false, true}, {true, true, true}},
      {-1, false, {true, true, true}, {true, true, true}},
      {-1, true, {true, true, true}, {true, true, true}},
      {3, false, {true, true, true}, {true, true, true}},  // past the last level: all open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pointer " + std::to_string(c.pointer) + (c.singleActive ? " single" : ""));
    nav->removeChildren();
    std::vector<ev::BodyPtr> bodies = {makeBody("b1"), makeBody("b2"), makeBody("b3")};
    nav->pointer = c.pointer;
    nav->memBodies = bodies;
    // Placed out of id order: the list follows the ids, not the child order.
    auto ls = levelSelect({{3, -1}, {1, -1}, {2, -1}}, c.singleActive);
    tick();
    ASSERT_EQ(ls->levels().size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(level(*ls, i).id, i + 1);
      EXPECT_EQ(level(*ls, i).active(), c.active[i]) << "level " << i + 1;
      EXPECT_EQ(level(*ls, i).currentFrame(), c.active[i] ? LevelChoice::FRAME_ACTIVE : LevelChoice::FRAME_LOCKED);
      EXPECT_EQ(shows(level(*ls, i), bodies[i]), c.showsBody[i]) << "level " << i + 1;
    }
    EXPECT_EQ(ls->activations, 1);
    EXPECT_TRUE(ls->choicesSetAtActivationDone || !c.active[0]);
  }
}

TEST_F(LevelSelectTest, BodiesOnlyWithMemoryAndOnlyWhereTheAnswerHasThem) {
  auto b1 = makeBody("b1");
  nav->pointer = -1;
  nav->memBodies = {b1, nullptr};  // nothing known for level 3
  auto ls = levelSelect({{1, -1}, {2, -1}, {3, -1}});
  tick();
  EXPECT_TRUE(shows(level(*ls, 0), b1));
  // The body went inside the card, in place of the card's window, at the window's index.
  auto* card = dynamic_cast<rt::DisplayObjectContainer*>(level(*ls, 0).getChildByName("card"));
  EXPECT_EQ(b1->parent(), card);
  EXPECT_EQ(card->getChildByName("n_body"), nullptr);
  EXPECT_NE(dynamic_cast<rt::DisplayObjectContainer*>(level(*ls, 2).getChildByName("card"))->getChildByName("n_body"),
            nullptr);

  nav->removeChildren();
  auto b2 = makeBody("b2");
  nav->memBodies = {b2, b2, b2};
  auto noMemory = levelSelect({{1, -1}, {2, -1}, {3, -1}}, false, false);
  tick();
  EXPECT_EQ(b2->parent(), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(level(*noMemory, i).active());
}

TEST_F(LevelSelectTest, ABodyThatAnotherCardsBodyHoldsStaysInsideIt) {
  // Level 2's body was handed into level 3's (the made-up girl inside the dressed one).
  auto inner = makeBody("inner");
  auto outer = makeBody("outer");
  outer->addChild(inner);
  nav->pointer = -1;
  nav->memBodies = {nullptr, inner, outer};
  auto ls = levelSelect({{1, -1}, {2, -1}, {3, -1}});
  tick();
  EXPECT_TRUE(shows(level(*ls, 2), outer));
  EXPECT_EQ(inner->parent(), outer.get());
  EXPECT_FALSE(shows(level(*ls, 1), inner));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(level(*ls, i).active());
}

TEST_F(LevelSelectTest, QueryCarriesEachChoicesBodyFrame) {
  auto ls = levelSelect({{2, 0}, {1, 6}, {3, -1}});
  tick();
  auto q = nav->of(ev::GameEvent::UNIT_SELECT);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].paramType, Select::TYPE_QUERY);
  EXPECT_THAT(std::dynamic_pointer_cast<Select>(q[0].params)->body_frames, testing::ElementsAre(6, 0, -1));
  EXPECT_THAT(ls->bodyFrames(), testing::ElementsAre(6, 0, -1));
}

TEST_F(LevelSelectTest, ClickingAnActiveChoiceSelectsItsLevel) {
  nav->pointer = 1;
  auto ls = levelSelect({{1, -1}, {2, -1}, {3, -1}});
  tick(2);  // the cards made by the activation take clicks from their creation on
  click(*level(*ls, 1).getChildByName("card"));
  // Level 3 is locked: its locked frame has no button to click.
  clickAt(level(*ls, 2).localToGlobal({20, 20}).x, 20);
  auto sent = nav->of(ev::GameEvent::UNIT_SELECT);
  ASSERT_EQ(sent.size(), 2u);  // the query, then one selection
  EXPECT_EQ(sent[1].paramType, Select::TYPE_SELECTED);
  EXPECT_EQ(std::dynamic_pointer_cast<Select>(sent[1].params)->pointer, 1);
}

TEST_F(LevelSelectTest, MisnumberedChoicesAreReportedAndStillReachable) {
  nav->pointer = -1;
  testing::internal::CaptureStderr();
  auto ls = levelSelect({{1, -1}, {1, -1}, {7, -1}});
  tick();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("level choice \"choice1\" has the id 1, but the ids of the 3 choices must be 1 to 3, "
                             "each once; it is taken as level 2"));
  EXPECT_THAT(err, HasSubstr("\"choice2\" has the id 7"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(level(*ls, i).id, i + 1);
    EXPECT_TRUE(level(*ls, i).active());
  }
  tick();
  click(*level(*ls, 2).getChildByName("card"));
  EXPECT_EQ(std::dynamic_pointer_cast<Select>(nav->of(ev::GameEvent::UNIT_SELECT).back().params)->pointer, 2);
}

TEST_F(LevelSelectTest, RejectedSelectionEndsTheProgram) {
  auto ls = levelSelect({{1, -1}});
  tick();
  EXPECT_EXIT(nav->notify(ev::GameEvent::GAME_FRAME_ERROR, std::make_shared<ev::GameEventGameFrameErrorParamater>()),
              testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              HasSubstr(">>> Error [Type: Internal] [Code: 4] Object of type \"screens_test::ProbeLevelSelect\" "
                        "transmitted a parameter named \"select\" that has an invalid value."));
}

class LevelChoiceTest : public LevelSelectTest {};

TEST_F(LevelChoiceTest, ShowsLockedWhenCreatedAndActivatesOnlyOnce) {
  auto choice = show<LevelChoice>("choice");
  choice->id = 2;
  tick();
  EXPECT_EQ(choice->currentFrame(), LevelChoice::FRAME_LOCKED);
  EXPECT_FALSE(choice->active());
  std::vector<int> chosen;
  auto b1 = makeBody("b1");
  choice->activate([&](int i) { chosen.push_back(i); }, b1);
  EXPECT_TRUE(choice->active());
  EXPECT_EQ(choice->currentFrame(), LevelChoice::FRAME_ACTIVE);
  // A second activation changes nothing: neither the handler nor the body.
  auto b2 = makeBody("b2");
  choice->activate([&](int i) { chosen.push_back(100 + i); }, b2);
  EXPECT_EQ(b2->parent(), nullptr);
  EXPECT_TRUE(shows(*choice, b1));
  tick();
  click(*choice->getChildByName("card"));
  EXPECT_THAT(chosen, testing::ElementsAre(1));
}

TEST_F(LevelChoiceTest, LockPutsTheBodyOnTheLockedFrame) {
  auto choice = show<LevelChoice>("choice");
  tick();
  auto b = makeBody("b");
  choice->lock(b);
  EXPECT_EQ(b->parent(), choice.get());
  EXPECT_EQ(choice->getChildByName("n_body"), nullptr);
  EXPECT_EQ(choice->currentFrame(), LevelChoice::FRAME_LOCKED);
  EXPECT_FALSE(choice->active());
  choice->lock(nullptr);  // no body: nothing happens
  EXPECT_EQ(b->parent(), choice.get());
}

TEST_F(LevelChoiceTest, BodyPlacesAreTriedInOrder) {
  // A Body child of the choice wins over an "n_body" child, which wins over the button's.
  auto first = lib.clip("choiceBodyFirst", 2, "game_engine.elements::LevelChoice");
  rt::test::TestLibrary::place(*first, "card", "card", 1, 1);
  rt::test::TestLibrary::place(*first, "plain", "n_body", 1, 1);
  rt::test::TestLibrary::place(*first, "placeholder", "window", 1, 1);
  auto c1 = show<LevelChoice>("choiceBodyFirst");
  tick();
  auto b = makeBody("b");
  c1->activate([](int) {}, b);
  EXPECT_EQ(b->parent(), c1.get());
  EXPECT_EQ(c1->getChildByName("window"), nullptr);
  EXPECT_NE(c1->getChildByName("n_body"), nullptr);

  auto second = lib.clip("choiceNamed", 2, "game_engine.elements::LevelChoice");
  rt::test::TestLibrary::place(*second, "card", "card", 1, 1);
  rt::test::TestLibrary::place(*second, "plain", "n_body", 1, 1);
  auto c2 = show<LevelChoice>("choiceNamed");
  tick();
  auto b2 = makeBody("b2");
  c2->activate([](int) {}, b2);
  EXPECT_EQ(b2->parent(), c2.get());
  EXPECT_NE(dynamic_cast<rt::DisplayObjectContainer*>(c2->getChildByName("card"))->getChildByName("n_body"), nullptr);
}

TEST_F(LevelChoiceTest, ActivatingAChoiceWithoutButtonIsAContentFault) {
  lib.clip("bare", 2, "game_engine.elements::LevelChoice");
  auto choice = show<LevelChoice>("bare");
  tick();
  EXPECT_EXIT(choice->activate([](int) {}), testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              HasSubstr(">>> Error [Type: Design] [Code: 101] Object of type \"game_engine.elements::LevelChoice\" "
                        "expects a child with type \"game_engine.buttons::BaseButton\"."));
}

}  // namespace
}  // namespace screens_test
