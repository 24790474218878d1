/*
 * Checks how progress bars turn a step count into the position of a mask, and how the loading bar
 * derives its steps from a delay. Each test has bar() define a symbol with a single child and make
 * it, then sets the steps and moves the bar. The child's name decides the setup: a "fill" clip is
 * given a mask, an "n_mask" clip serves as the mask itself, and a horizontal bar with neither ends
 * in a design fault.
 */
#include <gtest/gtest.h>
#include "game_engine/error/GameError.h"
#include "game_engine/progress_bar/ProgressBar.h"
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/util/LoadingBar.h"

using game_engine::error::GameError;
using game_engine::progress_bar::HorizontalProgressBar;
using game_engine::progress_bar::ProgressBar;
using game_engine::util::LoadingBar;

namespace {

class ProgressBarTest : public enginetest::EngineTest {
 protected:
  ProgressBarTest() {
    // The width of 50 is the distance a mask travels from empty to full, so the expected positions
    // follow from it.
    lib.square("square", 50);
    auto fill = lib.clip("fillclip", 1);
    rt::test::TestLibrary::place(*fill, "square", "art", 1, 1);
  }
  /// A bar of class `cls` named "bar" whose child is `child` ("fill" clip, "n_mask" clip, ...).
  template <class T>
  std::shared_ptr<T> bar(const std::string& cls, const std::string& childSymbol, const std::string& childName) {
    const std::string symbol = "bar_" + cls + childName;
    auto def = lib.clip(symbol, 1, cls);
    auto& span = rt::test::TestLibrary::place(*def, childSymbol, childName, 1, 1);
    // The offset shows which parent a mask is measured in: one made inside the fill starts at -50,
    // while one that is a child of the bar starts at 10 - 50 = -40.
    span.state.matrix = rt::Matrix::translation(10, 5);
    auto b = lib.make<T>(symbol);
    if (b) b->setName("bar");
    return b;
  }
};

constexpr const char* HBAR = "game_engine.progress_bar::HorizontalProgressBar";

TEST_F(ProgressBarTest, FillGetsAMaskThatSlidesRightStepByStep) {
  auto b = bar<HorizontalProgressBar>(HBAR, "fillclip", "fill");
  ASSERT_NE(b, nullptr);
  auto* fill = dynamic_cast<rt::MovieClip*>(b->getChildByName("fill"));
  ASSERT_NE(b->p_mask, nullptr);
  EXPECT_EQ(fill->mask(), b->p_mask);
  EXPECT_EQ(b->p_mask->parent(), fill);
  EXPECT_DOUBLE_EQ(b->p_mask->width(), 50);
  // None of the fill shows at count 0.
  EXPECT_DOUBLE_EQ(b->initial_pos.x, -50);
  EXPECT_DOUBLE_EQ(b->p_mask->x(), -50);

  int done = 0;
  b->setDoneFunc([&] { ++done; });
  // Four steps over a width of 50 move the mask by 12.5 each: -50, -37.5, -25, -12.5, 0. move()
  // gives true from the step that fills the bar, and that step calls done.
  b->setSteps(4);
  EXPECT_FALSE(b->move());
  EXPECT_DOUBLE_EQ(b->p_mask->x(), -37.5);
  b->move();
  b->move();
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(b->move());
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(b->p_mask->x(), 0);
  // At the end: nothing moves, true again, done not called again.
  EXPECT_TRUE(b->move());
  EXPECT_EQ(b->count(), 4u);
  EXPECT_EQ(done, 1);
  // Back to 0; at 0 moveBack gives true and does nothing.
  EXPECT_FALSE(b->moveBack());
  EXPECT_DOUBLE_EQ(b->p_mask->x(), -12.5);
  // The count is 3 after the first step back, so three more reach 0.
  for (int i = 0; i < 3; ++i) b->moveBack();
  EXPECT_TRUE(b->moveBack());
  EXPECT_EQ(b->count(), 0u);
  EXPECT_DOUBLE_EQ(b->p_mask->x(), -50);
  // Filling again calls done again.
  for (int i = 0; i < 4; ++i) b->move();
  EXPECT_EQ(done, 2);
}

TEST_F(ProgressBarTest, SettingStepsMidFillEmptiesTheBar) {
  auto b = bar<HorizontalProgressBar>(HBAR, "fillclip", "fill");
  b->setSteps(10);
  for (int i = 0; i < 6; ++i) b->move();
  // At 6 of 10 the mask stood at -20. New steps put both count and mask back to the start, and the
  // next move covers a third of the width.
  b->setSteps(3);
  EXPECT_EQ(b->count(), 0u);
  EXPECT_DOUBLE_EQ(b->p_mask->x(), b->initial_pos.x);
  b->move();
  EXPECT_NEAR(b->p_mask->x(), -50 + 50.0 / 3, 1e-9);
}

TEST_F(ProgressBarTest, OwnMaskChildIsUsedAsItIs) {
  auto b = bar<HorizontalProgressBar>(HBAR, "fillclip", "n_mask");
  auto* own = b->getChildByName("n_mask");
  EXPECT_EQ(b->p_mask.get(), own);
  // Still one child: no second mask was added beside the bar's own.
  EXPECT_EQ(b->numChildren(), 1);
  EXPECT_DOUBLE_EQ(b->initial_pos.x, 10 - 50);
}

TEST_F(ProgressBarTest, PlainBarHasNoMotionOfItsOwn) {
  auto b = bar<ProgressBar>("game_engine.progress_bar::ProgressBar", "fillclip", "fill");
  EXPECT_DOUBLE_EQ(b->initial_pos.x, 0);
  // With no steps the bar is at its end and at its start at once, so both directions give true.
  b->setSteps(0);
  EXPECT_TRUE(b->move());
  EXPECT_TRUE(b->moveBack());
}

TEST_F(ProgressBarTest, MissingFillIsADesignFault) {
  EXPECT_EXIT(bar<HorizontalProgressBar>(HBAR, "fillclip", "background"),
              ::testing::ExitedWithCode(GameError::EXIT_STATUS),
              "\\[Code: 100\\] Object of type \"game_engine.progress_bar::HorizontalProgressBar\" expects a child "
              "named \"fill\"\\.");
}

TEST_F(ProgressBarTest, FillThatIsNotAClipIsADesignFault) {
  // The child has the right name but is a shape and not a clip, hence code 102 instead of the 100
  // for a missing child.
  EXPECT_EXIT(bar<HorizontalProgressBar>(HBAR, "square", "fill"), ::testing::ExitedWithCode(GameError::EXIT_STATUS),
              "\\[Code: 102\\] Object of type \"game_engine.progress_bar::HorizontalProgressBar\" expects a child "
              "named \"fill\" and with type "
              "\"runtime.display::MovieClip\"\\.");
}

TEST_F(ProgressBarTest, LoadingBarStepsFollowDelayAndFraction) {
  auto b = bar<LoadingBar>("game_engine.util::LoadingBar", "fillclip", "n_mask");
  b->setDalay(2);
  EXPECT_EQ(b->steps(), 60u);  // 30 frames per second
  // Half loaded: the bar stops at half.
  int moves = 0;
  // The count stops at 30 and never meets the first condition, so the limit on moves is what ends
  // this loop.
  while (b->count() < 60 && moves < 100) {
    b->load(0.5);
    ++moves;
  }
  EXPECT_EQ(b->count(), 30u);
  EXPECT_FALSE(b->load(0.5));
  // Fully loaded: one step per call.
  int calls = 0;
  while (!b->load(1.0)) ++calls;
  // The call that returned true ended the loop uncounted, hence the + 1. The steps from 30 to 60
  // take 30 calls.
  EXPECT_EQ(calls + 1, 30);
  struct Case {
    double seconds;
    unsigned steps;
  } cases[] = {{0, 0}, {-1, 0}, {0.01, 0}, {0.5, 15}, {1.99, 59}};
  // Part steps are dropped: 1.99 s is 59.7 frames and gives 59, and 0.01 s is 0.3 and gives 0. A
  // negative delay gives 0 as well.
  for (const auto& c : cases) {
    b->setDalay(c.seconds);
    EXPECT_EQ(b->steps(), c.steps) << c.seconds;
  }
  b->setDalay(0);
  // A bar without steps is full even when nothing has loaded.
  EXPECT_TRUE(b->load(0));
}

}  // namespace
