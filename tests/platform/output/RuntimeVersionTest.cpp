/*
 * Checks that the runtime version text, a platform word followed by four comma-separated numbers,
 * can be parsed and written back unchanged, and that the parser refuses anything looser.
 */
#include "platform/output/RuntimeVersion.h"

#include <gtest/gtest.h>

using platform::RuntimeVersion;

TEST(RuntimeVersion, CurrentTextHasTheReadableFormAndASaveCapableMajor) {
  std::string text = platform::runtimeVersionText();
  auto parsed = RuntimeVersion::parse(text);
  ASSERT_TRUE(parsed) << text;
  EXPECT_FALSE(parsed->platform.empty());
  EXPECT_GT(parsed->major(), 9) << text;
  EXPECT_EQ(parsed->text(), text);
  EXPECT_EQ(RuntimeVersion::current().major(), RuntimeVersion::FEATURE_LEVEL);
}

TEST(RuntimeVersion, ParsesOnlyAWordAndFourNumbers) {
  struct Case {
    const char* text;
    bool ok;
    int major;
  };
  // The match is strict at both ends: a leading or trailing blank, a missing or fifth number, an
  // empty field, a sign or a stray letter all fail. 9999999999 has the right form but does not fit
  // in 32 bits.
  const Case cases[] = {
      {"LNX 10,0,1,0", true, 10},         {"WIN 9,0,115,0", true, 9},   {"AND 32,0,0,465", true, 32},
      {"LNX 10,0,1", false, 0},           {"LNX 10,0,1,0,5", false, 0}, {"10,0,1,0", false, 0},
      {" LNX 10,0,1,0", false, 0},        {"LNX 10,0,1,0 ", false, 0},  {"LNX 10,,1,0", false, 0},
      {"LNX -1,0,1,0", false, 0},         {"LNX 1x,0,1,0", false, 0},   {"", false, 0},
      {"LNX 9999999999,0,0,0", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = RuntimeVersion::parse(c.text);
    EXPECT_EQ(v.has_value(), c.ok);
    if (v && c.ok) {
      EXPECT_EQ(v->major(), c.major);
    }
  }
}
