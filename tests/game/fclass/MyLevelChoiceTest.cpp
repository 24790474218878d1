// The game's level select and choices: waiting for the transition, the three-visit unlock
// sequence counted in "count_for_level", the unlock animation with its sound, and the glow.
#include <gmock/gmock.h>
#include "game/fclass/MyLevelChoice.h"
#include "game/fclass/MyLevelSelect.h"
#include "game_engine/error/GameError.h"
#include "game_engine/units/ScreenFixture.h"
#include "platform/audio/SoundData.h"

namespace screens_test {
namespace {

using fclass::MyLevelChoice;
using fclass::MyLevelSelect;
using game_engine::global::Globals;
using testing::HasSubstr;

// Length of the padlock clip, and so the measure for how long an unlock lasts in ticks.
constexpr int UNLOCK_FRAMES = 10;

// Builds a level select with three choices from library clips, and a "Success" sound whose playing
// state shows whether an unlock has started.
class MyLevelChoiceTest : public ScreenTest {
 protected:
  MyLevelChoiceTest() {
    lib.clip("animated", UNLOCK_FRAMES);
    auto anim = lib.clip("lockAnim", 1);
    rt::test::TestLibrary::place(*anim, "animated", "padlock", 1, 1);
    rt::test::TestLibrary::place(*anim, "square", "art", 1, 1);
    auto card = lib.clip("card", 1, "game_engine.buttons::BaseButton");
    rt::test::TestLibrary::place(*card, "square", "art", 1, 1);
    // The choice has two looks: the card is there on frame 1 only, the lock animation on frame 2
    // only. Which child a test can reach depends on the frame the choice stands on.
    auto choice = lib.clip("myChoice", 2, "fclass::MyLevelChoice");
    rt::test::TestLibrary::place(*choice, "card", "card", 1, 1);
    rt::test::TestLibrary::place(*choice, "lockAnim", "lockAnimation", 2, 2);
    auto ls = lib.clip("myLs", 1, "fclass::MyLevelSelect");
    // Ids count from 1, while the pointer and level() count from 0: pointer 0 goes with the choice
    // of id 1.
    for (int id = 1; id <= 3; ++id)
      rt::test::TestLibrary::place(*ls, "myChoice", "level" + std::to_string(id), 1, 1).properties = {
          {"id", double(id)}};
    // An audible "Success": one second of a quiet tone.
    std::vector<float> frames(2 * 44100, 0.1f);
    success = game_engine::sound::SoundList::singleton().addSound(platform::SoundData::fromFrames(frames, "Success"),
                                                                  "Success", false, 0.8);
  }

  /// Shows a fresh level select answering with `pointer`, and ends the transition into it.
  std::shared_ptr<MyLevelSelect> visit(int pointer) {
    // The previous screen goes first, so each visit meets new choices and only the stored count
    // carries over. The pointer has to be set before the transition notice, because the level
    // select asks for it on the tick after that notice and settles its levels by the answer.
    nav->removeChildren();
    nav->pointer = pointer;
    auto ls = show<MyLevelSelect>("myLs");
    tick();
    // The three choices were placed on one spot. Moving them 150 apart lets the pointer be over
    // just one of them.
    for (int i = 0; i < 3; ++i) ls->getChildByName("level" + std::to_string(i + 1))->setX(150.0 * i);
    nav->notify(ev::GameEvent::TRANSITION, std::make_shared<ev::GameEventTransitionParameter>());
    tick();
    return ls;
  }

  // Index 0 is level 1. A wrong index or class throws here instead of giving a bad reference.
  static MyLevelChoice& level(MyLevelSelect& ls, int i) { return dynamic_cast<MyLevelChoice&>(*ls.levels().at(i)); }

