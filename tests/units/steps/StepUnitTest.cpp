// The step unit's set-up, its button group, invisible tool buttons, the done sound and
// animation, and the brain's trace.
#include <gtest/gtest.h>
#include "units/steps/StepFixture.h"
#include "units/steps/actions_brain/ActionBrain.h"

namespace steps_test {

/// A unit whose steps wait for startStepUnit.
class WaitingUnit : public LogStepUnit {
  // The flag is set in the constructor because the first tick of a unit on the stage would
  // otherwise already start its steps.
  RT_CLASS(WaitingUnit, LogStepUnit)
  WaitingUnit() { setStartStepImmediately(false); }
};

namespace {

using units::steps::step_settings::IButtonEffects;
using units::steps::step_settings::StepSettings;

// Writes to the same log as the unit's hooks, so a test can check the order of both. The id is the
// button's name id, "t" for "t_a", not the action's id.
class NoEffects : public IButtonEffects {
 public:
  void OnButtonClick(const std::string& id, game_engine::buttons::MovieButton*) override {
    eventLog().push_back("click:" + id);
  }
  void OnButtonMadeVisible(const std::string& id, game_engine::buttons::MovieButton*) override {
    eventLog().push_back("shown:" + id);
  }
};

class StepUnitTest : public StepTest {
 protected:
  // Makes the settings on the first call and returns the same object afterwards, so several calls
  // in a test add up. They have to come before makeUnit, as the unit takes over what is there when
  // it is made.
  std::shared_ptr<StepSettings> settings() {
    if (!nextSettings()) nextSettings() = std::make_shared<StepSettings>();
    return nextSettings();
  }
};

TEST_F(StepUnitTest, TheFirstChildWhoseNameHoldsBodyIsTheBody) {
  auto mine = body(1);
  put(*mine, "anim1", "m_1_animNext", 1, 1);
  auto other = body(1);
  put(*other, "anim1", "o_1_animNext", 1, 1);
  // The unit symbol is put together by hand because makeUnit takes only one body. The exact name
  // "body" is placed second, so the test shows that order decides and not the better match.
  auto u = lib.clip("twoBodies", 1, UNIT_CLASS);
  put(*u, mine->symbol, "mybody", 1, 1);
  put(*u, other->symbol, "body", 1, 1);
  unit = lib.make<units::steps::StepUnit>("twoBodies");
  runtime.stage().addChild(unit);
  ticks(1);
  EXPECT_EQ(unit->body()->name(), "mybody");
}

TEST_F(StepUnitTest, AWaitingUnitRestsUntilStartStepUnit) {
  auto b = body(2);
  put(*b, "anim1", "a_1_animNext", 1, 1);
  put(*b, "anim1", "b_1_animNext", 2, 2);
  makeUnit(b, group({"pre_t", "t_a", "decor"}), nullptr, "tests.steps::WaitingUnit");
  ticks(5);
  EXPECT_EQ(unit->currentStep(), 0);
  EXPECT_EQ(unit->body()->currentFrame(), 1);
  EXPECT_TRUE(eventLog().empty());
  // Hidden by hand so that its being visible afterwards can only come from startStepUnit.
  tool("decor")->setVisible(false);
  unit->startStepUnit();
  EXPECT_EQ(unit->currentStep(), 1);
  EXPECT_TRUE(tool("decor")->visible()) << "the group's other children are shown";
  // "step:0" is logged when the unit leaves its resting step 0, so a second entry would betray a
  // second start.
  unit->startStepUnit();
  EXPECT_EQ(logOf("step:"), std::vector<std::string>{"step:0"}) << "a second start does nothing";
}

TEST_F(StepUnitTest, ButtonGroupChildrenHiddenAndShownByName) {
  auto b = body(1);
  put(*b, "anim24", "a_1_animNext", 1, 1);
  makeUnit(b, group({"pre_t", "post_t", "t_a", "decor", "next_button"}));
  ticks(1);
  EXPECT_EQ(unit->toolButtons().size(), 1u);
  EXPECT_TRUE(tool("next_button")->mouseEnabled()) << "never wrapped";
  tool("pre_t")->setVisible(true);
  // A string spares the children whose names hold it, while a pointer, as used below, spares just
  // that object. With no argument nothing is spared except the buttons.
  unit->hideAllFromButtonGroup({std::string("pre")});
  EXPECT_TRUE(tool("pre_t")->visible());
  EXPECT_FALSE(tool("post_t")->visible());
  EXPECT_FALSE(tool("decor")->visible());
  EXPECT_TRUE(tool("t_a")->visible()) << "buttons are never touched";
  // The cast picks the pointer form of the argument, as the list takes strings as well.
  unit->showAllFromButtonGroup({static_cast<const rt::DisplayObject*>(tool("post_t"))});
  EXPECT_FALSE(tool("post_t")->visible()) << "the argument itself is spared";
  EXPECT_TRUE(tool("decor")->visible());
  unit->hideAllFromButtonGroup();
  EXPECT_FALSE(tool("pre_t")->visible());
}

TEST_F(StepUnitTest, InvisibleToolButtonsAppearForTheirGroupAndGoWhenClicked) {
  settings()->setInvButtonMode(true, false);
  auto b = body(1);
  // Action w in group 1 needs no tool and keeps group 2 waiting. That leaves a stretch in which
  // t_a must still be hidden although the step has begun.
  put(*b, "anim3", "w_1_animNext", 1, 1);
  put(*b, "anim3", "a_2_animB", 1, 1);
  makeUnit(b, group({"t_a", "u_none"}));
  ticks(1);
  EXPECT_FALSE(tool("t_a")->visible()) << "hidden at the step's start";
  EXPECT_FALSE(tool("u_none")->mouseEnabled()) << "a tool no action names takes no input";
  // The tick on which group 1 ends is not fixed here, so the loop waits for the button, for at
  // most 6 ticks.
  for (int i = 0; i < 6 && !tool("t_a")->visible(); ++i) ticks(1);
  EXPECT_TRUE(tool("t_a")->visible()) << "shown when its group starts";
  click(*tool("t_a"));
  EXPECT_FALSE(tool("t_a")->visible()) << "hidden once clicked, without a button-effects hook";
}

TEST_F(StepUnitTest, WithButtonEffectsAClickedToolStaysAndTheHookHearsIt) {
  settings()->setInvButtonMode(true, false);
  settings()->setButtonEffects(std::make_shared<NoEffects>());
  auto b = body(1);
  put(*b, "anim3", "a_1_animB", 1, 1);
  makeUnit(b, group({"t_a"}));
  ticks(1);
  EXPECT_TRUE(tool("t_a")->visible());
  click(*tool("t_a"));
  EXPECT_TRUE(tool("t_a")->visible());
  // The whole log is compared: the step begins, the tool of group 1 is shown at once, then the
  // click arrives. No tick follows the click, so the action has not finished yet.
  EXPECT_EQ(eventLog(), (std::vector<std::string>{"step:0", "shown:t", "click:t"}));
}

TEST_F(StepUnitTest, TheDoneAnimationPlaysOverAFinishedActionAndRestsHiddenOnFrame2) {
  settings()->setActionDoneAnim("i_done");  // the ignore tag: no action
  settings()->addDoneAnimException("skip");
  auto b = body(1);
  put(*b, "anim1", "a_1_animNext", 1, 1, 200, 100);
  put(*b, "anim24", "skip_2_animNext", 1, 1);
  put(*b, "anim3", "i_done", 1, 1);
  makeUnit(b);
  ticks(1);
  auto* done = inBody("i_done");
  // Hidden by hand so that only the end of action a can make it visible again.
  done->setVisible(false);
  ticks(2);  // a has finished
  EXPECT_TRUE(done->visible());
  // The animation is put at the middle of the 40 x 40 action clip at (200, 100): 200 + 20 = 220
  // and 100 + 20 = 120.
  EXPECT_DOUBLE_EQ(done->x(), 220) << "centred on the action clip";
  EXPECT_DOUBLE_EQ(done->y(), 120);
  ticks(4);
  EXPECT_FALSE(done->visible());
  EXPECT_EQ(done->currentFrame(), 2);
  EXPECT_FALSE(done->isPlaying());
  // Enough ticks for the excepted action to end as well. Had it played the animation, the clip
  // would have been placed over it and shown again.
  ticks(30);  // "skip" finishes without it
  EXPECT_EQ(logOf("finished").size(), 1u);
  EXPECT_FALSE(done->visible());
}

TEST_F(StepUnitTest, ADoneAnimationOfOneFrameStaysOnIt) {
  settings()->setActionDoneAnim("i_done");
  auto b = body(1);
  put(*b, "anim1", "a_1_animNext", 1, 1);
  put(*b, "anim1", "i_done", 1, 1);
  makeUnit(b);
  ticks(5);
  // The resting frame is normally 2, which this clip does not have, so it must stay on 1 and still
  // let the step finish.
  EXPECT_EQ(inBody("i_done")->currentFrame(), 1);
  EXPECT_FALSE(inBody("i_done")->visible());
  EXPECT_EQ(logOf("finished").size(), 1u);
}

TEST_F(StepUnitTest, TheDoneSoundPlaysUnlessTheActionIsExcepted) {
  auto ding = sound("Ding");
  settings()->setActionDoneSound("Ding");
  settings()->addDoneSoundException("quiet");
  auto b = body(1);
  put(*b, "anim1", "quiet_1_animNext", 1, 1);
  put(*b, "anim1", "loud_2_animNext", 1, 1);
  makeUnit(b);
  ticks(1);
  // Groups count from 0, so the loop ends as soon as "quiet" is done and group 1, holding "loud",
  // begins. Ticking further could let the sound of "loud" start before the check for silence.
  for (int i = 0; i < 10 && unit->brain()->currentGroup() == 0; ++i) ticks(1);
  EXPECT_EQ(unit->brain()->currentGroup(), 1u) << "the excepted action still finished";
  EXPECT_FALSE(ding->isPlaying);
  ticks(3);
  EXPECT_TRUE(ding->isPlaying);
}

TEST_F(StepUnitTest, ADoneSoundAlreadyPlayingIsNotStartedAgain) {
  // The sound lasts 5 seconds, or 150 ticks at 30 a second. The loops below use far fewer, so it
  // cannot end by itself and be started afresh with good reason.
  auto ding = sound("Ding", 5);
  settings()->setActionDoneSound("Ding");
  auto b = body(1);
  put(*b, "anim1", "a_1_animNext", 1, 1);
  put(*b, "anim1", "b_2_animNext", 1, 1);
  makeUnit(b);
  ticks(1);
  for (int i = 0; i < 10 && !ding->isPlaying; ++i) ticks(1);
  ASSERT_TRUE(ding->isPlaying) << "the first action's done sound";
  // Holding the channel keeps it alive, so a new channel could not turn up at the same address and
  // pass for the old one.
  std::shared_ptr<platform::Channel> first = ding->channel();
  for (int i = 0; i < 20 && logOf("finished").empty(); ++i) ticks(1);
  ASSERT_EQ(logOf("finished").size(), 1u) << "the second action has finished too";
  ticks(1);
  EXPECT_EQ(ding->channel(), first) << "the sound goes on in its channel, not started anew";
  EXPECT_GT(ding->position(), 100) << "from where it had got";
}

TEST_F(StepUnitTest, TheBrainTracesEveryBlockUnlessSwitchedOff) {
  // The block lists what belongs to the action: clips that name its id a, and the hint for "all".
  // The sound is listed by its sound name S alone, the others by their full clip names.
  auto b = body(1);
  put(*b, "anim3", "a_1_animZoneB", 1, 1);
  put(*b, "zoneClip", "zone_a", 1, 1);
  put(*b, "hintClip", "hint_all", 1, 1);
  put(*b, "plainClip", "sound_S_0_a", 1, 1);
  put(*b, "plainClip", "prop_a", 1, 1);
  makeUnit(b, group({"t_a"}));
  ticks(1);
  const std::string item = " \u263A ";
  EXPECT_EQ(traces, (std::vector<std::string>{"----------", "Nr: 1", "Name: ", item + "a_1_animZoneB",
                                              "Button:", item + "t_a", "Sound:", item + "S", "Zones:", item + "zone_a",
                                              "Hints:", item + "hint_all", "Props:", item + "prop_a", "----------"}));
  // The first unit leaves the stage before the traces are cleared, or it could go on writing into
  // the list checked for the second.
  runtime.stage().removeChild(unit.get());
  traces.clear();
  settings()->disableActionTraces();
  auto quiet = body(1);
  put(*quiet, "anim1", "q_1_animNext", 1, 1);
  makeUnit(quiet);
  ticks(5);
  for (auto& t : traces) {
    EXPECT_EQ(t.find("Nr: "), std::string::npos);
    EXPECT_NE(t, "All Actions Done");
  }
}

}  // namespace
}  // namespace steps_test

// Registers the class under the name that the waiting test passes to makeUnit as text, so the two
// strings have to stay the same.
RT_DEFINE_CLASS(steps_test::WaitingUnit, "tests.steps::WaitingUnit")
