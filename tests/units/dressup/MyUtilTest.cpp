// Numbers out of clip names.
#include <gtest/gtest.h>
#include "units/dressup/MyUtil.h"

namespace {

using units::dressup::MyUtil;

// Feeds clip names and range texts to MyUtil and compares the numbers or pieces that come back.
// Malformed pieces are dropped, which shifts the rest: item_0_2 gives {2}, so an index in the
// result is not an index in the name.
TEST(MyUtilTest, IdArrayReadsTheNumbersOfANameAndDropsZeros) {
  struct Case {
    const char* name;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"item_5_1_2", {5, 1, 2}}, {"ftem_17_1", {17, 1}}, {"item_0_2", {2}},   {"type_2", {2}},
      {"item_3a_1", {1}},        {"cat_2.9", {2}},       {"item", {}},        {"item__4", {4}},
      {"item_-3_1", {-3, 1}},    {"item_0x10_1", {1}},   {"item_inf_2", {2}}, {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(MyUtil::getIDArray(c.name), c.ids) << c.name;
  EXPECT_EQ(MyUtil::getIDArray("a-5-6", "-"), (std::vector<int>{5, 6}));
}

// Piece 0 is the leading word and piece 1 the default. The result is raw text, so "x" comes back,
// where getIDArray would drop it.
TEST(MyUtilTest, IdGivesTheRawPieceOrNothing) {
  EXPECT_EQ(MyUtil::getID("item_5_1_2"), "5");
  EXPECT_EQ(MyUtil::getID("item_5_1_2", 3), "2");
  EXPECT_EQ(MyUtil::getID("item_5_1_2", 4), std::nullopt);
  EXPECT_EQ(MyUtil::getID("fat_x", 1), "x");
  EXPECT_EQ(MyUtil::getID("plain"), std::nullopt);
}

// Both ends are included, so 7..7 gives one value. A falling range, or an end that is missing or
// not a number, gives none.
TEST(MyUtilTest, RangeSplitsAtTheTwoDots) {
  struct Case {
    const char* text;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"1..6", {1, 2, 3, 4, 5, 6}},
      {"10..16", {10, 11, 12, 13, 14, 15, 16}},
      {"7..7", {7}},
      {"-1..1", {-1, 0, 1}},
      {"6..1", {}},
      {"1-6", {}},
      {"..6", {}},
      {"a..b", {}},
      {"1..", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(MyUtil::generateRange(c.text), c.values) << c.text;
}

}  // namespace
