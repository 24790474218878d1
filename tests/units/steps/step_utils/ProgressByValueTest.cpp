/*
 * Tests a progress bar that shows its value by sliding a mask across a fill clip. Each test wraps
 * a bar clip, feeds it values through updateTo, and compares the whole-percent count with the
 * mask's x. With the 40-wide fill, x runs from -40 when empty to 0 when full. Unless tweening is
 * switched off, the mask reaches its place only after ticks, while the count changes at once.
 */
#include "units/steps/step_utils/ProgressByValue.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include "game_engine/error/GameError.h"
#include "units/steps/StepFixture.h"

namespace steps_test {
namespace {

using units::steps::step_utils::ProgressByValue;

/// A bar clip "bar" whose child "fill" is a clip drawing a 40 x 40 square at (10, 5).
class ProgressByValueTest : public StepTest {
 protected:
  // GoogleTest builds a new fixture for each test, so a mask added to the fill in one test can't
  // leak into the next.
  ProgressByValueTest() {
    auto fill = lib.clip("fillClip", 1);
    put(*fill, "sq", "", 1, 1);
    auto bar = lib.clip("barClip", 1);
    put(*bar, "fillClip", "fill", 1, 1, 10, 5);
    auto own = lib.clip("ownMaskBar", 1);
    put(*own, "fillClip", "fill", 1, 1);
    put(*own, "sq", "n_mask", 1, 1, 0, 0);
    clip = lib.make<rt::MovieClip>("barClip");
    clip->setName("bar");
  }
  rt::MovieClip& fill() { return *clip->getChildByName("fill")->asMovieClip(); }
  std::shared_ptr<rt::MovieClip> clip;
};

TEST_F(ProgressByValueTest, StartsEmptyWithAMaskMadeForTheFill) {
  ProgressByValue bar(clip);
  EXPECT_EQ(bar.count(), 0u);
  EXPECT_EQ(bar.steps(), 100u);
  ASSERT_NE(fill().mask(), nullptr);
  EXPECT_DOUBLE_EQ(bar.p_mask->x(), -40);
}

TEST_F(ProgressByValueTest, UpdateToMovesInWholePercentTowardTheCount) {
  // Moves of less than one percent are dropped in both directions: 49.5 after 50 stays at 50, so
  // the count is not simply the value rounded down. Out-of-range values clamp to 0 or 100, and
  // non-finite ones leave the count as it was.
  struct Case {
    double from, to;
    unsigned count;
  } cases[] = {{0, 37, 37},
               {45, 45.9, 45},
               {50, 49.5, 50},
               {50, 20, 20},
               {10, -5, 0},
               {10, 250, 100},
               {30, std::numeric_limits<double>::quiet_NaN(), 30},
               {30, std::numeric_limits<double>::infinity(), 30}};
  for (auto& c : cases) {
    ProgressByValue bar(clip);
    // Without the tween the mask jumps straight to its place, so x can be checked with no ticks: a
    // count of 37 gives -40 + 14.8 = -25.2.
    bar.setWithTween(false);
    bar.updateTo(c.from);
    bar.updateTo(c.to);
    EXPECT_EQ(bar.count(), c.count) << c.from << " -> " << c.to;
    EXPECT_DOUBLE_EQ(bar.p_mask->x(), -40 + 40.0 * c.count / 100) << c.from << " -> " << c.to;
  }
}

TEST_F(ProgressByValueTest, AFullBarCallsItsDoneFunctionOnce) {
  ProgressByValue bar(clip);
  bar.setMaxValue(0.9);
  int done = 0;
  bar.setDoneFunc([&] { ++done; });
  // 0.95 is already past the maximum of 0.9, so this call fills the bar, and the next one must not
  // report completion again.
  bar.updateTo(0.95);
  bar.updateTo(1);
  EXPECT_EQ(bar.count(), 100u);
  EXPECT_EQ(done, 1);
}

TEST_F(ProgressByValueTest, TheMaskGlidesToTheLastTargetInTenTicks) {
  ProgressByValue bar(clip);
  bar.updateTo(20);
  // Retargets before any tick has run; a glide still bound for 20 would end at -32 instead of
  // -25.2.
  bar.updateTo(37);
  EXPECT_EQ(bar.count(), 37u);
  ticks(5);
  EXPECT_LT(bar.p_mask->x(), -40 + 40 * 0.37);
  ticks(5);
  EXPECT_NEAR(bar.p_mask->x(), -40 + 40 * 0.37, 1e-9);
}

TEST_F(ProgressByValueTest, WrappingTheSameBarAgainReusesItsMask) {
  auto first = std::make_shared<ProgressByValue>(clip);
  first->setWithTween(false);
  first->updateTo(60);
  auto mask = fill().mask();
  int children = fill().numChildren();
  // The mask outlives its wrapper and stays on the fill, left at -16 by the 60 percent update.
  first.reset();
  ProgressByValue again(clip);
  EXPECT_EQ(fill().mask(), mask);
  EXPECT_EQ(fill().numChildren(), children);
  EXPECT_DOUBLE_EQ(again.p_mask->x(), -40) << "back at the empty position, not one width further left";
}

TEST_F(ProgressByValueTest, AnOwnMaskIsUsedAndTheFillLeftAlone) {
  auto own = lib.make<rt::MovieClip>("ownMaskBar");
  ProgressByValue bar(own);
  EXPECT_EQ(bar.p_mask->name(), "n_mask");
  EXPECT_EQ(own->getChildByName("fill")->mask(), nullptr);
}

TEST_F(ProgressByValueTest, ContentFaults) {
  rt::setTraceSink({});
  // The statement runs in a child process, so the exit doesn't end the test run, and the message
  // is matched against that child's stderr.
  EXPECT_EXIT(
      {
        ProgressByValue bar(clip);
        bar.setMaxValue(0);
      },
      testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
      testing::HasSubstr("[Code: 103] Object of type \"units.steps.step_utils::ProgressByValue\" has a component "
                         "parameter named \"maxValue\" that has an invalid value."));
  auto bare = lib.make<rt::MovieClip>("plainClip");
  bare->setName("bar");
  EXPECT_EXIT(ProgressByValue{bare}, testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              testing::HasSubstr("[Code: 100] Object named \"bar\" expects a child named \"fill\"."));
}

}  // namespace
}  // namespace steps_test
