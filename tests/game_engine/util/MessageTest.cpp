/*
 * Checks the lines Message::show writes to the trace, and that the construction lock of
 * BaseSingleton is open just while an accessor builds its instance. Settings notes the state of
 * the lock in its constructor, so the test can read it afterwards.
 */
#include <gtest/gtest.h>
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/util/BaseSingleton.h"
#include "game_engine/util/Message.h"

namespace {

using game_engine::util::Message;

using MessageTest = enginetest::EngineTest;

TEST_F(MessageTest, TheHyphenLineComesOnlyBeforeTheFirstMessageOfTheRun) {
  enginetest::TraceCapture out;
  Message::show("a", 1, true);
  Message::show("Engine document class set");
  // The sum 0.1 + 0.2 is not the double nearest to 0.3, so its text needs 17 significant digits,
  // while 2.5 stays short.
  Message::show(2.5, std::string("x"), -3, 0.1 + 0.2);
  EXPECT_EQ(out.lines, (std::vector<std::string>{"------------------------", "[Engine Message]: a 1 true",
                                                 "[Engine Message]: Engine document class set",
                                                 "[Engine Message]: 2.5 x -3 0.30000000000000004"}));
}

/// A singleton made through the construction lock, the way the engine's singletons are.
class Settings : public game_engine::util::BaseSingleton {
  RT_CLASS(Settings, game_engine::util::BaseSingleton)
  Settings() { madeWhileLocked = isLocked(); }
  static Settings& instance() {
    // The lambda runs once, on the first call; later calls get the same object without touching
    // the lock.
    static std::shared_ptr<Settings> one = [] {
      unLock();
      auto s = std::make_shared<Settings>();
      lock();
      return s;
    }();
    return *one;
  }
  static bool locked() { return isLocked(); }
  bool madeWhileLocked = true;
};

TEST(BaseSingleton, TheAccessorOpensTheLockOnlyWhileItMakesTheInstance) {
  EXPECT_TRUE(Settings::locked());
  Settings& s = Settings::instance();
  EXPECT_FALSE(s.madeWhileLocked);
  EXPECT_TRUE(Settings::locked());
  EXPECT_EQ(&Settings::instance(), &s);
  Settings direct;  // a direct construction can see the lock
  EXPECT_TRUE(direct.madeWhileLocked);
}

}  // namespace

RT_DEFINE_CLASS(Settings, "tests.util::Settings")
