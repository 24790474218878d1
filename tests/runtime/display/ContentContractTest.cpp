#include <gtest/gtest.h>
#include <string>
#include "runtime/display/ContentContract.h"
#include "runtime/display/MovieClip.h"

namespace contracttest {

/// A screen that needs a "panel" clip, may have a "logo" and says what its property means.
class Screen : public rt::MovieClip {
  RT_CLASS(Screen, rt::MovieClip)
  unsigned next_frame = 0;
};

/// A screen of a screen: inherits the panel, adds a child found by class and a property of its own.
class Special : public Screen {
  RT_CLASS(Special, Screen)
  bool fancy = false;
};

/// Describes a property that no class in its chain has: the contract reports it.
class Wrong : public rt::MovieClip {
  RT_CLASS(Wrong, rt::MovieClip)
};

}  // namespace contracttest

RT_DEFINE_CLASS(contracttest::Screen, "tests.contract::Screen", {
  b.property("next_frame", &contracttest::Screen::next_frame);
  b.describe("next_frame", "the frame after this one | or none");
  b.requiresChild<rt::MovieClip>("panel", "code 100 fault");
  b.mayHaveChild("logo", "opens the portal");
  b.note("Stops on its first frame.");
})
RT_DEFINE_CLASS(contracttest::Special, "tests.contract::Special", {
  b.property("fancy", &contracttest::Special::fancy);
  b.requiresChildOfClass<contracttest::Screen>("code 101 fault");
})
RT_DEFINE_CLASS(contracttest::Wrong, "tests.contract::Wrong", { b.describe("speed", "how fast"); })

namespace {

/// The section of one class in the contract.
std::string section(const std::string& doc, const std::string& cls) {
  auto at = doc.find("\n## `" + cls + "`\n");
  if (at == std::string::npos) return "";
  auto end = doc.find("\n## ", at + 1);
  return doc.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(ContentContract, ListsChildrenAndPropertiesWithWhatTheyMean) {
  std::string doc = rt::ContentContract::markdown();
  std::string screen = section(doc, "tests.contract::Screen");
  ASSERT_FALSE(screen.empty()) << doc;
  EXPECT_NE(screen.find("Base: `runtime.display::MovieClip`. Content can make it."), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nStops on its first frame.\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("| `panel` | `runtime.display::MovieClip` | required | code 100 fault |  |"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("| `logo` | any | optional | opens the portal |  |"), std::string::npos) << screen;
  // A '|' in a text would end the table cell.
  EXPECT_NE(screen.find("| `next_frame` | unsigned integer | the frame after this one \\| or none |  |"),
            std::string::npos)
      << screen;

  // A subclass shows what it inherits, and from whom; runtime properties are left to movie-format.md.
  std::string special = section(doc, "tests.contract::Special");
  ASSERT_FALSE(special.empty()) << doc;
  EXPECT_NE(special.find("Base: `tests.contract::Screen` < `runtime.display::MovieClip`."), std::string::npos);
  EXPECT_NE(special.find("| (by class) | `tests.contract::Screen` | required | code 101 fault |  |"), std::string::npos)
      << special;
  EXPECT_NE(special.find("| `panel` | `runtime.display::MovieClip` | required | code 100 fault | `Screen` |"),
            std::string::npos)
      << special;
  EXPECT_NE(special.find("| `fancy` | boolean |  |  |"), std::string::npos) << special;
  EXPECT_NE(special.find("| `next_frame` | unsigned integer | the frame after this one \\| or none | `Screen` |"),
            std::string::npos)
      << special;
  EXPECT_EQ(special.find("`x`"), std::string::npos) << special;
  EXPECT_TRUE(section(doc, "runtime.display::MovieClip").empty());
}

TEST(ContentContract, ADescriptionOfAMissingPropertyIsAProblem) {
  auto problems = rt::ContentContract::problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "tests.contract::Wrong describes the instance property \"speed\", which it does not have");
}

}  // namespace