  std::shared_ptr<game_engine::sound::SoundTrack> success;
};

TEST_F(MyLevelChoiceTest, AsksOnlyOnceTheTransitionHasEnded) {
  nav->pointer = 0;
  auto ls = show<MyLevelSelect>("myLs");
  tick(3);
  EXPECT_TRUE(nav->of(ev::GameEvent::UNIT_SELECT).empty());
  EXPECT_TRUE(ls->levels().empty());
  nav->notify(ev::GameEvent::TRANSITION, std::make_shared<ev::GameEventTransitionParameter>());
  // The notice by itself sends nothing. The request goes out on the following tick, and the list
  // of levels is filled by then too.
  EXPECT_TRUE(nav->of(ev::GameEvent::UNIT_SELECT).empty());
  tick();
  ASSERT_EQ(nav->of(ev::GameEvent::UNIT_SELECT).size(), 1u);
  EXPECT_EQ(ls->levels().size(), 3u);
}

TEST_F(MyLevelChoiceTest, ThreeVisitsUnlockOneLevelEachThenEveryVisitReplaysAll) {
  struct Visit {
    int pointer;
    std::vector<bool> activeAtOnce;
    std::vector<bool> unlocking;
    int countAfter;
    bool resetBefore;
  };
  // The count grows by one for each unlock that starts: 0 + 1 = 1, then 2, then 3. Pointer -1
  // stands for the finished game, where three unlocks start at once: 3 + 3 = 6. After the reset
  // the same visit gives 0 + 3 = 3.
  const Visit visits[] = {
      {0, {false, false, false}, {true, false, false}, 1, false},
      {1, {true, false, false}, {false, true, false}, 2, false},
      {2, {true, true, false}, {false, false, true}, 3, false},
      {-1, {false, false, false}, {true, true, true}, 6, false},  // game done: all replay
      {-1, {false, false, false}, {true, true, true}, 3, true},   // count reset to none by the end screen
  };
  int n = 0;
  for (const Visit& v : visits) {
    SCOPED_TRACE("visit " + std::to_string(++n));
    if (v.resetBefore) {
      ASSERT_TRUE(Globals::addObject(std::monostate{}, MyLevelChoice::COUNT_NAME, true));
    }
    // The tone lasts a second and could still be playing from the visit before, so it is stopped
    // to let isPlaying speak for this visit alone.
    success->stop();
    auto ls = visit(v.pointer);
    bool anyUnlock = false;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(level(*ls, i).active(), v.activeAtOnce[i]) << "level " << i + 1;
      EXPECT_EQ(level(*ls, i).unlockStarted(), v.unlocking[i]) << "level " << i + 1;
      anyUnlock = anyUnlock || v.unlocking[i];
    }
    EXPECT_EQ(MyLevelChoice::countForLevel(), v.countAfter);
    EXPECT_EQ(success->isPlaying, anyUnlock);
    // Every unlocking level opens when its animation reaches its last frame.
    tick(UNLOCK_FRAMES);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(level(*ls, i).active(), v.activeAtOnce[i] || v.unlocking[i]) << "level " << i + 1;
  }
}

TEST_F(MyLevelChoiceTest, SteppingBackFromTheStartOfLevelTwoShowsBothLevelsActiveAtOnce) {
  // With pointer 1 and a count of 1, as in the second visit above, level 2 would play its unlock.
  // A count of 2 says that this unlock has already been seen, so the level is open at once,
  // without sound, and the count stays at 2.
  ASSERT_TRUE(Globals::addObject(2.0, MyLevelChoice::COUNT_NAME, true));
  auto ls = visit(1);
  EXPECT_TRUE(level(*ls, 0).active());
  EXPECT_TRUE(level(*ls, 1).active());
  EXPECT_FALSE(level(*ls, 2).active());
  EXPECT_FALSE(level(*ls, 2).unlockStarted());
  EXPECT_FALSE(success->isPlaying);
  EXPECT_EQ(MyLevelChoice::countForLevel(), 2);
}

TEST_F(MyLevelChoiceTest, UnlockingLevelCannotBeChosenUntilTheLastFrame) {
  auto ls = visit(0);
  MyLevelChoice& first = level(*ls, 0);
  // The lock animation itself has a single frame. The ten frames belong to the padlock inside it,
  // so that is the clip to watch for the end of the unlock.
  auto* padlock = dynamic_cast<rt::MovieClip*>(first.lockAnimation()->getChildAt(0));
  ASSERT_NE(padlock, nullptr);
  EXPECT_TRUE(padlock->isPlaying());
  EXPECT_TRUE(first.lockAnimation()->isPlaying());
  // The unlock ends nine ticks after visit(): the eight here leave the choice locked, and the
  // single tick further down opens it.
  tick(UNLOCK_FRAMES - 2);
  EXPECT_FALSE(first.active());
  EXPECT_EQ(first.currentFrame(), MyLevelChoice::FRAME_LOCKED);
  // A second activation while it unlocks changes nothing, and counts nothing.
  first.activate([](int) {});
  EXPECT_EQ(MyLevelChoice::countForLevel(), 1);
  tick();
  EXPECT_TRUE(first.active());
  EXPECT_EQ(first.currentFrame(), MyLevelChoice::FRAME_ACTIVE);
  EXPECT_FALSE(padlock->isPlaying());  // the animation rests on its last look
  EXPECT_EQ(padlock->currentFrame(), UNLOCK_FRAMES);
  tick();
  click(*first.getChildByName("card"));
  auto sent = nav->of(ev::GameEvent::UNIT_SELECT);
  // The first request is the question the level select asked during visit(). The second comes from
  // the click and carries pointer 0 for level 1.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::dynamic_pointer_cast<ev::GameEventUnitSelectParameter>(sent[1].params)->pointer, 0);
}

TEST_F(MyLevelChoiceTest, CountReadsNumbersTextsAndNoneAsWholeNumbers) {
  struct Case {
    game_engine::global::GlobalValue stored;
    int count;
  };
  // Fractions are cut off, not rounded, so 2.9 gives 2. A text that is no number gives 0, and so
  // does an empty entry, which lets a new game start without a stored count.
  const Case cases[] = {{std::monostate{}, 0}, {2.0, 2}, {2.9, 2}, {std::string("3"), 3},
                        {std::string("x"), 0}, {true, 1}};
  for (const Case& c : cases) {
    Globals::addObject(c.stored, MyLevelChoice::COUNT_NAME, true);
    EXPECT_EQ(MyLevelChoice::countForLevel(), c.count);
  }
  MyLevelChoice::setCountForLevel(5);
  // The count is written back as a double; std::get would throw if another type had been stored.
  EXPECT_EQ(std::get<double>(Globals::getObject(MyLevelChoice::COUNT_NAME)), 5.0);
}

TEST_F(MyLevelChoiceTest, GlowsWhileThePointerIsOver) {
  runtime.pointerMove(1000, 700);  // away from every card
  auto ls = visit(-1);
  tick(UNLOCK_FRAMES);
  MyLevelChoice& second = level(*ls, 1);
  EXPECT_TRUE(second.cacheAsBitmap());
  // An empty filter list is read as a glow of zeros, so the checks after the fade work although
  // the filter has been dropped by then.
  auto glow = [&]() -> rt::GlowFilter {
    if (second.filters().empty()) return rt::GlowFilter{0, 0, 0, 0, 0};
    return std::get<rt::GlowFilter>(second.filters().at(0));
  };
  // The pointer moves in stage coordinates, so a point inside the choice has to be converted
  // first; this choice was shifted by 150.
  auto centre = second.localToGlobal({20, 20});
  runtime.pointerMove(centre.x, centre.y);
  tick();
  EXPECT_GT(glow().alpha, 0);
  EXPECT_LT(glow().alpha, 1);
  // The single tick above caught the glow halfway. With these three the fade has had four ticks,
  // more than the three it needs.
  tick(3);  // 0.1 s at 30 frames a second
  rt::GlowFilter over = glow();
  EXPECT_EQ(over.color, 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(over.alpha, 1);
  EXPECT_DOUBLE_EQ(over.blurX, 10);
  EXPECT_DOUBLE_EQ(over.blurY, 40);
  EXPECT_DOUBLE_EQ(over.strength, 3);
  EXPECT_TRUE(level(*ls, 0).filters().empty());  // only the choice under the pointer
  runtime.pointerMove(1000, 700);
  tick(4);
  rt::GlowFilter out = glow();
  EXPECT_DOUBLE_EQ(out.alpha, 0);
  EXPECT_DOUBLE_EQ(out.blurX, 0);
  EXPECT_DOUBLE_EQ(out.blurY, 0);
  EXPECT_DOUBLE_EQ(out.strength, 0);
  EXPECT_TRUE(second.filters().empty());  // a faded glow is dropped, not drawn at zero
}

TEST_F(MyLevelChoiceTest, OnlyAChoiceThatCanBeChosenGlows) {
  runtime.pointerMove(1000, 700);
  auto ls = visit(0);  // level 1 starts its unlock; levels 2 and 3 stay locked
  auto hover = [&](MyLevelChoice& c) {
    auto p = c.localToGlobal({20, 20});
    runtime.pointerMove(p.x, p.y);
    // Four ticks outlast the fade-in of three, so an empty filter list afterwards means that no
    // glow was started, not that it is still to come.
    tick(4);
  };
  MyLevelChoice& first = level(*ls, 0);
  MyLevelChoice& third = level(*ls, 2);
  hover(third);
  EXPECT_FALSE(third.active());
  EXPECT_TRUE(third.filters().empty());
  hover(first);  // still unlocking: it cannot be chosen yet
  ASSERT_TRUE(first.unlockStarted());
  // The two hovers took 2 * 4 = 8 ticks, one short of the nine after which the unlock ends. A
  // longer wait in hover() would open the level before this check.
  ASSERT_FALSE(first.active());
  EXPECT_TRUE(first.filters().empty());
  // The pointer rests on it while the unlock ends: it glows as soon as it can be chosen.
  tick(UNLOCK_FRAMES);
  ASSERT_TRUE(first.active());
  tick(4);
  ASSERT_FALSE(first.filters().empty());
  EXPECT_DOUBLE_EQ(std::get<rt::GlowFilter>(first.filters().at(0)).alpha, 1);
}

TEST_F(MyLevelChoiceTest, ChoiceWithoutUnlockAnimationIsAContentFault) {
  lib.clip("plainChoice", 2, "fclass::MyLevelChoice");
  // Showing the clip is still fine; the missing child is reported on the first tick, so only that
  // call belongs in the death test.
  show<MyLevelChoice>("plainChoice");
  EXPECT_EXIT(tick(), testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              HasSubstr(">>> Error [Type: Design] [Code: 100] Object of type \"fclass::MyLevelChoice\" expects a "
                        "child named \"lockAnimation\"."));
}

}  // namespace
}  // namespace screens_test
