/*
 * Checks when the document class leaves its first frame, what holds it there, and when tracking
 * starts. boot builds a "doc" symbol from a Frame1 description and puts it on the stage; the tests
 * then tick and read the frame, the global records and the captured trace. A record that should be
 * there from the start has to be stored before boot. A required carrier that is missing ends the
 * program, so those cases run in a child process.
 */
#include <gtest/gtest.h>
#include "game_engine/error/GameError.h"
#include "game_engine/global/GameInfo.h"
#include "game_engine/global/Globals.h"
#include "game_engine/main/Main.h"
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/tracking/GameDistribution.h"
#include "game_engine/tracking/GoogleAnalytics.h"

namespace {

using game_engine::global::Globals;
using game_engine::main::Main;
using rt::test::TestLibrary;

/// A document class symbol "doc": frame 1 holds the carriers asked for, frame 2 a marker.
class MainTest : public enginetest::EngineTest {
 protected:
  // What the first frame holds; as it stands, the three carriers and nothing else. The fault cases
  // below fill it by position, so the order of the fields matters.
  struct Frame1 {
    bool platform = true, gameInfo = true, distribution = true;
    std::string platformValue;  // empty: the carrier's default
    std::string extra;          // an extra child's instance name ("" for none)
    std::string extraClass = "runtime.display::MovieClip";
  };

  Main& boot(const Frame1& f) {
    lib.clip("plainSym");
    lib.clip("platformSym", 1, "game_engine.info::PlatformInfoUI");
    lib.clip("gameInfoSym", 1, "game_engine.info::GameInfoUI");
    lib.clip("gdSym", 1, "game_engine.info::GameDistributionUI");
    lib.clip("extraSym", 1, f.extraClass);
    lib.square("maskSym", 10);
    auto bar = lib.clip("barSym", 1, "game_engine.util::LoadingBar");
    TestLibrary::place(*bar, "maskSym", "n_mask", 1, 1);
    auto doc = lib.clip("doc", 2, "game_engine.main::Main");
    if (f.platform) {
      auto& s = TestLibrary::place(*doc, "platformSym", "platform_info", 1, 1);
      // The property is set only when a value is given. Setting an empty text would replace the
      // carrier's default instead of leaving it.
      if (!f.platformValue.empty()) s.properties.push_back({"platform", f.platformValue});
    }
    if (f.gameInfo) TestLibrary::place(*doc, "gameInfoSym", "game_info", 1, 1);
    if (f.distribution) TestLibrary::place(*doc, "gdSym", "gd_info", 1, 1);
    if (!f.extra.empty()) {
      TestLibrary::place(*doc, "extraSym", f.extra, 1, 1);
      // Only a Preloader gets the loading bar inside; a plain clip is recognised by its instance
      // name and needs no content.
      if (f.extraClass == "game_engine.preloader::Preloader") {
        auto& extra = *lib.clip("extraSym", 1, f.extraClass);
        TestLibrary::place(extra, "barSym", "bar", 1, 1);
      }
    }
    // The marker is on frame 2 only, so finding it shows that the second frame's children were
    // really made.
    TestLibrary::place(*doc, "plainSym", "marker", 2, 2);
    _main = lib.make<Main>("doc");
    if (!_main) ADD_FAILURE() << "no document class made";
    stage().addChild(_main);
    return *_main;
  }

