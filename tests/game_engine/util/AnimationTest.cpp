/*
 * Checks that an animation plays, stops and resets together with the clips inside it, restores its
 * visibility after playing, stops by itself after a set time, and hears announcements from the
 * clips below it. The fixture defines a small tree of clips in the symbol library, and make()
 * builds it, puts it on the stage and ticks once. make() has to come first in a test, because the
 * path lookups start from the clip it stores. The tests then tick the runtime by hand and compare
 * frame numbers, playing state and the recorded announcements.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "game_engine/events/AnimationEvent.h"
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/util/Animation.h"

namespace {

using game_engine::util::Animation;
using rt::test::TestLibrary;

/// An animation that records its announcement hooks.
class RecordingAnimation : public Animation {
  RT_CLASS(RecordingAnimation, Animation)
  std::vector<std::string> heard;

 protected:
  // Both hooks write to one list, so a test can check the order of announcements as well as their
  // number. The outer and the nested animation each have their own list.
  void animationDone() override { heard.push_back("done"); }
  void animationInfo(const std::string& info) override { heard.push_back("info " + info); }
};

}  // namespace

// The library clips below ask for the class by this string, so the two must stay the same.
RT_DEFINE_CLASS(RecordingAnimation, "tests.animation::RecordingAnimation")

namespace {

/// "outer" (Animation, 5 frames) holds "inner" (a plain clip, 3 frames) holding "deep"
/// (3 frames), and "nested" (an Animation, 3 frames, placed hidden) holding "leaf" (3 frames).
class AnimationTest : public enginetest::EngineTest {
 protected:
  AnimationTest() {
    lib.clip("leafSym", 3);
    auto deep = lib.clip("deepSym", 3);
    // The art announces through frame actions too.
    deep->actions.resize(3);
    // The actions are indexed from 0, so index 2 is frame 3, the clip's last.
    deep->actions[2].push_back({"announceInfo", {std::string("sparkle")}, "test:deep"});
    auto inner = lib.clip("innerSym", 3);
    TestLibrary::place(*inner, "deepSym", "deep", 1, 3);
    auto nested = lib.clip("nestedSym", 3, "tests.animation::RecordingAnimation");
    TestLibrary::place(*nested, "leafSym", "leaf", 1, 3);
    auto outer = lib.clip("outerSym", 5, "tests.animation::RecordingAnimation");
    TestLibrary::place(*outer, "innerSym", "inner", 1, 5);
    TestLibrary::place(*outer, "nestedSym", "nested", 1, 5).state.visible = false;
  }

  // Hides the clip before it reaches the stage and before the first tick, so the animation is
  // already hidden when its setup runs.
  RecordingAnimation& make(bool hidden = false) {
    _outer = lib.make<RecordingAnimation>("outerSym");
    if (hidden) _outer->setVisible(false);
    stage().addChild(_outer);
    runtime.tick();
    return *_outer;
  }
  // Follows child names separated by slashes, starting below the outer animation. For
  // "nested/leaf" the first pass takes "nested" and moves to index 7, the second finds no further
  // slash, takes "leaf" and ends. A name that is missing or is not a movie clip throws, so callers
  // can use the reference without a check.
  rt::MovieClip& clip(const std::string& path) {
    rt::MovieClip* c = _outer.get();
    size_t from = 0;
    while (from <= path.size()) {
      size_t to = path.find('/', from);
      std::string part = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
      c = dynamic_cast<rt::MovieClip*>(c->getChildByName(part));
      if (!c) throw std::runtime_error("no clip " + path);
      if (to == std::string::npos) break;
      from = to + 1;
    }
    return *c;
  }
  RecordingAnimation& nested() { return dynamic_cast<RecordingAnimation&>(clip("nested")); }
  /// Ticks until the animation stops playing; the ticks taken, or -1 after `limit`.
  int ticksUntilStopped(int limit) {
    // Ticks before it looks, so an animation that has already stopped gives 1, not 0.
    for (int i = 1; i <= limit; ++i) {
      runtime.tick();
      if (!_outer->playing()) return i;
    }
    return -1;
  }

  std::shared_ptr<RecordingAnimation> _outer;
};

TEST_F(AnimationTest, MadeStandingStillWithVisibilityAsPlaced) {
  auto& a = make();
  ticks(4);
  EXPECT_FALSE(a.playing());
  for (const char* p : {"inner", "inner/deep", "nested", "nested/leaf"}) {
    SCOPED_TRACE(p);
    // The frame number alone would not do: a looping clip could just have come back to frame 1.
    EXPECT_FALSE(clip(p).isPlaying());
    EXPECT_EQ(clip(p).currentFrame(), 1);
  }
  EXPECT_EQ(a.currentFrame(), 1);
  EXPECT_TRUE(a.visible());
  EXPECT_FALSE(nested().visible());
}

TEST_F(AnimationTest, PlaysAsAWholeAndNestedAnimationsKeepTheirOwnVisibilityRule) {
  auto& a = make();
  a.playAnimation();
  EXPECT_TRUE(a.playing());
  for (const char* p : {"inner", "inner/deep", "nested/leaf"}) EXPECT_TRUE(clip(p).isPlaying()) << p;
  EXPECT_TRUE(nested().playing());
  EXPECT_TRUE(nested().visible());  // hidden when it started: visible while it plays
  ticks(2);
  EXPECT_EQ(clip("inner/deep").currentFrame(), 3);
  a.stopAnimation();
  for (const char* p : {"inner", "inner/deep", "nested/leaf"}) EXPECT_FALSE(clip(p).isPlaying()) << p;
  EXPECT_FALSE(nested().playing());
  EXPECT_FALSE(nested().visible());  // hidden again
  EXPECT_TRUE(a.visible());          // was visible: stays visible
}

TEST_F(AnimationTest, HiddenBeforePlayingIsNotedOnlyByTheFirstPlay) {
  auto& a = make(true);
  a.playAnimation();
  EXPECT_TRUE(a.visible());
  a.playAnimation();  // already playing: nothing changes, the note stays "hidden"
  // Had the second play noted the visibility afresh, it would have found the clip shown, and this
  // stop would leave it on screen.
  a.stopAnimation();
  EXPECT_FALSE(a.visible());
  // Shown by hand, then played and stopped: the note is "visible" now.
  a.setVisible(true);
  a.playAnimation();
  a.stopAnimation();
  EXPECT_TRUE(a.visible());
}

TEST_F(AnimationTest, PlayTimeStopsAfterTheTimeAndCallsBack) {
  auto& a = make(true);
  int calls = 0;
  a.playTime(1, [&] { ++calls; });
  EXPECT_TRUE(a.playing());
  EXPECT_TRUE(a.visible());
  // If the animation never stops, the result is -1, which fails the lower bound below.
  int taken = ticksUntilStopped(60);
  // 1 s at 30 frames per second: 10 units of 3 frames, after the first unit boundary.
  EXPECT_GE(taken, 31);
  EXPECT_LE(taken, 33);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(a.visible());
  // Two more seconds, to show that the callback is not repeated.
  ticks(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationTest, PlayTimeWhilePlayingReplacesThePendingStop) {
  auto& a = make();
  int first = 0, second = 0, stops = 0;
  a.playTime(1, [&] { ++first; });
  // Half of the first second, so its stop is still pending when the second call comes.
  ticks(15);
  a.playTime(2, [&] { ++second; });
  int taken = 0;
  while (taken < 120) {
    runtime.tick();
    ++taken;
    if (!a.playing()) {
      ++stops;
      break;
    }
  }
  EXPECT_EQ(stops, 1);
  // The first call's stop would come 16 to 18 ticks after the second call, well below this bound.
  // Two seconds are 60 frames, plus 1 to 3 up to the unit boundary.
  EXPECT_GE(taken, 61);  // 2 s after the second call, not 1 s after the first
  EXPECT_LE(taken, 63);
  ticks(90);
  EXPECT_FALSE(a.playing());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AnimationTest, ResetSendsEverythingToItsFirstFrameAndKeepsThePendingStop) {
  auto& a = make(true);
  int calls = 0;
  a.playTime(1, [&] { ++calls; });
  ticks(2);
  // Makes sure the clips have moved; otherwise the frame checks after the reset would prove
  // nothing.
  ASSERT_EQ(clip("inner/deep").currentFrame(), 3);
  a.resetAnimation();
  EXPECT_FALSE(a.playing());
  EXPECT_TRUE(a.visible());  // visibility left as it was
  for (const char* p : {"inner", "inner/deep", "nested", "nested/leaf"}) {
    EXPECT_EQ(clip(p).currentFrame(), 1) << p;
    EXPECT_FALSE(clip(p).isPlaying()) << p;
  }
  EXPECT_FALSE(nested().playing());
  // With the 2 ticks before the reset this makes 42, past the 33 by which a one-second stop is
  // due.
  ticks(40);
  EXPECT_EQ(calls, 1);  // the timed stop still came
  EXPECT_FALSE(a.visible());
}

TEST_F(AnimationTest, AnnouncementsBubbleToEveryEnclosingAnimation) {
  auto& a = make();
  auto& leaf = clip("nested/leaf");
  // This announcement is made from code, while the one from "deep" comes from the art, so both
  // ways are covered.
  leaf.addFrameScript(2, [&leaf] { Animation::announceDone(&leaf); });
  a.playAnimation();
  runtime.tick();  // leaf enters frame 2
  EXPECT_EQ(nested().heard, std::vector<std::string>{"done"});
  // The nested animation hears the announcement first and does not keep it from the outer one.
  EXPECT_EQ(a.heard, std::vector<std::string>{"done"});
  // "deep" announces on its third frame through a frame action of the art.
  runtime.tick();
  EXPECT_EQ(a.heard, (std::vector<std::string>{"done", "info sparkle"}));
  EXPECT_EQ(nested().heard, std::vector<std::string>{"done"});  // not an ancestor of deep
}

TEST_F(AnimationTest, AnnouncementEventsCarryTheirRecord) {
  auto& a = make();
  std::vector<std::string> seen;
  a.addEventListener(game_engine::events::AnimationEvent::ANIMATION_INFO, rt::Listener::fn([&](rt::Event& e) {
                       auto& ae = dynamic_cast<game_engine::events::AnimationEvent&>(e);
                       seen.push_back(ae.params ? ae.params->type + ":" + ae.params->info : "none");
                       EXPECT_TRUE(ae.bubbles());
                       EXPECT_FALSE(ae.cancelable());
                       auto copy = std::dynamic_pointer_cast<game_engine::events::AnimationEvent>(ae.clone());
                       // The clone must share the same record object, not hold an equal copy.
                       EXPECT_EQ(copy->params, ae.params);
                     }));
  Animation::announceInfo(&clip("inner/deep"), "star");
  // Also proves that the listener ran; without this, its checks could be skipped unnoticed.
  EXPECT_EQ(seen, std::vector<std::string>{"TYPE_INFO:star"});
  Animation::announceDone(nullptr);  // nothing to announce from
}

TEST_F(AnimationTest, ItStopsHearingOnceItHasLeftTheStage) {
  auto& a = make();
  stage().removeChild(&a);
  // The fixture's shared pointer keeps the animation alive while it is off the stage. Being put
  // back does not make it listen again.
  stage().addChild(_outer);
  ticks(2);
  Animation::announceDone(&clip("inner"));
  EXPECT_TRUE(a.heard.empty());
}

TEST_F(AnimationTest, HideAndShowHelpers) {
  make();
  auto& inner = clip("inner");
  // The helpers work on a plain clip too. With true the clip is shown and played; without it, as
  // further down, it is shown but stays still.
  Animation::showAnim(&inner, true);
  EXPECT_TRUE(inner.visible());
  EXPECT_TRUE(inner.isPlaying());
  Animation::hideAnim(&inner);
  EXPECT_FALSE(inner.visible());
  EXPECT_FALSE(inner.isPlaying());
  Animation::showAnim(&inner);
  EXPECT_TRUE(inner.visible());
  EXPECT_FALSE(inner.isPlaying());
}

}  // namespace
