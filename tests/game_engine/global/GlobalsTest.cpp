/*
 * Exercises the shared name and value store in Globals and the record classes kept there: when a
 * store is accepted or refused, when a name counts as free, and which class a reserved name takes.
 * The functions are static and work on one store, so the tests count on their names being free at
 * the start.
 */
#include <gtest/gtest.h>
#include "game_engine/global/GameDistributionInfo.h"
#include "game_engine/global/Globals.h"
#include "game_engine/support/EngineTestSupport.h"

namespace {

using game_engine::global::GameInfo;
using game_engine::global::Globals;
using game_engine::global::GlobalValue;
using game_engine::global::PlatformInfo;

using GlobalsTest = enginetest::EngineTest;

std::string textOf(const std::string& name) {
  // The value is kept in a local because get_if needs an address and s points into it until the
  // text is copied out.
  auto v = Globals::getObject(name);
  auto* s = std::get_if<std::string>(&v);
  return s ? *s : "<not a text>";
}

TEST_F(GlobalsTest, OverwriteAndLockDecideWhetherAStoreHappens) {
  EXPECT_TRUE(Globals::addObject("x", "k"));
  EXPECT_FALSE(Globals::addObject("y", "k"));
  EXPECT_EQ(textOf("k"), "x");
  EXPECT_TRUE(Globals::addObject("y", "k", true));
  EXPECT_EQ(textOf("k"), "y");
  // The fourth argument locks the name, yet this overwrite itself still goes through, so "k" ends
  // at "z".
  EXPECT_TRUE(Globals::addObject("z", "k", true, true));
  EXPECT_FALSE(Globals::addObject("w", "k", true));  // locked: even overwrite is refused
  EXPECT_EQ(textOf("k"), "z");
}

TEST_F(GlobalsTest, NoneFreesANameFalseAndZeroKeepItTaken) {
  EXPECT_TRUE(Globals::addObject(3.0, "count_for_level"));
  EXPECT_TRUE(Globals::addObject(GlobalValue{}, "count_for_level", true));  // reset to none
  EXPECT_TRUE(Globals::isFree("count_for_level"));
  // No overwrite flag here: the store succeeds only because none freed the name.
  EXPECT_TRUE(Globals::addObject(1.0, "count_for_level"));
  for (GlobalValue taken : {GlobalValue(false), GlobalValue(0.0)}) {
    Globals::addObject(taken, "t", true);
    EXPECT_FALSE(Globals::addObject(true, "t"));
  }
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Globals::getObject("never stored")));
}

TEST_F(GlobalsTest, ReservedNamesTakeOnlyTheirRecordClass) {
  auto platform = std::make_shared<PlatformInfo>();
  EXPECT_FALSE(Globals::addObject(platform, Globals::GAME_INFO));
  EXPECT_FALSE(Globals::addObject("web", Globals::PLATFORM_INFO));
  // The refused stores left nothing behind, so both names can still be filled below without
  // overwrite.
  EXPECT_EQ(Globals::getInfo(), nullptr);
  EXPECT_TRUE(Globals::addObject(platform, Globals::PLATFORM_INFO));
  EXPECT_EQ(Globals::getPlatform(), platform);
  auto info = std::make_shared<GameInfo>();
  EXPECT_TRUE(Globals::addObject(info, Globals::GAME_INFO));
  EXPECT_EQ(Globals::getInfo(), info);
  EXPECT_EQ(Globals::getObjectAs<PlatformInfo>(Globals::GAME_INFO), nullptr);
}

TEST_F(GlobalsTest, RecordFieldsAreWrittenOnce) {
  PlatformInfo p;
  EXPECT_FALSE(p.isWeb());
  EXPECT_FALSE(p.isMobile());
  p.setPlatform("mobile");
  // The second set is ignored without an error.
  p.setPlatform("web");
  EXPECT_EQ(p.platform(), "mobile");
  EXPECT_TRUE(p.isMobile());
  EXPECT_FALSE(p.isWeb());
  game_engine::global::GameDistributionInfo d;
  d.setGid("first");
  d.setGid("second");
  EXPECT_EQ(d.gid(), "first");
}

}  // namespace
