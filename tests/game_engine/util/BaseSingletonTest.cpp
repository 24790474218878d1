// The engine's singletons are made in one place, through the construction lock.
#include <gtest/gtest.h>
#include "game_engine/network/Network.h"
#include "game_engine/sound/SoundList.h"
#include "game_engine/util/BaseSingleton.h"

namespace {

using game_engine::network::Network;
using game_engine::sound::SoundList;

/// Sees the lock from inside its constructor, as a singleton that refuses direct construction would.
class Registry : public game_engine::util::BaseSingleton {
  RT_CLASS(Registry, game_engine::util::BaseSingleton)
  static Registry& singleton() { return instanceOf<Registry>(); }
  static void reset() { renew<Registry>(); }
  static bool locked() { return isLocked(); }
  bool madeWhileLocked = true;
  int value = 0;

 private:
  friend class game_engine::util::BaseSingleton;
  Registry() { madeWhileLocked = isLocked(); }
};

TEST(BaseSingleton, InstanceOfMakesOneInstanceWithTheLockOpenAndRenewReplacesIt) {
  ASSERT_TRUE(Registry::locked());
  Registry& first = Registry::singleton();
  EXPECT_FALSE(first.madeWhileLocked);
  EXPECT_TRUE(Registry::locked());
  first.value = 7;
  EXPECT_EQ(&Registry::singleton(), &first);
  EXPECT_EQ(Registry::singleton().value, 7);
  Registry::reset();
  EXPECT_EQ(Registry::singleton().value, 0);
  EXPECT_FALSE(Registry::singleton().madeWhileLocked);
  EXPECT_TRUE(Registry::locked());
}

TEST(BaseSingleton, TheEngineSingletonsAreBaseSingletonsOfTheirOwnClass) {
  struct Case {
    const rt::Object* one;
    const rt::Object* again;
    const char* cls;
  } cases[] = {
      {&SoundList::singleton(), &SoundList::singleton(), "game_engine.sound::SoundList"},
      {&Network::singleton(), &Network::singleton(), "game_engine.network::Network"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(c.one, c.again);
    EXPECT_EQ(c.one->qualifiedClassName(), c.cls);
    EXPECT_TRUE(c.one->is<game_engine::util::BaseSingleton>());
    // No factory: a singleton is never made from its class name.
    EXPECT_EQ(rt::createObject(c.cls), nullptr);
  }
  // What the list hands out knows its own class too.
  EXPECT_EQ(SoundList::singleton().getSound("x")->qualifiedClassName(), "game_engine.sound::SoundTrack");
  SoundList::singleton().addSound(nullptr, "Named");
  EXPECT_TRUE(SoundList::singleton().has("Named"));
  SoundList::reset();
  EXPECT_FALSE(SoundList::singleton().has("Named"));
}

}  // namespace

RT_DEFINE_CLASS(Registry, "tests.util::Registry")
