#include <gtest/gtest.h>
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/timing/FrameTimer.h"

namespace {

using enginetest::Probe;
using game_engine::timing::FrameTimer;
using Log = std::vector<std::string>;

/// A stage at a frame rate, a root entity on it, an entity under the root and its timer.
struct TimerRig {
  explicit TimerRig(double fps, bool entityRoot = true) : runtime(800, 600, fps) {
    root = entityRoot ? std::static_pointer_cast<rt::MovieClip>(std::make_shared<Probe>())
                      : std::make_shared<rt::MovieClip>();
    runtime.stage().addChild(root);
    e = std::make_shared<Probe>();
    root->addChild(e);
    timer = std::make_unique<FrameTimer>(*e);
  }
  /// A call that notes its tag and the tick it ran at.
  std::function<void()> note(const std::string& tag) {
    return [this, tag] { log.push_back(tag + "@" + std::to_string(runtime.tickCount())); };
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) runtime.tick();
  }
  rt::Runtime runtime;
  std::shared_ptr<rt::MovieClip> root;
  std::shared_ptr<Probe> e;
  std::unique_ptr<FrameTimer> timer;
  Log log;
};

TEST(FrameTimer, SecondsBecomeWholeUnitsAndFrameRatesWholeFramesPerUnit) {
  for (auto [s, u] : std::vector<std::pair<double, unsigned>>{{1, 10}, {0.05, 0}, {0.3, 2}, {2.5, 25}, {-1, 0}})
    EXPECT_EQ(FrameTimer::toUnits(s), u) << s;
  for (auto [fps, unit] : std::vector<std::pair<double, unsigned>>{{30, 3}, {24, 2}, {25, 2}, {10, 1}, {9, 0}}) {
    TimerRig rig(fps);
    EXPECT_EQ(rig.timer->frameUnit(), unit) << fps;
    EXPECT_EQ(rig.timer->frameRate(), static_cast<unsigned>(fps));
  }
}

TEST(FrameTimer, ADelayFiresAtTheBoundaryAfterItsUnitsFromTheNextOne) {
  struct Case {
    int ticksBefore;
    double seconds;
    uint64_t firesAt;
  };
  for (auto c : std::vector<Case>{{0, 1, 33}, {2, 1, 33}, {3, 1, 36}, {0, 0.05, 3}, {4, 0.05, 6}, {0, 0.3, 9}}) {
    TimerRig rig(30);
    rig.timer->unFreeze();  // count from the start, as a timer already in use does
    rig.ticks(c.ticksBefore);
    rig.timer->delayedCall(rig.note("d"), c.seconds);
    rig.ticks(60);
    EXPECT_EQ(rig.log, (Log{"d@" + std::to_string(c.firesAt)})) << c.ticksBefore << " " << c.seconds;
    EXPECT_EQ(rig.timer->pending(), 0u);
  }
}

TEST(FrameTimer, DelaysDueTogetherFireInRegistrationOrder) {
  TimerRig rig(30);
  rig.timer->delayedCall(rig.note("a"), 0.2);
  rig.timer->delayedCall(rig.note("b"), 0.25);
  rig.ticks(12);
  EXPECT_EQ(rig.log, (Log{"a@9", "b@9"}));
}

TEST(FrameTimer, PeriodicCallsWithAndWithoutTheFirstBoundaryAndADuration) {
  struct Case {
    bool nextTime;
    double duration;
    Log calls;
  };
  std::vector<Case> cases = {
      {true, 0.8, {"p@9", "p@15", "p@21", "p@27"}},          // 8 units: the call due at the end still runs
      {false, 0.8, {"p@3", "p@9", "p@15", "p@21", "p@27"}},  // also at the first boundary
      {true, 0.6, {"p@9", "p@15"}},                          // 0.6 s is 5 units: gone before the third call
  };
  for (auto& c : cases) {
    TimerRig rig(30);
    rig.timer->periodicCall(rig.note("p"), 0.2, c.nextTime, c.duration);
    rig.ticks(60);
    EXPECT_EQ(rig.log, c.calls) << c.nextTime << " " << c.duration;
    EXPECT_EQ(rig.timer->pending(), 0u);
  }
  TimerRig endless(30);
  endless.timer->periodicCall(endless.note("p"), 0.1);
  endless.ticks(30);
  EXPECT_EQ(endless.log.size(), 9u);  // units 2..10, every unit, no end
}

