/*
 * Checks two pieces of state in a bare runtime: whether busy tokens still hold it, and which exit
 * status survives repeated quit calls.
 */
#include <gtest/gtest.h>
#include "runtime/display/Runtime.h"

namespace {

TEST(RuntimeState, IdleOnlyWhenEveryBusyTokenHasGone) {
  rt::Runtime runtime;
  EXPECT_TRUE(runtime.idle());
  auto a = runtime.busyToken();
  auto b = runtime.busyToken();
  EXPECT_FALSE(runtime.idle());
  a.reset();
  EXPECT_FALSE(runtime.idle());
  auto copy = b;
  b.reset();
  EXPECT_FALSE(runtime.idle());  // a copy keeps it busy
  copy.reset();
  EXPECT_TRUE(runtime.idle());
}

TEST(RuntimeState, QuitKeepsTheFirstFailingStatus) {
  struct Case {
    std::vector<int> asked;
    int status;
  };
  // A zero does not count as the first status: 0, 1, 0 ends as 1, while 1, 2 stays at 1.
  for (const Case& c : {Case{{0}, 0}, Case{{1}, 1}, Case{{0, 1, 0}, 1}, Case{{1, 2}, 1}}) {
    rt::Runtime runtime;
    EXPECT_FALSE(runtime.quitRequested());
    for (int s : c.asked) runtime.quit(s);
    EXPECT_TRUE(runtime.quitRequested());
    EXPECT_EQ(runtime.exitStatus(), c.status);
  }
}

}  // namespace
