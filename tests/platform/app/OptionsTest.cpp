/*
 * Checks the command-line parser: good values land in the options, and bad ones give an error
 * text. The parse() helper builds the arguments the way main() receives them. Error texts are
 * compared whole, so rewording a message means changing the table here.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/app/Options.h"

namespace {

platform::ParsedOptions parse(std::vector<std::string> args) {
  args.insert(args.begin(), "zenthra");
  std::vector<const char*> argv;
  // These pointers stay valid because args has stopped growing and outlives the call.
  for (auto& a : args) argv.push_back(a.c_str());
  return platform::parseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, ValuesAreReadAndRangesKept) {
  auto ok = parse({"--headless", "--size", "800x600", "--seed", "42", "--unit", "3", "--threads", "0"});
  ASSERT_EQ(ok.error, "");
  EXPECT_TRUE(ok.options.headless);
  EXPECT_EQ(ok.options.width, 800);
  EXPECT_EQ(ok.options.height, 600);
  EXPECT_EQ(ok.options.seed, 42);
  EXPECT_EQ(ok.options.unit, 3u);
  EXPECT_EQ(ok.options.threads, 0);
  EXPECT_FALSE(parse({}).options.seed.has_value());

  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // 99999999999 is all digits yet refused: it is above 2147483647, the top of a 32-bit int, so
  // digits alone are not enough.
  for (const auto& c : std::vector<Case>{{{"--seed"}, "--seed needs a value"},
                                         {{"--seed", "-1"}, "--seed expects a whole number"},
                                         {{"--seed", "12x"}, "--seed expects a whole number"},
                                         {{"--seed", "99999999999"}, "--seed expects a whole number"},
                                         {{"--size", "10x10"}, "--size expects WxH, for example 1024x768"},
                                         {{"--unit", "0"}, "--unit expects a navigator frame number, from 1"},
                                         {{"--threads", "65"}, "--threads expects a whole number from 0 to 64"},
                                         {{"--bogus"}, "unknown option --bogus"}})
    EXPECT_EQ(parse(c.args).error, c.error) << c.args[0];
}

}  // namespace