TEST(FrameTimer, ZeroUnitPeriodsAndSlowFrameRatesNeverFire) {
  TimerRig rig(30);
  rig.timer->periodicCall(rig.note("p"), 0.05, false);
  rig.ticks(30);
  EXPECT_TRUE(rig.log.empty());
  TimerRig slow(9);
  slow.timer->delayedCall(slow.note("d"), 0);
  slow.timer->periodicCall(slow.note("p"), 0.1, false);
  slow.ticks(100);
  EXPECT_TRUE(slow.log.empty());
  EXPECT_EQ(slow.timer->unitCount(), 0u);
}

TEST(FrameTimer, FreezeHoldsCallsAndUnfreezeResumesWhereCountingStopped) {
  TimerRig rig(30);
  rig.timer->delayedCall(rig.note("d"), 1);  // due at tick 33 when never frozen
  rig.ticks(10);
  rig.timer->freeze();
  rig.ticks(20);
  EXPECT_EQ(rig.timer->frameCount(), 10u);
  rig.timer->unFreeze();
  rig.ticks(40);
  EXPECT_EQ(rig.log, (Log{"d@53"}));
}

TEST(FrameTimer, ClearKeepsTheCountsAndANewCallStartsFromThem) {
  TimerRig rig(30);
  rig.timer->delayedCall(rig.note("gone"), 0.5);
  rig.ticks(10);  // frame count 10, unit count 3
  rig.timer->clear();
  EXPECT_FALSE(rig.timer->active());
  rig.ticks(5);  // not counted
  rig.timer->delayedCall(rig.note("d"), 0.1);
  rig.ticks(20);
  EXPECT_EQ(rig.log, (Log{"d@20"}));  // boundaries at counted frames 12 and 15
}

TEST(FrameTimer, TheFrameCountWrapsAtTheFrameRateKeepingTheSpacing) {
  TimerRig rig(25);  // 2 frames a unit; 25 is odd, so the second's last frame carries over
  rig.timer->unFreeze();
  rig.ticks(25);
  EXPECT_EQ(rig.timer->frameCount(), 1u);
  EXPECT_EQ(rig.timer->unitCount(), 12u);
  rig.ticks(1);
  EXPECT_EQ(rig.timer->unitCount(), 13u);
}

TEST(FrameTimer, UnderAnEntityRootTheTimerLastsWhileTheRootIsOnTheStage) {
  TimerRig rig(30);
  rig.timer->unFreeze();
  rig.ticks(3);
  rig.root->removeChild(rig.e.get());  // the entity leaves; its own register empties
  rig.ticks(3);
  EXPECT_EQ(rig.timer->unitCount(), 2u);
  rig.runtime.stage().removeChild(rig.root.get());  // the root leaves: its register empties
  rig.ticks(6);
  EXPECT_EQ(rig.timer->unitCount(), 2u);

  TimerRig plain(30, false);  // the root is not an entity: the entity's own register holds the step
  plain.timer->unFreeze();
  plain.ticks(3);
  plain.root->removeChild(plain.e.get());
  plain.ticks(6);
  EXPECT_EQ(plain.timer->unitCount(), 1u);
}

TEST(FrameTimer, ACallMayEndTheTimerItself) {
  TimerRig rig(30);
  rig.timer->delayedCall([&] { rig.timer.reset(); }, 0.1);
  rig.timer->delayedCall(rig.note("never"), 0.1);
  rig.ticks(12);
  EXPECT_EQ(rig.timer, nullptr);
  EXPECT_TRUE(rig.log.empty());
}

}  // namespace
