#pragma once
// Included first in every unit test of the web build: WebAssembly has no fork, so GoogleTest
// has no death tests there. A check that something ends the program is recorded as skipped,
// saying why, instead of failing to compile; the test goes on past it (its clean-up runs).
#include <gtest/gtest.h>

#if !GTEST_HAS_DEATH_TEST
#define ZEN_NO_DEATH_TEST GTEST_MESSAGE_("no death tests in WebAssembly (no fork)", ::testing::TestPartResult::kSkip)
#define EXPECT_DEATH(statement, regex) ZEN_NO_DEATH_TEST
#define ASSERT_DEATH(statement, regex) ZEN_NO_DEATH_TEST
#define EXPECT_EXIT(statement, predicate, regex) ZEN_NO_DEATH_TEST
#define ASSERT_EXIT(statement, predicate, regex) ZEN_NO_DEATH_TEST
// The predicates that such tests name, so that they still compile.
namespace testing {
class ExitedWithCode {
 public:
  explicit ExitedWithCode(int) {}
  bool operator()(int) const { return false; }
};
class KilledBySignal {
 public:
  explicit KilledBySignal(int) {}
  bool operator()(int) const { return false; }
};
}  // namespace testing
#endif