  // Keeps the document alive for the reference that boot returns. The next boot replaces it, so an
  // earlier reference must not be used after that.
  std::shared_ptr<Main> _main;
  enginetest::TraceCapture trace;
};

TEST_F(MainTest, WithoutPreloaderMovesOnAtTheFirstTick) {
  Main& m = boot({});
  EXPECT_EQ(m.currentFrame(), 1);
  // The document is stopped on both frames: it reaches frame 2 by its own decision and not by
  // playing.
  EXPECT_FALSE(m.isPlaying());
  // Stops the test before the indexed reads below if too few lines were traced.
  ASSERT_GE(trace.lines.size(), 2u);
  EXPECT_EQ(trace.lines[0], "------------------------");
  EXPECT_EQ(trace.lines[1], "[Engine Message]: Engine document class set");
  runtime.tick();
  EXPECT_EQ(m.currentFrame(), 2);
  EXPECT_FALSE(m.isPlaying());
  EXPECT_NE(m.getChildByName("marker"), nullptr);
  // The platform record was published by its carrier before the document read it.
  ASSERT_TRUE(Globals::getPlatform());
  EXPECT_TRUE(Globals::getPlatform()->isWeb());
  EXPECT_FALSE(m.trackingDone());  // no game info record is published
}

TEST_F(MainTest, APreloaderHoldsTheFirstFrame) {
  struct Case {
    const char* what;
    std::string name, cls;
  };
  const std::vector<Case> cases = {
      {"a child whose name contains preloader", "the_preloader_clip", "runtime.display::MovieClip"},
      {"a Preloader whatever its name", "loader", "game_engine.preloader::Preloader"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Frame1 f;
    f.extra = c.name;
    f.extraClass = c.cls;
    Main& m = boot(f);
    // Without a preloader one tick is enough to move on, so five show that the frame is held.
    ticks(5);
    EXPECT_EQ(m.currentFrame(), 1);
    // The next round boots a new document, which must not share the stage or the records with this
    // one.
    stage().removeChildren();
    Globals::reset();
  }
}

TEST_F(MainTest, TheMobilePlatformNeedsNoGameInfoCarrier) {
  Frame1 f;
  f.platformValue = "mobile";
  // On the web platform this missing carrier would be a fault, as the cases below show.
  f.gameInfo = false;
  f.distribution = false;
  Main& m = boot(f);
  runtime.tick();
  EXPECT_EQ(m.currentFrame(), 2);
}

TEST_F(MainTest, TrackingStartsOnceWhenTheGameInfoAsksForIt) {
  auto info = std::make_shared<game_engine::global::GameInfo>();
  info->tracking = true;
  // Stored before the document exists. The carrier placed by boot publishes no record of its own,
  // so this is the one the document finds.
  ASSERT_TRUE(Globals::addObject(std::static_pointer_cast<rt::Object>(info), Globals::GAME_INFO));
  Main& m = boot({});
  runtime.tick();
  EXPECT_TRUE(m.trackingDone());
  EXPECT_TRUE(game_engine::tracking::GoogleAnalytics::initialized());
  ASSERT_TRUE(m.distribution());
  EXPECT_TRUE(m.distribution()->initialized());
  EXPECT_EQ(trace.lines.back(), "[Engine Message]: Tracking initialized");
}

using MainDeathTest = MainTest;

TEST_F(MainDeathTest, MissingCarriersAreContentFaults) {
  struct Case {
    const char* what;
    Frame1 f;
    // Stores a game info record with tracking on before the boot, which is what makes the
    // distribution carrier required.
    bool trackingOn;
    std::string message;
  };
  // The message is matched as a regular expression, hence the escaped bracket and full stop in the
  // cases.
  const std::string doc = "Object of type \"game_engine.main::Main\" expects a child with type ";
  const std::vector<Case> cases = {
      {"no platform carrier",
       {false, true, true, "", ""},
       false,
       "Code: 101\\] " + doc + "\"game_engine.info::PlatformInfoUI\" on frame 1\\."},
      {"web without game info carrier",
       {true, false, true, "", ""},
       false,
       "Code: 101\\] " + doc + "\"game_engine.info::GameInfoUI\" on frame 1\\."},
      {"tracking without distribution carrier",
       {true, true, false, "", ""},
       true,
       "Code: 101\\] " + doc + "\"game_engine.info::GameDistributionUI\" on frame 1\\."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The statement runs in a child process, so the record stored there does not reach the next
    // case. The trace sink is cleared first, as the match reads only what the child writes to
    // standard error.
    EXPECT_EXIT(
        {
          rt::setTraceSink({});
          if (c.trackingOn) {
            auto info = std::make_shared<game_engine::global::GameInfo>();
            info->tracking = true;
            Globals::addObject(std::static_pointer_cast<rt::Object>(info), Globals::GAME_INFO);
          }
          boot(c.f);
          runtime.tick();
        },
        ::testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS), c.message);
  }
}

}  // namespace
