/*
 * Loads the demo movie from the content folder and plays it on a stage without waiting for real
 * time. The fixture builds the root clip before each test; the tests find children by name and
 * advance playback by calling runtime.tick(). The expected names, positions and frames belong to
 * the demo's content and must change with it.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include "runtime/display/Runtime.h"
#include "runtime/movie/Movie.h"

namespace {

class DemoMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    load = rt::Movie::load((std::filesystem::path(ZEN_CONTENT_DIR) / "demo").string());
    ASSERT_TRUE(load.ok()) << load.errorText();
    root = load.movie->instantiateRoot();
    ASSERT_TRUE(root);
    runtime.stage().addChild(root);
  }
  // Gives null when no child has the name and also when the child is not a MovieClip, so callers
  // assert the result first.
  rt::MovieClip* clip(rt::DisplayObjectContainer* in, const char* name) {
    return dynamic_cast<rt::MovieClip*>(in->getChildByName(name));
  }
  rt::Runtime runtime{800, 600, 30};
  rt::MovieLoad load;
  std::shared_ptr<rt::MovieClip> root;
};

TEST_F(DemoMovie, LoadsCleanlyWithNamedChildren) {
  EXPECT_TRUE(load.warnings.empty()) << load.warnings.front();
  EXPECT_EQ(load.movie->stageWidth(), 800);
  EXPECT_EQ(load.movie->documentSymbol(), "Demo");
  EXPECT_FALSE(load.movie->soundFile("DemoPop").empty());
  for (const char* name : {"sky", "glow", "sun", "clouds", "hills", "window", "ball", "star", "caption"})
    EXPECT_NE(root->getChildByName(name), nullptr) << name;
  auto* window = clip(root.get(), "window");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->getChildByName("night")->mask().get(), window->getChildByName("lens"));
  // The star's size is an instance property, applied after it was built.
  EXPECT_NEAR(root->getChildByName("star")->width(), 150, 1e-6);
}

TEST_F(DemoMovie, NestedTimelinesPlayAndTheDocumentLoopsOnItsLabel) {
  auto* ball = clip(root.get(), "ball");
  ASSERT_TRUE(ball);
  auto* art = ball->getChildByName("ball");
  ASSERT_TRUE(art);
  int loops = 0;
  root->addFrameScript(root->frameOfLabel("loop"), [&] { ++loops; });
  std::vector<double> heights;
  // Tick n shows frame n up to 120, so heights[13] is frame 14. The go-to on frame 120 lands on 31
  // within the same tick, and 89 more ticks run from 31 to 120 and back to 31 again.
  for (int tick = 1; tick <= 120 + 89; ++tick) {
    runtime.tick();
    if (tick <= 30) heights.push_back(art->y());
  }
  // The ball falls to the ground by frame 14 and is back up at frame 30, as one object.
  EXPECT_EQ(ball->getChildByName("ball"), art);
  EXPECT_DOUBLE_EQ(heights.front(), -220);
  EXPECT_DOUBLE_EQ(heights[13], -40);
  EXPECT_DOUBLE_EQ(heights[29], -220);
  EXPECT_LT(heights[6], -40);
  EXPECT_GT(heights[6], -220);
  // Frame 31 is entered by playback, then by the go-to on frame 120, twice.
  EXPECT_EQ(loops, 3);
  EXPECT_EQ(root->currentFrame(), 31);
  EXPECT_EQ(root->currentFrameLabel(), "loop");
  auto* caption = root->getChildByName("caption");
  EXPECT_DOUBLE_EQ(caption->y(), 16);
  EXPECT_DOUBLE_EQ(caption->alpha(), 1);
}

}  // namespace
