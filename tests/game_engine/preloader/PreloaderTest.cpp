/*
 * Runs a preloader inside a two-frame document movie and checks how its bar fills, which addresses
 * its buttons open and how the play button moves the document on. The fixture's constructor
 * defines the symbols in code. boot() then makes the document, finds the preloader in it and puts
 * the document on the stage, so a test that reads main or pre has to call it first. After that the
 * tests move time on with ticks() and feed loading figures through the preloader's info field.
 */
#include <gtest/gtest.h>
#include "game_engine/buttons/ButtonFixture.h"
#include "game_engine/error/GameError.h"
#include "game_engine/network/Network.h"
#include "game_engine/preloader/Preloader.h"
#include "game_engine/util/LoadingBar.h"

namespace preloadertest {

/// A preloader whose movie loading information the test sets.
class TestPreloader : public game_engine::preloader::Preloader {
  RT_CLASS(TestPreloader, game_engine::preloader::Preloader)
  TestPreloader() {
    button_list = {"portal", "special"};
    // A click on "special" then opens the zone "preloader", the delimiter and "box", while
    // "portal" opens the plain zone.
    addNameSuffix("special", "box");
  }
  // Loaded amount first, total second: {250, 1000} is a quarter. Empty means that there is no
  // loading information.
  std::optional<std::pair<double, double>> info;
  int doneCalls = 0;

 protected:
  std::optional<std::pair<double, double>> loadingInfo() const override { return info; }
  void loadingDone() override { ++doneCalls; }
};

}  // namespace preloadertest

namespace {

using game_engine::network::Network;
using preloadertest::TestPreloader;

class PreloaderTest : public enginetest::ButtonTest {
 protected:
  PreloaderTest() {
    auto bar = lib.clip("loadingbar", 1, "game_engine.util::LoadingBar");
    rt::test::TestLibrary::place(*bar, "square", "n_mask", 1, 1);
    auto pre = lib.clip("preloader", 3, "tests.engine::TestPreloader");
    rt::test::TestLibrary::place(*pre, "loadingbar", "bar", 1, 3);
    rt::test::TestLibrary::place(*pre, "button", "portal", 1, 3).state.matrix = rt::Matrix::translation(0, 100);
    rt::test::TestLibrary::place(*pre, "button", "special", 1, 3).state.matrix = rt::Matrix::translation(100, 100);
    // Placed on frame 3 alone, so a click at this spot finds no button while the preloader stands
    // on frame 1.
    rt::test::TestLibrary::place(*pre, "button", "play", 3, 3).state.matrix = rt::Matrix::translation(200, 100);
    auto button = lib.clip("button", 1, "runtime.display::MovieClip");
    rt::test::TestLibrary::place(*button, "square", "art", 1, 1);
    auto main = lib.clip("main", 2);
    auto& span = rt::test::TestLibrary::place(*main, "preloader", "preloader", 1, 1);
    // Two seconds at 30 frames per second give the 60 bar ticks that the tests count on.
    span.properties = {{"delay", 2.0}};
  }

  // Without an argument the delay of 2.0 placed in the constructor stays. An override is written
  // before the document joins the stage, so it is in place at the first tick.
  void boot(std::optional<double> delay = std::nullopt) {
    main = lib.make("main");
    ASSERT_NE(main, nullptr);
    pre = dynamic_cast<TestPreloader*>(main->getChildByName("preloader"));
    ASSERT_NE(pre, nullptr);
    if (delay) pre->delay = *delay;
    pre->stop();  // its own timeline is the content's business; here it moves only when told
    stage().addChild(main);
    ticks(1);  // the preloader is created; its bar counts from the next tick
  }
  /// Ticks until the bar is full; the number of bar ticks (at most `limit`).
  int ticksToFill(int limit = 200) {
    for (int i = 1; i <= limit; ++i) {
      ticks(1);
      if (pre->loadingFinished()) return i;
    }
    // No test expects -1, so a bar that never fills fails the comparison instead of looping
    // forever.
    return -1;
  }
  // Stage coordinates: (125, 125) lies 25 units inside the button placed at (100, 100).
  void clickAt(double x, double y) {
    moveTo(x, y);
    press();
    release();
  }

