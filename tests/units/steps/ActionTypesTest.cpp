// The click and animation types run in a real step unit, driven by pointer input.
#include <gtest/gtest.h>
#include "units/steps/StepFixture.h"
#include "units/steps/actions_brain/ActionBrain.h"
#include "units/steps/action_types/ActionType.h"

namespace steps_test {
namespace {

using units::steps::step_settings::StepMouse;
using units::steps::step_settings::StepSettings;

// Runs step units built from clips whose names carry the action: an id, an order number, a type
// and optional flags, as in a_1_animZoneB. Each test places clips in a body, calls makeUnit, ticks
// once to set the unit up, then clicks tools and zones or lets time pass. Steps, starts, ends and
// the finish arrive in one event log, and the tests check their order and the ticks between them.
// Actions with the same order number form a group, and the next group starts only when the one
// before it has ended.
class ActionTypesTest : public StepTest {
 protected:
  ActionTypesTest() {
    auto s = std::make_shared<StepSettings>();
    s->setActionManager(std::make_shared<LogManager>());
    s->overrideStepMouse(LogMouse::staticClass());
    nextSettings() = s;
  }
  /// Ticks until the log holds `entry`; the number of ticks, or -1 after `limit`.
  int ticksUntil(const std::string& entry, int limit = 100) {
    // The log is searched before each tick, so an entry that is already there gives 0 without
    // moving the clock. This includes entries left from earlier, so a repeated name matches its
    // first occurrence.
    for (int i = 0; i <= limit; ++i) {
      for (auto& e : eventLog())
        if (e == entry) return i;
      ticks(1);
    }
    return -1;
  }
};

TEST_F(ActionTypesTest, EachTypeFinishesOnItsTickAfterItsTrigger) {
  struct Case {
    const char* key;
    bool button, zone, clickClip;
    int ticksToFinish;
    size_t starts;  ///< the action manager hears the start of "clickNextB" twice
  } cases[] = {
      {"animZoneB", true, true, false, 25, 1},  {"clickAnimB", true, false, true, 25, 1},
      {"animB", true, false, false, 25, 1},     {"clickNextB", true, false, true, 0, 2},
      {"anim", false, false, true, 25, 1},      {"animZone", false, true, false, 24, 1},
      {"animNext", false, false, false, 25, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Without this, ticksUntil would find the end:a of the previous case and return 0.
    eventLog().clear();
    auto b = body(1);
    put(*b, "anim24", std::string("a_1_") + c.key, 1, 1, 100, 100);
    put(*b, "zoneClip", "zone_a", 1, 1, 300, 100);
    makeUnit(b, group({"t_a"}));
    ticks(1);
    // Tool, zone and clip are clicked in the order the types wait for them. A type with none of
    // the three, animNext, has already started in the set-up tick.
    if (c.button) click(*tool("t_a"));
    if (c.zone) click(*inBody("zone_a"));
    if (c.clickClip) click(*inBody(std::string("a_1_") + c.key));
    EXPECT_EQ(logOf("start:"), std::vector<std::string>(c.starts, "start:a")) << "the trigger starts the work";
    // With the 24-frame clip most types need 25 ticks. clickNextB gives 0 because its end is
    // logged by the time the clicks are done.
    EXPECT_EQ(ticksUntil("end:a"), c.ticksToFinish);
    // The group ends on the brain's next tick, the unit moves on at its next one.
    EXPECT_EQ(ticksUntil("finished"), 2);
    // The next case places its clips at the same coordinates, so this unit must not stay on the
    // stage under the pointer.
    runtime.stage().removeChild(unit.get());
  }
}

TEST_F(ActionTypesTest, EventOrderOfAToolActionThenAnAnimationGroup) {
  auto b = body(1);
  put(*b, "anim3", "dus1_1_animZoneB", 1, 1, 100, 100);
  put(*b, "zoneClip", "zone_dus1", 1, 1, 300, 100);
  put(*b, "anim3", "x_2_animNext", 1, 1, 100, 300);
  makeUnit(b, group({"pre_dus", "dus_dus1", "post_dus"}));
  ticks(1);
  EXPECT_EQ(eventLog(), (std::vector<std::string>{"step:0", "mouse:1:dus1:1:nothing"}));
  // The zone has no listener before the tool is picked.
  click(*inBody("zone_dus1"));
  EXPECT_EQ(eventLog().size(), 2u);
  // The pre_ tool shows until the tool is picked, and the post_ tool appears only when the action
  // ends.
  EXPECT_TRUE(tool("pre_dus")->visible());
  EXPECT_FALSE(tool("post_dus")->visible());
  click(*tool("dus_dus1"));
  EXPECT_FALSE(tool("pre_dus")->visible());
  EXPECT_FALSE(tool("dus_dus1")->mouseEnabled()) << "disarmed";
  EXPECT_FALSE(inBody("dus1_1_animZoneB")->visible());
  click(*inBody("zone_dus1"));
  EXPECT_TRUE(inBody("dus1_1_animZoneB")->visible());
  EXPECT_EQ(eventLog(), (std::vector<std::string>{"step:0", "mouse:1:dus1:1:nothing", "mouse:2:dus1:1", "start:dus1",
                                                  "mouse:3:dus1:1:hide"}));
  // A clip of three frames takes four ticks, just as the one of 24 frames takes 25 above.
  EXPECT_EQ(ticksUntil("end:dus1"), 4);
  EXPECT_TRUE(tool("post_dus")->visible());
  EXPECT_EQ(logOf("start:x"), std::vector<std::string>{}) << "the next group waits for the brain's tick";
  EXPECT_EQ(ticksUntil("start:x"), 1);
  EXPECT_EQ(ticksUntil("end:x"), 4);
  EXPECT_EQ(ticksUntil("finished"), 2);
  EXPECT_EQ(eventLog(), (std::vector<std::string>{"step:0", "mouse:1:dus1:1:nothing", "mouse:2:dus1:1", "start:dus1",
                                                  "mouse:3:dus1:1:hide", "mouse:4:dus1:1:nothing", "end:dus1",
                                                  "start:x", "end:x", "step:1", "finished"}));
}

TEST_F(ActionTypesTest, BlocksGroupByOrderNumberInFrameOrder) {
  auto b = body(1);
  put(*b, "anim3", "A_2_animNext", 1, 1);
  put(*b, "anim3", "B_1_animNext", 1, 1);
  put(*b, "anim3", "C_2_animNext", 1, 1);
  put(*b, "anim3", "D_3_animNext", 1, 1);
  makeUnit(b);
  ticks(1);
  std::vector<std::vector<std::string>> ids;
  for (auto& g : unit->brain()->groups()) {
    ids.emplace_back();
    for (auto& block : g) ids.back().push_back(block->mainAction->nameId);
  }
  // The clips are placed with order numbers 2, 1, 2, 3. The groups come out in ascending order,
  // and A stays ahead of C as placed.
  EXPECT_EQ(ids, (std::vector<std::vector<std::string>>{{"B"}, {"A", "C"}, {"D"}}));
  ticksUntil("finished");
  EXPECT_EQ(logOf("start:"), (std::vector<std::string>{"start:B", "start:A", "start:C", "start:D"}));
}

TEST_F(ActionTypesTest, WhileOneZoneAnimationPlaysTheOtherZonesOfTheGroupDoNotAnswer) {
  auto b = body(1);
  put(*b, "anim24", "a_1_animZone", 1, 1, 100, 100);
  put(*b, "zoneClip", "zone_a", 1, 1, 300, 100);
  put(*b, "anim24", "b_1_animZone", 1, 1, 100, 300);
  put(*b, "zoneClip", "zone_b", 1, 1, 300, 300);
  makeUnit(b);
  ticks(1);
  click(*inBody("zone_a"));
  // Five ticks leave the 24-frame animation of a still playing when the other zone is clicked.
  ticks(5);
  click(*inBody("zone_b"));
  EXPECT_EQ(logOf("start:"), std::vector<std::string>{"start:a"});
  click(*inBody("zone_a"));
  EXPECT_EQ(logOf("start:"), std::vector<std::string>{"start:a"}) << "a zone answers once";
  ticksUntil("end:a");
  // The click that was ignored did not use the zone up: once a has ended, zone_b answers.
  click(*inBody("zone_b"));
  EXPECT_EQ(logOf("start:"), (std::vector<std::string>{"start:a", "start:b"}));
}

TEST_F(ActionTypesTest, AZoneToolActionWithThreeZonesStartsOnAnyAndThenNoneReacts) {
  auto b = body(1);
  put(*b, "anim3", "a_1_animZoneB", 1, 1, 100, 100);
  // The zones start at x 200, 260 and 320, so the clicks at 220, 280 and 340 each fall 20 pixels
  // inside one of them.
  for (int i = 0; i < 3; ++i) put(*b, "zoneClip", "zone_a", 1, 1, 200 + 60 * i, 300);
  makeUnit(b, group({"t_a"}));
  ticks(1);
  click(*tool("t_a"));
  clickAt(340, 320);  // the third zone
  EXPECT_EQ(logOf("start:"), std::vector<std::string>{"start:a"});
  // All three zones share one name, so the loop walks the children instead of looking one up. The
  // two that were not clicked must be switched off too.
  for (auto& z : unit->body()->children())
    if (z->name() == "zone_a") {
      EXPECT_FALSE(static_cast<rt::MovieClip*>(z.get())->buttonMode());
    }
  // One spare zone is tried while the animation runs and the other after its end.
  clickAt(220, 320);
  ticksUntil("end:a");
  clickAt(280, 320);
  EXPECT_EQ(logOf("start:"), std::vector<std::string>{"start:a"});
}

// Three groups give three group ends. nextI hides a at each of them, while nextV2 skips the first
// and shows n at the second and third. Between them the test sets the visibility back by hand,
// since a flag acting again could not be seen otherwise.
TEST_F(ActionTypesTest, NextFlagsActAtTheirGroupEndAndAgainAtEveryLaterOne) {
  auto b = body(1);
  put(*b, "anim1", "a_1_animNext_nextI", 1, 1);
  put(*b, "anim1", "n_1_animNext_nextV2", 1, 1);
  put(*b, "anim1", "b_2_animNext", 1, 1);
  put(*b, "anim1", "c_3_animNext", 1, 1);
  makeUnit(b);
  ticks(1);
  auto* a = inBody("a_1_animNext_nextI");
  auto* n = inBody("n_1_animNext_nextV2");
  n->setVisible(false);
  EXPECT_TRUE(a->visible());
  ticksUntil("start:b");
  EXPECT_FALSE(a->visible()) << "hidden at the end of its own group";
  EXPECT_FALSE(n->visible()) << "count 2 waits one more group";
  a->setVisible(true);
  ticksUntil("start:c");
  EXPECT_FALSE(a->visible()) << "hidden again at the next group end";
  EXPECT_TRUE(n->visible());
  a->setVisible(true);
  n->setVisible(false);
  ticksUntil("finished");
  EXPECT_FALSE(a->visible()) << "a flag of the first group acts at the step's end too";
  EXPECT_TRUE(n->visible());
}

TEST_F(ActionTypesTest, VisibilityFlagsWinOverWhatTheTypeDoes) {
  auto b = body(1);
  put(*b, "anim3", "w_1_animNext", 1, 1);
  put(*b, "anim3", "s_2_animB_startV", 1, 1);
  put(*b, "anim3", "p_1_clickAnimB_preI", 1, 1, 100, 0);
  put(*b, "anim3", "q_1_animNext_postI", 1, 1);
  makeUnit(b, group({"t_s_p"}));
  ticks(1);
  EXPECT_TRUE(inBody("s_2_animB_startV")->visible()) << "startV over the type's hiding at the step's start";
  EXPECT_FALSE(inBody("p_1_clickAnimB_preI")->visible()) << "preI over the type's showing";
  // The action p is never clicked, so this group stays open. The flag on q therefore acts when q
  // itself finishes and does not wait for the group.
  ticksUntil("end:q");
  EXPECT_FALSE(inBody("q_1_animNext_postI")->visible()) << "postI in the finishing call";
}

TEST_F(ActionTypesTest, AButtonServingTwoActionsOfAGroupCallsBothInRegistrationOrder) {
  auto b = body(1);
  put(*b, "anim3", "a_1_animB", 1, 1);
  put(*b, "anim3", "b_1_animB", 1, 1);
  makeUnit(b, group({"t_a_b"}));
  ticks(1);
  click(*tool("t_a_b"));
  EXPECT_EQ(logOf("start:"), (std::vector<std::string>{"start:a", "start:b"}));
  // Four ticks for the two clips, which play side by side and not in turn, then two from the end
  // of the work to the end of the unit.
  EXPECT_EQ(ticksUntil("finished"), 4 + 2);
}

TEST_F(ActionTypesTest, NextAnimPlaysItsSoundAfterTheDelay) {
  auto track = sound("Bubbles");
  auto b = body(1);
  put(*b, "anim24", "s_1_animNext", 1, 1);
  // The name holds the sound, the delay in milliseconds and the id of the action it belongs to,
  // here s.
  put(*b, "plainClip", "sound_Bubbles_500_s", 1, 1);
  makeUnit(b);
  ticks(1);
  EXPECT_FALSE(track->isPlaying);
  // Half a second of the runtime's clock after the group started (the clock moves at the end of
  // the tick that started it).
  ticks(13);
  EXPECT_FALSE(track->isPlaying);
  ticks(1);
  EXPECT_TRUE(track->isPlaying);
}

TEST_F(ActionTypesTest, FramesWithoutActionsPassInTheSameCall) {
  auto b = body(3);
  put(*b, "anim1", "a_1_animNext", 1, 1);
  put(*b, "plainClip", "i_decor", 2, 2);
  put(*b, "anim1", "c_1_animNext", 3, 3);
  makeUnit(b);
  ticks(1);
  ticksUntil("end:a");
  ticksUntil("step:1");
  // The wait stops as soon as step:1 is logged, yet step:2 is there too: frame 2 holds only
  // decoration and was passed without a tick of its own. The current step is then 3, as it counts
  // frames from 1.
  EXPECT_EQ(logOf("step:"), (std::vector<std::string>{"step:0", "step:1", "step:2"}));
  EXPECT_EQ(unit->currentStep(), 3);
  ticksUntil("finished");
  EXPECT_EQ(logOf("step:"), (std::vector<std::string>{"step:0", "step:1", "step:2", "step:3"}));
}

TEST_F(ActionTypesTest, ABodyWithoutActionsFinishesDuringSetUp) {
  auto b = body(2);
  put(*b, "plainClip", "i_decor", 1, 2);
  makeUnit(b);
  ticks(1);
  // A single tick takes the unit through both frames to its finish, so finished can be logged
  // before a caller has done anything after the set-up.
  EXPECT_EQ(eventLog(), (std::vector<std::string>{"step:0", "step:1", "step:2", "finished"}));
}

TEST_F(ActionTypesTest, LeavingTheStageStopsActionsCursorAndDelayedCalls) {
  sound("Bubbles");
  auto m = lib.clip("cursorClip", 2);
  put(*m, "plainClip", "cursor_a", 2, 2);
  auto b = body(1);
  put(*b, "anim24", "a_1_animZone", 1, 1, 100, 100);
  put(*b, "zoneClip", "zone_a", 1, 1, 300, 100);
  put(*b, "anim24", "s_1_animNext", 1, 1);
  put(*b, "plainClip", "sound_Bubbles_500_s", 1, 1);
  makeUnit(b, nullptr, m);
  ticks(1);
  // The pointer is hidden by hand, so that the check below shows that leaving the stage brings it
  // back.
  runtime.hideMouse();
  ASSERT_TRUE(unit->cursor()->following());
  // The shared pointer keeps the zone alive after the unit is removed, so its listeners can still
  // be examined.
  auto zone = unit->body()->sharedChildAt(unit->body()->getChildIndex(inBody("zone_a")));
  runtime.stage().removeChild(unit.get());
  EXPECT_FALSE(unit->cursor()->following());
  EXPECT_TRUE(runtime.mouseVisible());
  EXPECT_EQ(runtime.tweens().activeCount(), 0u) << "the sound's delayed call is cancelled";
  EXPECT_FALSE(zone->hasEventListener(rt::MouseEvent::CLICK)) << "the zone's listener is gone";
  EXPECT_TRUE(unit->brain()->actionTypes().empty());
}

TEST_F(ActionTypesTest, EachStepEmptiesTheBrainsTableSoFinishedStepsAreReleased) {
  auto b = body(2);
  put(*b, "anim1", "a_1_animNext", 1, 1);
  // The long clip keeps the second step running, so the table can be examined while it holds
  // exactly that step's one action.
  put(*b, "anim24", "b_1_animNext", 2, 2);
  makeUnit(b);
  ticks(1);
  ASSERT_EQ(unit->brain()->actionTypes().count("a_1_animNext"), 1u);
  // A weak pointer is needed here: a shared one would itself keep the action alive and the
  // expired() check could not pass.
  std::weak_ptr<units::steps::action_types::ActionType> first = unit->brain()->actionTypes().at("a_1_animNext");
  ticksUntil("step:1");
  EXPECT_EQ(unit->currentStep(), 2);
  EXPECT_EQ(unit->brain()->actionTypes().count("a_1_animNext"), 0u);
  EXPECT_EQ(unit->brain()->actionTypes().size(), 1u);
  EXPECT_TRUE(first.expired()) << "nothing keeps the finished step's action";
}

}  // namespace
}  // namespace steps_test
