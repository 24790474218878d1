// The game's treatment unit, its tool sounds and its cursor.
#include <gtest/gtest.h>
#include "game/fclass/MyStepMouse.h"
#include "game/fclass/MyStepUnit.h"
#include "game_engine/events/GameEvent.h"
#include "units/steps/StepFixture.h"

namespace steps_test {
namespace {

using fclass::MyActionManajer;
using fclass::MyStepMouse;
using units::steps::step_settings::SettingsHandler;
using units::steps::step_settings::StepMouse;
using units::steps::step_settings::StepSettings;

// Runs the treatment unit under a holder clip that counts the UNIT_DONE events reaching it.
class MyStepUnitTest : public StepTest {
 protected:
  MyStepUnitTest() {
    holder = lib.make<rt::MovieClip>("plainClip");
    runtime.stage().addChild(holder);
    holder->addEventListener(game_engine::events::GameEvent::UNIT_DONE,
                             rt::Listener::bound(holder.get(), [this](rt::Event&) { ++done; }));
  }
  /// A treatment of `steps` frames, each one short animation, under the holder.
  void build(int steps) {
    auto b = body(steps);
    // Step f has its animation on frame f only. For build(2) the names are "s1_1_animNext" and
    // "s2_1_animNext".
    for (int f = 1; f <= steps; ++f) put(*b, "anim1", "s" + std::to_string(f) + "_1_animNext", f, f);
    makeUnit(b, nullptr, nullptr, "fclass::MyStepUnit");
    // makeUnit() leaves the unit on the stage. It is moved under the holder, where the listener
    // counts its end and where a test can take it away again.
    runtime.stage().removeChild(unit.get());
    holder->addChild(unit);
  }
  std::shared_ptr<rt::MovieClip> holder;
  int done = 0;
};

TEST_F(MyStepUnitTest, ChimesAfterEveryStepButTheFirstAndMovesOnThreeSecondsAfterTheLast) {
  auto cling = sound("Cling", 10);
  build(5);
  std::vector<bool> chimed;
  // The limit of 40 ticks turns a unit that is stuck on a step into a failed check instead of an
  // endless loop.
  for (int i = 0; i < 40 && unit->currentStep() <= 5; ++i) {
    int before = unit->currentStep();
    ticks(1);
    // The change from 0 to 1 is only the start and is skipped. Changes 1 to 2 up to 5 to 6 are
    // recorded, which makes five entries: the end of step 1 is silent and the ends of steps 2 to 5
    // chime. Stopping the sound after each reading keeps one chime from being counted for the next
    // step.
    if (unit->currentStep() != before && before > 0) {
      chimed.push_back(cling->isPlaying);
      cling->stop();
    }
  }
  EXPECT_EQ(chimed, (std::vector<bool>{false, true, true, true, true}));
  EXPECT_TRUE(static_cast<fclass::MyStepUnit*>(unit.get())->movingOn());
  // Three seconds at 30 frames a second are 90 ticks. Nothing may arrive after 80, and the single
  // event must be there after 95.
  ticks(80);
  EXPECT_EQ(done, 0);
  ticks(15);
  EXPECT_EQ(done, 1);
}

TEST_F(MyStepUnitTest, LeavingTheStageCancelsTheMoveOn) {
  build(1);
  ticks(10);
  // The move on has to be pending before the unit is removed; otherwise the missing event at the
  // end would prove nothing.
  ASSERT_TRUE(static_cast<fclass::MyStepUnit*>(unit->self<fclass::MyStepUnit>().get())->movingOn());
  holder->removeChild(unit.get());
  // This is well beyond the 95 ticks after which a unit left on the stage has reported its end.
  ticks(120);
  EXPECT_EQ(done, 0);
}

TEST_F(MyStepUnitTest, TheUnitsSettings) {
  build(1);
  ticks(1);
  // The settings are read from the one shared handler, not from the unit, and only after a tick
  // has run.
  auto& h = SettingsHandler::singleton();
  EXPECT_TRUE(h.userDefinedMouse());
  EXPECT_TRUE(h.invButtonMode());
  EXPECT_TRUE(h.invButtVisibility());
  EXPECT_TRUE(h.hasButtonEffects());
  EXPECT_EQ(unit->cursor()->classInfo().qualifiedName(), "fclass::MyStepMouse");
  EXPECT_EQ(unit->game_zone, std::optional<std::string>("haircial"));
}

TEST_F(MyStepUnitTest, ToolSoundsFollowTheFirstMatchingWord) {
  // The last two cases mark the limits of the word search: "dusbrush2" holds both "dus" and
  // "brush" and gets the shower alone, and "towel1" matches no word and stays silent.
  auto shower = sound("shower"), cream = sound("cream"), scissors = sound("Foarfece");
  struct Case {
    const char* id;
    bool shower, cream, scissors;
  } cases[] = {
      {"dus1", true, false, false},      {"stersb2", true, false, false},   {"stersgreen1", true, false, false},
      {"sampon1", false, true, false},   {"bule1", false, true, false},     {"brush3", false, true, false},
      {"foarfeca1", false, false, true}, {"dusbrush2", true, false, false}, {"towel1", false, false, false}};
  MyActionManajer m;
  for (auto& c : cases) {
    // The id alone picks these sounds, so no clip is passed. The clock in the next test needs one,
    // as it follows the frames of the action.
    m.onActionStarted(nullptr, c.id);
    EXPECT_EQ(shower->isPlaying, c.shower) << c.id;
    EXPECT_EQ(cream->isPlaying, c.cream) << c.id;
    EXPECT_EQ(scissors->isPlaying, c.scissors) << c.id;
    m.onActionEnded(nullptr, c.id);
    EXPECT_FALSE(shower->isPlaying || cream->isPlaying || scissors->isPlaying) << c.id;
  }
}

TEST_F(MyStepUnitTest, TheClockOfABigBackActionPlaysBetweenItsFrames22And95) {
  auto clock = sound("Clocksound", 10);
  // A hundred frames, so that both the start at 22 and the stop at 95 can be reached.
  lib.clip("long", 100);
  auto a = lib.make<rt::MovieClip>("long");
  MyActionManajer m;
  m.onActionStarted(a.get(), "bigback1");
  // The action has started, but the clock waits for the clip: frame 21 is the last silent one
  // before it.
  a->gotoAndStop(21);
  EXPECT_FALSE(clock->isPlaying);
  a->gotoAndStop(22);
  EXPECT_TRUE(clock->isPlaying);
  m.onActionEnded(a.get(), "bigback1");
  EXPECT_TRUE(clock->isPlaying) << "the end of an action leaves the clock alone";
  a->gotoAndStop(95);
  EXPECT_FALSE(clock->isPlaying);
}

/// The game's cursor on a clip: frame 1 "cursor_bule1", frame 2 "cursor_dus1", frame 3 "cursor_perie1".
class MyStepMouseTest : public StepTest {
 protected:
  MyStepMouseTest() {
    auto m = lib.clip("gameCursor", 3);
    put(*m, "plainClip", "cursor_bule1", 1, 1);
    put(*m, "plainClip", "cursor_dus1", 2, 2);
    put(*m, "plainClip", "cursor_perie1", 3, 3);
    holder = lib.make<rt::MovieClip>("plainClip");
    auto clip = lib.make<rt::MovieClip>("gameCursor");
    clip->setName("mouse");
    holder->addChild(clip);
    auto s = std::make_shared<StepSettings>();
    s->setUserDefinedMouse(true);
    SettingsHandler::singleton().setSettings(s);
    cursor.initializeMouse("mouse", holder.get());
  }
  rt::MovieClip& clip() { return *cursor.cursorClip(); }
  std::shared_ptr<rt::MovieClip> holder;
  // Declared after the holder and so destroyed before it, while the clip it was handed through a
  // plain pointer still exists.
  MyStepMouse cursor;
};

TEST_F(MyStepMouseTest, FirstUsesChangeLaterUsesShowAndTreatmentsHide) {
  cursor.updateMouse(StepMouse::PRE_ACTION, "dus1", 1, false, false);
  EXPECT_EQ(clip().currentFrame(), 2);
  EXPECT_TRUE(clip().visible());
  cursor.updateMouse(StepMouse::ON_ACTION, "dus1", 1, true, false);
  EXPECT_FALSE(clip().visible());
  // "perie2" is a later use: it makes the hidden cursor visible again but leaves it on frame 2,
  // which "dus1" chose, although the clip for "perie1" is on frame 3. Only "perie1" itself moves
  // it there.
  cursor.updateMouse(StepMouse::PRE_ACTION, "perie2", 2, false, false);
  EXPECT_EQ(clip().currentFrame(), 2) << "a later use shows the cursor as it is";
  EXPECT_TRUE(clip().visible());
  cursor.updateMouse(StepMouse::PRE_ACTION, "perie1", 3, false, false);
  EXPECT_EQ(clip().currentFrame(), 3);
  // A treatment with a tool word, such as "dus1" above, hides the cursor during ON_ACTION.
  // "towel1" has none, so the cursor stays visible.
  cursor.updateMouse(StepMouse::ON_ACTION, "towel1", 3, false, true);
  EXPECT_TRUE(clip().visible()) << "an id without a tool word follows the plain rules";
  EXPECT_TRUE(cursor.registeredIds().count("towel1"));
}

TEST_F(MyStepMouseTest, Bule1ChangesTheCursorAtItsGroupStart) {
  // This moves the clip to frame 2 first. Without it, frame 1 at the end could simply be the frame
  // the clip started on.
  cursor.updateMouse(StepMouse::PRE_ACTION, "dus1", 1, false, false);
  cursor.updateMouse(StepMouse::PRE_ACTION, "bule1", 2, false, true);
  EXPECT_EQ(clip().currentFrame(), 1);
  EXPECT_TRUE(clip().visible());
}

TEST_F(MyStepMouseTest, TwoFirstUsesInOneGroupChangeTheCursorOnce) {
  cursor.updateMouse(StepMouse::PRE_ACTION, "dus1", 1, false, false);
  cursor.updateMouse(StepMouse::ON_ACTION, "dus1", 1, true, false);
  // Both first uses carry group 1, so the second neither turns the cursor to frame 3 nor shows it
  // again after the treatment hid it. In the first cursor test "perie1" came in a new group and
  // did change it.
  cursor.updateMouse(StepMouse::PRE_ACTION, "perie1", 1, false, false);
  EXPECT_EQ(clip().currentFrame(), 2);
  EXPECT_FALSE(clip().visible());
}

TEST_F(StepTest, ALaterUseAfterAChangeToTheEmptyFrameKeepsThePointer) {
  // The treatment's cursor: frame 1 empty (the system pointer), frame 2 the wand. A stroke
  // without a tool ("brush1", not listed) changes the cursor to frame 1; a later use of the wand
  // ("glitz2") then shows the cursor as it is: nothing would show under the pointer.
  auto m = lib.clip("wandCursor", 2);
  // One child name can list several ids, so "glitz1" and "glitz2" both belong to frame 2.
  put(*m, "plainClip", "cursor_glitz1_glitz2", 2, 2);
  auto holder = lib.make<rt::MovieClip>("plainClip");
  auto clip = lib.make<rt::MovieClip>("wandCursor");
  clip->setName("mouse");
  holder->addChild(clip);
  runtime.stage().addChild(holder);
  auto s = std::make_shared<StepSettings>();
  s->setUserDefinedMouse(true);
  SettingsHandler::singleton().setSettings(s);
  MyStepMouse cursor;
  cursor.initializeMouse("mouse", holder.get());
  cursor.updateMouse(StepMouse::PRE_ACTION, "brush1", 1, false, false);
  ASSERT_EQ(clip->currentFrame(), 1);
  // The calls after nextStep() use group 1 again, yet "glitz1" below still changes the cursor.
  // Within a single step a second first use of the same group would not.
  cursor.nextStep();
  cursor.updateMouse(StepMouse::PRE_ACTION, "glitz2", 1, false, false);
  EXPECT_EQ(clip->currentFrame(), 1);
  // The clip and the system pointer trade places: when one is hidden the other is visible, so the
  // player is not left without a pointer.
  EXPECT_FALSE(clip->visible());
  EXPECT_TRUE(runtime.mouseVisible()) << "the system pointer stays";
  cursor.nextStep();
  cursor.updateMouse(StepMouse::PRE_ACTION, "glitz1", 1, false, false);
  EXPECT_EQ(clip->currentFrame(), 2) << "the first use shows the wand";
  EXPECT_TRUE(clip->visible());
  EXPECT_FALSE(runtime.mouseVisible());
}

}  // namespace
}  // namespace steps_test
