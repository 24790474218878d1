#include <gtest/gtest.h>
#include "game_engine/elements/Transition.h"
#include "game_engine/support/EngineTestSupport.h"

namespace {

using game_engine::elements::Transition;
using rt::test::TestLibrary;

/// A cover clip: frame 1 and 2 hold both halves (start 4 frames, end 3), frame 3 a start
/// half only, frame 4 a one-frame pair.
class TransitionTest : public enginetest::EngineTest {
 protected:
  TransitionTest() {
    lib.clip("start", 4);
    lib.clip("end", 3);
    lib.clip("flat", 1);
    auto d = lib.clip("cover", 4, "game_engine.elements::Transition");
    for (int f = 1; f <= 2; ++f) {
      TestLibrary::place(*d, "start", Transition::START_ANIMATION, f, f);
      TestLibrary::place(*d, "end", Transition::END_ANIMATION, f, f);
    }
    TestLibrary::place(*d, "start", Transition::START_ANIMATION, 3, 3);
    TestLibrary::place(*d, "flat", Transition::START_ANIMATION, 4, 4);
    TestLibrary::place(*d, "flat", Transition::END_ANIMATION, 4, 4);
    cover = lib.make<Transition>("cover");
    stage().addChild(cover);
  }
  rt::MovieClip* half(const char* name) { return dynamic_cast<rt::MovieClip*>(cover->getChildByName(name)); }
  /// Ticks until `flag` is set; the ticks taken, or -1 after 20.
  int until(const bool& flag) {
    for (int i = 1; i <= 20; ++i) {
      runtime.tick();
      if (flag) return i;
    }
    return -1;
  }

  std::shared_ptr<Transition> cover;
};

TEST_F(TransitionTest, ConstructionStopsTheClipAndHidesTheFirstFramesHalves) {
  EXPECT_FALSE(cover->isPlaying());
  EXPECT_FALSE(half("start_animation")->visible());
  EXPECT_FALSE(half("end_animation")->visible());
  ticks(5);
  EXPECT_EQ(half("start_animation")->currentFrame(), 1);
}

TEST_F(TransitionTest, NoTransitionCallsBothHandlersAtOnce) {
  // Number 0 calls at once whatever the clip holds; a frame with a start half only as well;
  // and the end half that follows either does so too.
  for (unsigned n : {0u, 3u}) {
    SCOPED_TRACE(n);
    int calls = 0;
    cover->start_anim(n, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    cover->end_anim([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    ticks(10);
    EXPECT_EQ(calls, 2);
  }
  cover->start_anim(0);  // without handlers nothing happens
  cover->end_anim();
}

TEST_F(TransitionTest, HalvesEndOnTheirLastFrames) {
  bool covered = false, uncovered = false;
  cover->start_anim(2, [&] { covered = true; });
  EXPECT_EQ(cover->currentFrame(), 2);
  auto* start = half("start_animation");
  auto* end = half("end_animation");
  EXPECT_TRUE(start->visible() && start->isPlaying());
  EXPECT_FALSE(end->visible());
  EXPECT_FALSE(end->isPlaying());
  EXPECT_EQ(until(covered), 3);  // frames 2, 3, 4: the script of the last frame
  EXPECT_EQ(start->currentFrame(), 4);
  EXPECT_TRUE(start->visible());  // it keeps covering until the second half
  cover->end_anim([&] { uncovered = true; });
  EXPECT_FALSE(start->visible());
  EXPECT_EQ(start->currentFrame(), 1);
  EXPECT_FALSE(start->isPlaying());
  EXPECT_TRUE(end->visible() && end->isPlaying());
  EXPECT_EQ(until(uncovered), 2);
  EXPECT_FALSE(end->visible());
  EXPECT_EQ(end->currentFrame(), 1);
  EXPECT_FALSE(end->isPlaying());
}

TEST_F(TransitionTest, EndWithoutHandlerPlaysAndHides) {
  bool covered = false;
  cover->start_anim(1, [&] { covered = true; });
  until(covered);
  cover->end_anim();
  auto* end = half("end_animation");
  EXPECT_TRUE(end->visible());
  ticks(4);
  EXPECT_FALSE(end->visible());
}

TEST_F(TransitionTest, ALaterStartReplacesTheEarlierHandler) {
  int first = 0, second = 0;
  cover->start_anim(1, [&] { ++first; });
  runtime.tick();
  cover->start_anim(1, [&] { ++second; });  // same frame: same halves, new script
  ticks(3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // The cover plays on; coming round to its last frame again does not end the half again.
  ticks(8);
  EXPECT_TRUE(half("start_animation")->isPlaying());
  EXPECT_EQ(second, 1);
}

TEST_F(TransitionTest, OneFrameHalvesEndAtOnce) {
  int calls = 0;
  cover->start_anim(4, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(half("start_animation")->visible());
  cover->end_anim([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(half("end_animation")->visible());
}

}  // namespace
