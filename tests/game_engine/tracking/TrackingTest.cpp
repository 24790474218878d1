/*
 * Exercises the static analytics tracker and the game distribution service. The tracker throws
 * until it has been set up, then reports the root, account and debug flag it was given. That state
 * is static, so it outlives a single test and the fixture clears it on both sides.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include "game_engine/global/GameDistributionInfo.h"
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/tracking/GA.h"
#include "game_engine/tracking/GameDistribution.h"
#include "game_engine/tracking/GoogleAnalytics.h"

namespace {

namespace tr = game_engine::tracking;

class Tracking : public enginetest::EngineTest {
 protected:
  Tracking() { tr::GA::reset(); }
  ~Tracking() override { tr::GA::reset(); }
};

TEST_F(Tracking, TheTrackerBeforeInitFailsWithItsMessage) {
  try {
    tr::GA::tracker();
    FAIL() << "tracker() before init() returned";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Tracker not initialised. Please use GA.init(..) before accessing the analytics tracker.");
  }
  // The same static call that threw above now returns a tracker, so init() alone makes the
  // difference.
  auto root = probe("root");
  tr::GA::init(root.get(), "UA-1", true);
  EXPECT_EQ(tr::GA::tracker().root(), root.get());
  EXPECT_EQ(tr::GA::tracker().account(), "UA-1");
  EXPECT_TRUE(tr::GA::tracker().debug());
}

TEST_F(Tracking, StartingTheServicesRecordsThatTheyStarted) {
  auto doc = probe("doc");
  EXPECT_FALSE(tr::GoogleAnalytics::initialized());
  tr::GoogleAnalytics::initialize(doc.get());
  EXPECT_TRUE(tr::GoogleAnalytics::initialized());
  EXPECT_EQ(tr::GA::tracker().sent(), (std::vector<std::string>{"pageview start"}));

  auto record = std::make_shared<game_engine::global::GameDistributionInfo>();
  record->setGid("g-42");
  // The record is published before the service is built; the "g-42" set on it is what gameId()
  // gives after initialize().
  game_engine::global::Globals::addObject(record, game_engine::global::GameDistributionInfo::TAG, false, true);
  tr::GameDistribution gd(doc.get());
  EXPECT_FALSE(gd.initialized());
  gd.initialize();
  EXPECT_TRUE(gd.initialized());
  EXPECT_EQ(gd.gameId(), "g-42");
  EXPECT_EQ(gd.documentClass(), doc.get());
}

}  // namespace
