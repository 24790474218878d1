/*
 * Checks the timing of a pulsing thumb by recording its horizontal scale after each of 120 ticks
 * and looking for the peaks and the low point.
 */
#include <algorithm>
#include "game/GameTestSupport.h"
#include "game/MyPulseThumb.h"

namespace {

class MyPulseThumbTest : public gametest::GameTest {};

TEST_F(MyPulseThumbTest, FirstRiseKeepsTheDefaultLaterHalvesTakeASecond) {
  auto def = lib.clip("thumb", 1, "MyPulseThumb");
  rt::test::TestLibrary::place(*def, "square", "art", 1, 1);
  auto thumb = lib.make<game::MyPulseThumb>("thumb");
  ASSERT_NE(thumb, nullptr);
  EXPECT_DOUBLE_EQ(thumb->scale_duration, 1.0);
  stage().addChild(thumb);
  std::vector<double> s;
  for (int i = 0; i < 120; ++i) {
    ticks(1);
    s.push_back(thumb->scaleX());
  }
  // Up for 0.6 s (18 ticks), down for 1 s (30 ticks), up again for 1 s.
  auto peak = std::max_element(s.begin(), s.begin() + 30);
  // Sample i is taken after tick i + 1: 18 ticks up end at index 17, 30 down at 47, 30 up at 77.
  EXPECT_NEAR(peak - s.begin(), 17, 1);
  EXPECT_NEAR(*peak, 1.2, 1e-3);
  auto low = std::min_element(s.begin() + 20, s.begin() + 70);
  EXPECT_NEAR(low - s.begin(), 47, 2);
  EXPECT_NEAR(*low, 1.0, 1e-3);
  auto second = std::max_element(s.begin() + 50, s.begin() + 100);
  EXPECT_NEAR(second - s.begin(), 77, 2);
}

}  // namespace
