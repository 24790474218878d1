/*
 * Runs the shell inside a runtime and watches it from outside: tests tick frames, send keys,
 * clicks and resizes, then read scales, children and recorded calls. Before each test body the
 * fixture lays out an app folder on disk, points the process-wide services at it and installs an
 * opener that loads art but fakes the game. Content arrives with ticks, so a test creates its
 * object first, checks the unloaded state where that matters, and then ticks three times. The
 * services, the opener and the banner height outlive a test, so they are put back at its end.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "platform/Services.h"
#include "platform/ads/AdExtension.h"
#include "platform/audio/Mixer.h"
#include "platform/links/LinkOpener.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Runtime.h"
#include "runtime/movie/Movie.h"
#include "shell/Main.h"
#include "shell/ShellButton.h"
#include "shell/SoundButton.h"

namespace {

namespace fs = std::filesystem;

/// An app folder with the shell's real art and a stand-in game movie.
class Shell : public ::testing::Test {
 protected:
  // The process id and the test name together keep tests that run at the same time out of each
  // other's folders.
  fs::path dir = fs::temp_directory_path() / ("zen-shell-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  platform::Mixer mixer;
  platform::RecordingLinkOpener links;
  int moviesOpened = 0;
  // Shares ownership of the loaded art movies until the fixture goes, since the opener hands out
  // only their root instances.
  std::vector<std::shared_ptr<rt::Movie>> movies;

  void SetUp() override {
    fs::create_directories(dir / "game");
    // The opener never reads this file, but the folder has to be there:
    // MissingMovieLeavesTheShellUp deletes it and expects a load error.
    std::ofstream(dir / "game" / "movie.json") << "{}";
    fs::copy(fs::path(ZEN_CONTENT_DIR) / "shell", dir / "shell", fs::copy_options::recursive);
    auto& s = platform::services();
    s.appFolder = dir;
    s.mixer = &mixer;
    s.links = &links;
    // The shell's art movies load for real; the game is a stand-in sprite.
    platform::Loader::setMovieOpener(
        [this](const std::string& folder, std::string* error) -> std::shared_ptr<rt::DisplayObject> {
          // Only the last path component decides. A path ending in a slash has an empty filename
          // and would be loaded as art.
          if (fs::path(folder).filename() != "game") {
            auto load = rt::Movie::load(folder);
            if (!load.ok()) {
              *error = load.errorText();
              return nullptr;
            }
            movies.push_back(load.movie);
            return load.movie->instantiateRoot();
          }
          ++moviesOpened;
          auto movie = std::make_shared<rt::Sprite>();
          movie->setName("movie");
          return movie;
        });
  }
  void TearDown() override {
    // The services hold plain pointers to this fixture's mixer and links, which are about to be
    // destroyed.
    platform::services() = {};
    // The opener captures this, so it must not outlive the fixture.
    platform::Loader::setMovieOpener(nullptr);
    platform::AdExtension::instance().simulateBanner(0);
    fs::remove_all(dir);
  }
  static void ticks(rt::Runtime& r, int n) {
    for (int i = 0; i < n; ++i) r.tick();
  }
};

TEST_F(Shell, ScalesTheGameToTheSpaceAboveTheBanner) {
  struct Case {
    int w, h, banner;
    double sx, sy;
  };
  // The game is laid out for 800x600 and each axis scales on its own: 640/800 = 0.8 across and
  // (360 - 60)/600 = 0.5 down. With no banner, 1024x768 gives 1.28 both ways.
  for (const Case& c :
       {Case{640, 360, 60, 0.8, 0.5}, Case{1024, 768, 0, 1.28, 1.28}, Case{800, 600, 100, 1, 500.0 / 600}}) {
    rt::Runtime runtime(c.w, c.h, 30);
    platform::AdExtension::instance().simulateBanner(c.banner);
    auto main = std::make_shared<shell::Main>();
    runtime.stage().addChild(main);
    bool sawMovieInside = false;
    // Added before the first tick so that the event is not missed. It records whether the movie
    // was already a child of the game when the event fired, not merely some time later.
    main->game().addEventListener(shell::Game::GAME_LOADED, rt::Listener::fn([&](rt::Event&) {
                                    sawMovieInside =
                                        main->game().numChildren() == 1 && main->game().loader().content() != nullptr;
                                  }));
    ticks(runtime, 3);
    EXPECT_TRUE(sawMovieInside);
    EXPECT_DOUBLE_EQ(main->game().scaleX(), c.sx) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(main->game().scaleY(), c.sy) << c.w << "x" << c.h;
    EXPECT_EQ(runtime.stage().displayState(), rt::Stage::FULL_SCREEN_INTERACTIVE);
    // The privacy button belongs to the shell, above the game and unscaled.
    auto* privacy = main->getChildAt(1);
    ASSERT_TRUE(privacy && privacy->is<shell::PrivacyPolicy>());
    EXPECT_EQ(privacy->parent(), main.get());
    EXPECT_DOUBLE_EQ(privacy->x(), 5);
    EXPECT_DOUBLE_EQ(privacy->y(), 5);
    EXPECT_NEAR(privacy->width(), 153, 1e-6);
    EXPECT_NEAR(privacy->height(), 30, 1e-6);
  }
  EXPECT_EQ(moviesOpened, 3);
  EXPECT_TRUE(platform::AdExtension::instance().reviewPreloaded());
}

TEST_F(Shell, FollowsTheStageWhenTheDeviceChangesSize) {
  rt::Runtime runtime(1024, 768, 30);
  platform::AdExtension::instance().simulateBanner(48);
  auto main = std::make_shared<shell::Main>();
  runtime.stage().addChild(main);
  // A resize before the movie has arrived is taken up when it arrives.
  runtime.stage().setSize(640, 960);
  // The scale stays at 1 until there is a movie, although the stage has already changed.
  EXPECT_DOUBLE_EQ(main->game().scaleX(), 1);
  ticks(runtime, 3);
  EXPECT_DOUBLE_EQ(main->game().scaleX(), 0.8);
  EXPECT_DOUBLE_EQ(main->game().scaleY(), (960.0 - 48) / 600);
  // A browser window resized, then a phone turned.
  runtime.stage().setSize(1600, 900);
  EXPECT_DOUBLE_EQ(main->game().scaleX(), 2);
  EXPECT_DOUBLE_EQ(main->game().scaleY(), (900.0 - 48) / 600);
  runtime.stage().setSize(900, 1600);
  EXPECT_DOUBLE_EQ(main->game().scaleX(), 900.0 / 800);
  EXPECT_DOUBLE_EQ(main->game().scaleY(), (1600.0 - 48) / 600);
  // The shell gone, a later resize reaches nothing of it.
  runtime.stage().removeChild(main.get());
  std::weak_ptr<shell::Main> gone = main;
  main.reset();
  // Expiry shows that the stage keeps no owning reference to the shell, for instance through a
  // resize listener.
  EXPECT_TRUE(gone.expired());
  runtime.stage().setSize(800, 600);
}

TEST_F(Shell, MenuKeyQuitsEvenWhileLoadingAndOtherKeysDoNot) {
  rt::Runtime runtime(800, 600, 30);
  auto main = std::make_shared<shell::Main>();
  runtime.stage().addChild(main);
  runtime.keyDown(rt::Keyboard::SPACE);
  EXPECT_FALSE(runtime.quitRequested());
  runtime.keyDown(rt::Keyboard::MENU);  // before the first tick: the movie is not loaded yet
  EXPECT_TRUE(runtime.quitRequested());
  // Confirms that the quit came while the game was still empty.
  EXPECT_EQ(main->game().numChildren(), 0);
}

TEST_F(Shell, MissingMovieLeavesTheShellUp) {
  fs::remove_all(dir / "game");
  rt::Runtime runtime(800, 600, 30);
  auto main = std::make_shared<shell::Main>();
  runtime.stage().addChild(main);
  ticks(runtime, 3);
  EXPECT_EQ(main->game().numChildren(), 0);
  EXPECT_EQ(main->numChildren(), 2);
  EXPECT_FALSE(main->game().loader().error().empty());
}

TEST_F(Shell, ButtonsActOnlyOnceTheirArtHasArrived) {
  rt::Runtime runtime(1280, 800, 30);
  auto main = std::make_shared<shell::Main>();
  runtime.stage().addChild(main);
  // The shell starts with two children, so these calls, in this order, put their buttons at
  // indexes 2 and 3.
  main->More_Games();
  main->Rate_Us();
  auto* more = dynamic_cast<shell::MoreGames*>(main->getChildAt(2));
  auto* rate = dynamic_cast<shell::RateUs*>(main->getChildAt(3));
  ASSERT_TRUE(more && rate);
  rt::MouseEvent early(rt::MouseEvent::CLICK, true, {});
  more->dispatchEvent(early);  // no art yet: nothing
  EXPECT_TRUE(links.opened().empty());
  ticks(runtime, 3);
  ASSERT_TRUE(more->ready());
  EXPECT_NEAR(more->width(), 85, 1e-6);
  rt::MouseEvent click(rt::MouseEvent::CLICK, true, {});
  more->dispatchEvent(click);
  ASSERT_EQ(links.opened().size(), 1u);
  // The count belongs to a shared instance and may not start at zero, so only the increase is
  // checked.
  int before = platform::AdExtension::instance().reviewRequests();
  rt::MouseEvent click2(rt::MouseEvent::CLICK, true, {});
  rate->dispatchEvent(click2);
  EXPECT_EQ(platform::AdExtension::instance().reviewRequests(), before + 1);
}

TEST_F(Shell, SoundButtonMutesAndTwoClicksRestoreTheVolume) {
  rt::Runtime runtime(800, 600, 30);
  auto button = std::make_shared<shell::SoundButton>();
  runtime.stage().addChild(button);
  ticks(runtime, 3);
  ASSERT_TRUE(button->ready());
  // One child before and after the clicks: the two images replace each other instead of piling up.
  EXPECT_EQ(button->numChildren(), 1);
  auto click = [&] {
    rt::MouseEvent e(rt::MouseEvent::CLICK, true, {});
    button->dispatchEvent(e);
  };
  click();
  EXPECT_TRUE(button->muted());
  EXPECT_DOUBLE_EQ(mixer.globalVolume(), 0);
  click();
  EXPECT_FALSE(button->muted());
  EXPECT_DOUBLE_EQ(mixer.globalVolume(), 1);
  EXPECT_EQ(button->numChildren(), 1);
}

TEST_F(Shell, SoundButtonWaitsForItsSecondImage) {
  // Removed before the button is created, so its load of this image cannot succeed.
  fs::remove(dir / "shell" / "mute.png");
  rt::Runtime runtime(800, 600, 30);
  auto button = std::make_shared<shell::SoundButton>();
  ticks(runtime, 3);
  EXPECT_FALSE(button->ready());  // the unmute image alone does not make it clickable
  EXPECT_FALSE(button->hasEventListener(rt::MouseEvent::CLICK));
}

}  // namespace
