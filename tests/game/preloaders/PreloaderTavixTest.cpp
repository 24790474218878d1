/*
 * Runs a preloader inside a two-frame document and follows it from loading to play. Its buttons
 * are clicked at stage positions that result from the placements in the fixture, and the opened
 * links are compared with the portal's addresses. Loading takes as long as the delay property
 * says, then the preloader's own timeline runs to the play button, whose click moves the document
 * on. A preloader without a loading bar must end the process with an error that names its own
 * class.
 */
#include <gmock/gmock.h>
#include "game/GameTestSupport.h"
#include "game/preloaders/PreloaderTavix.h"
#include "game_engine/error/GameError.h"
#include "game_engine/network/Network.h"
#include "game_engine/util/LoadingBar.h"

using game_engine::network::Network;
using preloaders::PreloaderTavix;

namespace {

class PreloaderTavixTest : public gametest::GameTest {
 protected:
  PreloaderTavixTest() {
    auto button = lib.clip("button", 1);
    rt::test::TestLibrary::place(*button, "square", "art", 1, 1);
    auto bar = lib.clip("bar", 1, "game_engine.util::LoadingBar");
    rt::test::TestLibrary::place(*bar, "square", "n_mask", 1, 1);
    // Its own timeline: loading on frame 1, a short show, the play button on frame 3.
    auto pre = lib.clip("tavix", 3, "preloaders::PreloaderTavix");
    rt::test::TestLibrary::place(*pre, "bar", "loading", 1, 3);
    const char* names[] = {"button1", "button2", "button3", "button4", "logo_button", "click_zone"};
    // The buttons stand 60 apart in one row at y = 300, so button i is hit at x = i * 60 + 25, y =
    // 325.
    for (int i = 0; i < 6; ++i)
      rt::test::TestLibrary::place(*pre, "button", names[i], 1, 3).state.matrix =
          rt::Matrix::translation(i * 60.0, 300);
    rt::test::TestLibrary::place(*pre, "button", "playButton", 3, 3).state.matrix = rt::Matrix::translation(400, 100);
    pre->actions.resize(3);
    // Actions count from 0, so entry 2 belongs to frame 3. The stop holds the timeline there,
    // where the play button is.
    pre->actions[2] = {rt::FrameAction{"stop", {}, "test:3"}};
    auto main = lib.clip("main", 2);
    rt::test::TestLibrary::place(*main, "tavix", "preloader", 1, 1).properties = {{"delay", 0.5}};
    document = lib.make("main");
    preloader = dynamic_cast<PreloaderTavix*>(document->getChildByName("preloader"));
    stage().addChild(document);
  }
  std::shared_ptr<rt::MovieClip> document;
  PreloaderTavix* preloader = nullptr;
};

TEST_F(PreloaderTavixTest, PortalButtonsAndTheClickZoneSuffix) {
  ASSERT_NE(preloader, nullptr);
  // These are the six buttons placed from frame 1 on; the play button, placed on frame 3, is not
  // among them.
  EXPECT_EQ(preloader->button_list.size(), 6u);
  EXPECT_EQ(preloader->play_button_tag, "playButton");
  ticks(2);
  clickAt(25, 325);           // button1
  clickAt(5 * 60 + 25, 325);  // click_zone
  clickAt(4 * 60 + 25, 325);  // logo_button
  // Only the click zone adds this ending to the zone; the other two buttons open the plain
  // address.
  const std::string acc = std::string("preloader") + Network::ZONE_SUFFIX_DELIM + "acc";
  EXPECT_EQ(links.opened(), (std::vector<std::string>{Network::portalAddress("preloader"), Network::portalAddress(acc),
                                                      Network::portalAddress("preloader")}));
}

TEST_F(PreloaderTavixTest, AfterLoadingItsTimelineLeadsToThePlayButton) {
  ASSERT_NE(preloader, nullptr);
  ticks(1);
  EXPECT_EQ(preloader->loading_bar->steps(), 15u);
  // A delay of 0.5 s at 30 frames a second makes 15 steps. After 1 + 14 = 15 ticks loading is not
  // yet reported as finished; the sixteenth does it.
  ticks(14);
  EXPECT_FALSE(preloader->loadingFinished());
  EXPECT_EQ(preloader->currentFrame(), 1);
  ticks(1);
  EXPECT_TRUE(preloader->loadingFinished());
  ticks(3);
  EXPECT_EQ(preloader->currentFrame(), 3);
  // Reaching the play button does not move the document by itself. Only the click does, at 25
  // inside the button placed at (400, 100).
  EXPECT_EQ(document->currentFrame(), 1);
  clickAt(425, 125);
  EXPECT_EQ(document->currentFrame(), 2);
}

TEST_F(PreloaderTavixTest, AMissingBarNamesTheGamesPreloaderNotItsBase) {
  auto bare = lib.clip("barelessTavix", 1, "preloaders::PreloaderTavix");
  rt::test::TestLibrary::place(*bare, "button", "button1", 1, 1);
  EXPECT_EXIT(
      {
        rt::setTraceSink({});  // the message goes to standard error, where the death test reads it
        lib.make("barelessTavix");
      },
      testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
      testing::HasSubstr(">>> Error [Type: Design] [Code: 101] Object of type \"preloaders::PreloaderTavix\" "
                         "expects a child with type \"game_engine.util::LoadingBar\""));
}

}  // namespace
