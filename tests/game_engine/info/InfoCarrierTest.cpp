/*
 * Checks how carrier clips on a document's first frame hand their properties to that document as
 * records in Globals. makeDoc builds the document symbol with the wanted carriers, and StartDoc
 * notes what it can read in childrenCreated, so the tests can compare it after a tick, when the
 * carriers are gone. The last test takes the same path with a movie loaded from a data folder.
 */
#include <gtest/gtest.h>
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/global/GameDistributionInfo.h"
#include "game_engine/info/GameDistributionUI.h"
#include "game_engine/info/GameInfoUI.h"
#include "game_engine/info/PlatformInfoUI.h"
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/util/Util.h"
#include "runtime/movie/Movie.h"

namespace {

namespace info = game_engine::info;
using game_engine::global::Globals;

/// A document class like the engine's: it requires its platform carrier when constructed and
/// reads the published records in childrenCreated.
class StartDoc : public game_engine::entity::Entity {
  RT_CLASS(StartDoc, game_engine::entity::Entity)
  StartDoc() {
    // The symbol has two frames and the carriers sit on the first only, so the document must not
    // play on.
    stop();
    // The search runs inside the constructor, so the first frame's children must exist by then.
    carrier = game_engine::error::ErrorHandler::getChildByType<info::PlatformInfoUI>(this, false, true);
  }
  // Not owned. The tests use it only before the first tick, since the carriers leave the document
  // during it.
  info::PlatformInfoUI* carrier = nullptr;
  // The marker text tells a record that was not found from one holding an empty text.
  std::string platformSeen = "<none>";
  std::string gidSeen = "<none>";
  // Stays -1 until childrenCreated has run, which 0 could not show.
  int childrenSeen = -1;

 protected:
  void childrenCreated() override {
    if (auto p = Globals::getPlatform()) platformSeen = p->platform();
    if (auto gd = Globals::getObjectAs<game_engine::global::GameDistributionInfo>("gd_info")) gidSeen = gd->gid();
    // The carriers are still children at this point: three are counted here, none after the tick.
    childrenSeen = numChildren();
  }
};

class InfoCarriers : public enginetest::EngineTest {
 protected:
  /// A StartDoc symbol whose first frame holds carriers of the given symbols and properties.
  std::shared_ptr<StartDoc> makeDoc(
      const std::vector<std::tuple<std::string, std::string, std::vector<std::pair<std::string, rt::PropertyValue>>>>&
          carriers) {
    lib.clip("Platform", 1, "game_engine.info::PlatformInfoUI");
    lib.clip("Distribution", 1, "game_engine.info::GameDistributionUI");
    lib.clip("Info", 1, "game_engine.info::GameInfoUI");
    auto def = lib.clip("Doc", 2, "tests.info::StartDoc");
    for (auto& [symbol, name, props] : carriers) {
      // The properties go on the placed span, not on the symbol, so two carriers of one symbol can
      // differ.
      auto& span = rt::test::TestLibrary::place(*def, symbol, name, 1, 1);
      span.properties = props;
    }
    return lib.make<StartDoc>("Doc");
  }
};

TEST_F(InfoCarriers, RecordsPublishedInCreateAreReadInTheParentsChildrenCreated) {
  auto doc = makeDoc({{"Platform", "p", {{"platform", std::string("mobile")}}},
                      {"Distribution", "d", {{"gid", std::string("g-7")}}},
                      {"Info", "i", {}}});
  ASSERT_NE(doc->carrier, nullptr);
  stage().addChild(doc);
  ticks(1);
  EXPECT_EQ(doc->platformSeen, "mobile");
  EXPECT_EQ(doc->gidSeen, "g-7");
  EXPECT_EQ(doc->childrenSeen, 3);
  EXPECT_EQ(doc->numChildren(), 0);  // each carrier left in its siblingsCreated
  EXPECT_TRUE(Globals::isLocked(Globals::PLATFORM_INFO));
  EXPECT_TRUE(Globals::isLocked("gd_info"));
  EXPECT_EQ(Globals::getInfo(), nullptr);  // the game info carrier publishes nothing
}

TEST_F(InfoCarriers, DefaultsApplyWhereTheSceneEditorSetsNothingAndTheFirstPublisherWins) {
  // The carrier "first" has no platform property and publishes the default "web"; the "mobile" of
  // "second" comes too late to replace it.
  auto doc = makeDoc(
      {{"Platform", "first", {}}, {"Platform", "second", {{"platform", std::string("mobile")}}}, {"Info", "i", {}}});
  stage().addChild(doc);
  ticks(1);
  EXPECT_EQ(doc->platformSeen, "web");
  ASSERT_NE(Globals::getPlatform(), nullptr);
  EXPECT_TRUE(Globals::getPlatform()->isWeb());
  EXPECT_EQ(doc->gidSeen, "<none>");
}

TEST_F(InfoCarriers, TheGameInfoCarrierKeepsItsPropertiesAndMakesARecord) {
  // Made directly, with no symbol or span, so the values seen are the class's own defaults.
  info::GameInfoUI carrier;
  EXPECT_EQ(carrier.portal, "tavix");
  EXPECT_FALSE(carrier.cobrand_content);
  EXPECT_FALSE(carrier.stop_tracking);
  EXPECT_EQ(carrier.game_name, "");
  ASSERT_NE(carrier.record(), nullptr);
  EXPECT_FALSE(carrier.record()->tracking);
  info::GameDistributionUI gd;
  EXPECT_FALSE(gd.gid.has_value());
}

TEST_F(InfoCarriers, TheStartMovieThroughTheLoaderAndTheTick) {
  const std::string folder = std::string(ZEN_TEST_DATA_DIR) + "/../game_engine/data/start_movie";
  rt::MovieLoad load = rt::Movie::load(folder);
  ASSERT_TRUE(load.ok()) << load.errorText();
  auto doc = std::dynamic_pointer_cast<StartDoc>(load.movie->instantiateRoot());
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->carrier, nullptr);
  EXPECT_EQ(doc->carrier->platform, "mobile");  // instance properties are in place before the parent's constructor
  auto shell = std::make_shared<rt::Sprite>();  // shown inside another program's clip, as the host shell does
  stage().addChild(shell);
  shell->addChild(doc);
  ticks(1);
  EXPECT_EQ(doc->platformSeen, "mobile");
  EXPECT_EQ(doc->gidSeen, "g-7");
  EXPECT_EQ(doc->childrenSeen, 3);
  EXPECT_EQ(doc->numChildren(), 0);
  // The "game" child is looked up on frame 2, after the carriers have done their work on frame 1.
  doc->gotoAndStop(2);
  ASSERT_NE(doc->getChildByName("game"), nullptr);
  EXPECT_EQ(game_engine::util::Util::getMovieRoot(doc->getChildByName("game")), doc.get());  // not the shell's clip
  EXPECT_EQ(Globals::getPlatform()->platform(), "mobile");
}

}  // namespace

// The name must be the one makeDoc gives the "Doc" symbol.
RT_DEFINE_CLASS(StartDoc, "tests.info::StartDoc")
