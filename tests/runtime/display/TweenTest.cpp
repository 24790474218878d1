/*
 * Runs tweens and delayed calls by stepping a runtime made for 10 ticks per second, so that
 * durations in seconds become known tick counts. Work started through runtime.tweens() belongs to
 * an owner and ends with it, even when the tween moves another object. Callbacks count their
 * calls, and ticks past the expected end show that nothing fires twice or too late. The easing
 * curves are sampled on their own, without a runtime.
 */
#include <gtest/gtest.h>
#include "runtime/display/Runtime.h"
#include "runtime/display/Sprite.h"

namespace {

class Tweens : public ::testing::Test {
 protected:
  rt::Runtime runtime{800, 600, 10};
  rt::Object owner;  ///< lives as long as the test
  void ticks(int n) {
    for (int i = 0; i < n; ++i) runtime.tick();
  }
};

TEST_F(Tweens, SecondsTweenReachesItsTargetAndCompletesOnce) {
  auto s = std::make_shared<rt::Sprite>();
  int done = 0;
  rt::TweenOptions o;
  o.duration = 1;
  o.ease = rt::ease::linear;
  o.onComplete = [&] { ++done; };
  // One second is 10 ticks, so the linear tween stands at 50 after 5 of them.
  runtime.tweens().to(*s, *s, {{"x", 100}, {"alpha", 0}}, o);
  ticks(5);
  EXPECT_NEAR(s->x(), 50, 1e-9);
  ticks(5);
  EXPECT_DOUBLE_EQ(s->x(), 100);
  EXPECT_DOUBLE_EQ(s->alpha(), 0);
  ticks(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(runtime.tweens().activeCount(), 0u);
}

TEST_F(Tweens, NewTweenOfSamePropertyReplacesTheOld) {
  auto s = std::make_shared<rt::Sprite>();
  int oldDone = 0, newDone = 0;
  rt::TweenOptions a;
  a.duration = 10;
  a.useFrames = true;
  a.onComplete = [&] { ++oldDone; };
  auto first = runtime.tweens().to(*s, *s, {{"x", 100}, {"y", 100}}, a);
  ticks(2);
  rt::TweenOptions b;
  b.duration = 2;
  b.useFrames = true;
  b.onComplete = [&] { ++newDone; };
  // Takes over x alone; the first tween goes on with y and still completes.
  runtime.tweens().to(*s, *s, {{"x", -10}}, b);
  ticks(2);
  EXPECT_DOUBLE_EQ(s->x(), -10);
  EXPECT_TRUE(first.active());  // still moves y
  // The first tween has now had 14 ticks for its 10 frames, so it is over, and x shows that it no
  // longer wrote there.
  ticks(10);
  EXPECT_DOUBLE_EQ(s->x(), -10);
  EXPECT_DOUBLE_EQ(s->y(), 100);
  EXPECT_EQ(newDone, 1);
  EXPECT_EQ(oldDone, 1);

  rt::TweenOptions c;
  // Seconds this time: 5 s are 50 ticks, so the 60 below would reach the completion if this tween
  // still ran.
  c.duration = 5;
  c.onComplete = [&] { ++oldDone; };
  runtime.tweens().to(*s, *s, {{"alpha", 0}}, c);
  runtime.tweens().to(*s, *s, {{"alpha", 1}}, b);  // takes its only property: the first ends silently
  ticks(60);
  EXPECT_EQ(oldDone, 1);
}

TEST_F(Tweens, DelayedCallsKillAndOwnerDeath) {
  int calls = 0;
  runtime.tweens().delayedCall(
      owner, 3, [&] { ++calls; }, true);
  // 0.25 s are 2.5 ticks, so the call falls due on the third tick, together with the one counted
  // in ticks.
  auto h = runtime.tweens().delayedCall(owner, 0.25, [&] { calls += 10; });
  ticks(2);
  EXPECT_EQ(calls, 0);
  ticks(1);
  EXPECT_EQ(calls, 11);  // 3 ticks, and 0.25 s at 10 ticks per second
  auto s = std::make_shared<rt::Sprite>();
  runtime.tweens().delayedCall(
      *s, 1, [&] { calls += 100; }, true);
  rt::TweenOptions o;
  o.duration = 1;
  runtime.tweens().to(*s, *s, {{"x", 5}}, o);
  s.reset();  // gone: its tweens and calls end without touching it
  ticks(20);
  EXPECT_EQ(calls, 11);
  auto k = runtime.tweens().delayedCall(
      owner, 1, [&] { calls += 1000; }, true);
  k.kill();
  ticks(2);
  EXPECT_EQ(calls, 11);
  EXPECT_FALSE(k.active());
}

// The owner's end drops a tween even while its target lives on, and an owner that ends inside
// an update gets neither further updates nor its completion.
TEST_F(Tweens, OwnerDeathEndsTweensOfOtherTargets) {
  auto target = std::make_shared<rt::Sprite>();
  int updates = 0, completions = 0;
  struct Case {
    const char* kind;
    int killAtUpdate;  ///< the owner is destroyed inside this update (0: before the first tick)
  };
  for (const Case c : {Case{"to", 0}, Case{"to", 2}, Case{"from", 2}, Case{"value", 0}, Case{"value", 2}}) {
    SCOPED_TRACE(std::string(c.kind) + " killed at update " + std::to_string(c.killAtUpdate));
    // The target is shared by all cases, so its x has to be put back before each.
    target->setX(0);
    updates = completions = 0;
    auto holder = std::make_shared<rt::Sprite>();
    rt::TweenOptions o;
    o.duration = 5;
    o.useFrames = true;
    o.ease = rt::ease::linear;
    o.onUpdate = [&] {
      // Drops the owner from within its own tween's callback, so the update in progress has to
      // cope with the owner vanishing.
      if (++updates == c.killAtUpdate) holder.reset();
    };
    o.onComplete = [&] { ++completions; };
    const std::string kind = c.kind;
    if (kind == "to")
      runtime.tweens().to(*holder, *target, {{"x", 50}}, o);
    else if (kind == "from")
      runtime.tweens().from(*holder, *target, {{"x", 50}}, o);
    else
      runtime.tweens().value(
          *holder, 0, 50, [&](double v) { target->setX(v); }, o);
    if (c.killAtUpdate == 0) holder.reset();
    // The -1 is never compared: x is checked against this value only when the owner ended before
    // the first tick.
    const double xAtDeath = c.killAtUpdate == 0 ? target->x() : -1;
    ticks(10);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, c.killAtUpdate);
    if (c.killAtUpdate == 0) {
      EXPECT_DOUBLE_EQ(target->x(), xAtDeath);
    }
    // A "from" tween runs from 50 back to the x the target had, 0; the other kinds run towards 50.
    EXPECT_NE(target->x(), kind == "from" ? 0.0 : 50.0);  // never reached its end
    EXPECT_EQ(runtime.tweens().activeCount(), 0u);
  }
}

TEST(Easing, CurvesStartAtZeroAndEndAtOne) {
  for (const char* n : {"linear", "quadIn", "quadOut", "quadInOut", "cubicInOut", "sineInOut", "expoOut", "circIn",
                        "backOut", "elasticOut", "bounceOut", "bounceInOut", "quintInOut"}) {
    rt::Ease e = rt::ease::byName(n);
    ASSERT_NE(e, nullptr) << n;
    // The tolerance leaves room for curves that only come close to their end: the usual expoOut, 1
    // - 2^(-10t), gives about 0.99902 at 1.
    EXPECT_NEAR(e(0), 0, 1e-3) << n;
    EXPECT_NEAR(e(1), 1, 1e-3) << n;
  }
  EXPECT_EQ(rt::ease::byName("wobble"), nullptr);
  // 1 - (1 - 0.5)^2 = 0.75.
  EXPECT_NEAR(rt::ease::quadOut(0.5), 0.75, 1e-12);
}

}  // namespace