  std::shared_ptr<rt::MovieClip> main;
  // Not owned: it points into the tree that main keeps alive.
  TestPreloader* pre = nullptr;
};

// What the play button leads to, the document's next frame, is asked for ahead while the bar
// fills (as drawn after the click, a tick on).
TEST_F(PreloaderTest, AsksForTheDocumentsNextFrameAhead) {
  boot();
  ASSERT_EQ(stage().looksAhead().size(), 1u);
  EXPECT_EQ(stage().looksAhead()[0].clip.lock(), main);
  EXPECT_EQ(stage().looksAhead()[0].frame, 2);
}

TEST_F(PreloaderTest, HoldsTheDocumentClassAndFindsItsBar) {
  boot();
  EXPECT_FALSE(main->isPlaying());
  EXPECT_EQ(pre->game_zone, "preloader");
  ASSERT_NE(pre->loading_bar, nullptr);
  EXPECT_EQ(pre->loading_bar->name(), "bar");
  EXPECT_DOUBLE_EQ(pre->delay, 2.0);
  ticks(5);
  EXPECT_EQ(main->currentFrame(), 1);
  EXPECT_TRUE(pre->created());
}

TEST_F(PreloaderTest, LoadedMovieStillShowsTheBarForTheDelay) {
  boot();
  pre->info = std::make_pair(5000.0, 5000.0);
  EXPECT_EQ(ticksToFill(), 60);
  EXPECT_EQ(pre->doneCalls, 1);
  // A bar that stays full must not report the end a second time.
  ticks(10);
  EXPECT_EQ(pre->doneCalls, 1);
}

TEST_F(PreloaderTest, WithoutLoadingInformationTheBarFillsInDelayTicks) {
  boot();
  EXPECT_EQ(ticksToFill(), 60);
  // Zero totals count as no information.
  auto again = lib.make("main");
  auto* p = dynamic_cast<TestPreloader*>(again->getChildByName("preloader"));
  p->info = std::make_pair(0.0, 0.0);
  stage().addChild(again);
  // This document skipped boot(), so the first of these ticks only creates the preloader and 59
  // fill the bar. The 61st tick makes it full.
  ticks(60);
  EXPECT_FALSE(p->loadingFinished());
  ticks(1);
  EXPECT_TRUE(p->loadingFinished());
}

TEST_F(PreloaderTest, BarWaitsForTheLoadedFraction) {
  boot();
  pre->info = std::make_pair(250.0, 1000.0);
  ticks(100);
  // A quarter of 60 steps is 15, and the bar stays there however many ticks pass. The remaining 45
  // steps follow once the total is loaded.
  EXPECT_EQ(pre->loading_bar->count(), 15u);
  EXPECT_FALSE(pre->loadingFinished());
  pre->info = std::make_pair(1000.0, 1000.0);
  EXPECT_EQ(ticksToFill(), 45);
}

TEST_F(PreloaderTest, ZeroDelayIsFullAtTheFirstTick) {
  boot(0.0);
  // A delay of 0 gives a bar of 0 steps, which counts as full the first time it is asked.
  EXPECT_EQ(ticksToFill(), 1);
  EXPECT_EQ(pre->loading_bar->steps(), 0u);
}

TEST_F(PreloaderTest, PortalButtonsSendThePreloaderZoneWithSuffixes) {
  boot();
  ticks(1);  // the buttons are wired from the tick after creation on
  clickAt(25, 125);
  clickAt(125, 125);
  EXPECT_EQ(links.opened(), (std::vector<std::string>{Network::portalAddress("preloader"),
                                                      Network::portalAddress(std::string("preloader") +
                                                                             Network::ZONE_SUFFIX_DELIM + "box")}));
  // Each button is wired once however many ticks pass.
  ticks(5);
  clickAt(25, 125);
  // Two addresses were opened before, so a button wired twice would make this 4.
  EXPECT_EQ(links.opened().size(), 3u);
}

TEST_F(PreloaderTest, PlayButtonOnALaterFrameWorksOnceItShows) {
  boot();
  ticks(2);
  clickAt(225, 125);  // nothing there yet
  EXPECT_EQ(main->currentFrame(), 1);
  // Brings up the play button; the tick that follows is needed to wire it before the click.
  pre->gotoAndStop(3);
  ticks(1);
  clickAt(225, 125);
  EXPECT_EQ(main->currentFrame(), 2);
  EXPECT_FALSE(main->isPlaying());
}

// The child is named "bar" but is a plain square, which shows that the bar is looked up by type.
// Making the symbol is enough to raise the fault, with no tick. EXPECT_EXIT runs the statement in
// a child process, so the exit does not end the test run.
TEST_F(PreloaderTest, WithoutLoadingBarIsADesignFault) {
  auto bare = lib.clip("bare", 1, "game_engine.preloader::Preloader");
  rt::test::TestLibrary::place(*bare, "square", "bar", 1, 1);
  EXPECT_EXIT(lib.make("bare"), ::testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              "\\[Code: 101\\] Object of type \"game_engine.preloader::Preloader\" expects a child with type "
              "\"game_engine.util::LoadingBar\"\\.");
}

}  // namespace

// The name has to match the class given to the "preloader" clip in the fixture, or the symbol
// would not make a TestPreloader.
RT_DEFINE_CLASS(preloadertest::TestPreloader, "tests.engine::TestPreloader")
