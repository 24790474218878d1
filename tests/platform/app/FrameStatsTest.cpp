/*
 * Checks the frame statistics: the arithmetic of spread(), the text made by report() and the file
 * made by write(). Each record holds a tick, a screen name, tick and render times, damaged pixels
 * and cache bytes, with optional detail figures after them. The report turns the records into
 * summary lines, a table by screen and a tab-separated table by frame. Expected strings are
 * matched from the start of a line, so their column widths and spaces matter.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "platform/app/FrameStats.h"

namespace {

using platform::FrameStats;

// The tests look for this exact line and count the rows after it, so a change to the report's
// columns must be made here too.
const char* const HEADER =
    "tick\tscreen\ttick_ms\trender_ms\tdamage_px\tcache_bytes\trasterized\tahead\tresampled\tgroups\tbuild_ms\t"
    "prepare_ms\tpaint_ms";

// Nearest rank takes the value at position ceil(p * n) of the sorted list, so a percentile is a
// value that occurred. For 1, 2, 3, 4 the median is rank 2, giving 2 and not 2.5, and p90 is rank
// ceil(3.6) = 4.
TEST(FrameStats, SpreadTakesNearestRankPercentiles) {
  struct Case {
    std::vector<double> values;
    double median, p90, p99, worst, mean;
    // Position in the order given, not in sorted order: 3, 1, 2 gives 0. An empty list also gives
    // 0.
    size_t worstIndex;
  };
  std::vector<double> hundred;
  // Descending input shows that the values need not arrive sorted.
  for (int i = 100; i >= 1; --i) hundred.push_back(i);  // 100, 99, ..., 1
  const Case cases[] = {
      {{}, 0, 0, 0, 0, 0, 0},
      {{7}, 7, 7, 7, 7, 7, 0},
      {{3, 1, 2}, 2, 3, 3, 3, 2, 0},
      {{1, 2, 3, 4}, 2, 4, 4, 4, 2.5, 3},
      {hundred, 50, 90, 99, 100, 50.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values.size()) + " values");
    FrameStats::Spread s = FrameStats::spread(c.values);
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.p90, c.p90);
    EXPECT_DOUBLE_EQ(s.p99, c.p99);
    EXPECT_DOUBLE_EQ(s.worst, c.worst);
    EXPECT_DOUBLE_EQ(s.mean, c.mean);
    EXPECT_EQ(s.worstIndex, c.worstIndex);
  }
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Searching backwards from position 0 can match only at the start of the line, so the text further
// along does not count.
bool hasLineStarting(const std::vector<std::string>& ls, const std::string& start) {
  for (const auto& l : ls)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

TEST(FrameStats, ReportNamesTheWorstFrameAndSplitsByScreen) {
  // A 100 x 10 device: 1000 pixels. Title frames are cheap, the change to the level select is
  // dear and repaints everything.
  FrameStats stats(100, 10, 0);
  for (int i = 1; i <= 8; ++i) stats.record({uint64_t(i), "Tts", 0.5, 0.5, 100, size_t(1) << 20});
  stats.record({9, "MyLevelSelect", 2.0, 7.0, 1000, size_t(3) << 20, 5, 1, 2, 3, 0.25, 5.5, 1.25});
  stats.record({10, "MyLevelSelect", 1.0, 4.0, 500, size_t(2) << 20});
  // The argument is the peak memory in bytes: 50 << 20 prints as 50.0 MB.
  std::string text = stats.report(uint64_t(50) << 20);
  auto ls = lines(text);
  ASSERT_FALSE(ls.empty());
  EXPECT_EQ(ls[0], "zenthra frame report: 10 frames at 100x10, 0 helper threads for drawing");
  // A frame's time is tick plus render. Sorted, these are eight of 1, then 5 and 9, so the median
  // is rank 5, p90 rank 9 and p99 rank 10.
  EXPECT_TRUE(hasLineStarting(ls, "frame ms     median    1.00  p90    5.00  p99    9.00  worst    9.00")) << text;
  EXPECT_TRUE(hasLineStarting(ls, "worst frame  tick 9 on MyLevelSelect: 9.00 ms (tick 2.00, render 7.00), 100.0%"))
      << text;
  EXPECT_TRUE(hasLineStarting(ls, "over 4 ms    2 of 10 frames")) << text;
  EXPECT_TRUE(hasLineStarting(ls, "damage %     median   10.00")) << text;
  EXPECT_NE(text.find("(1 frames repainted whole)"), std::string::npos) << text;
  EXPECT_TRUE(hasLineStarting(ls, "cache        peak 3.0 MB, at the end 2.0 MB")) << text;
  EXPECT_TRUE(hasLineStarting(ls, "peak memory  50.0 MB")) << text;
  // One line per screen, in order of appearance: frames, median, p90, p99, worst, mean tick,
  // mean render, frames over the budget.
  EXPECT_TRUE(
      hasLineStarting(ls, "Tts                           8    1.00    1.00    1.00    1.00    0.50    0.50      0"))
      << text;
  // The frames took 9 and 5 ms: the median is rank 1 of 2, so 5. The mean tick is (2 + 1) / 2 =
  // 1.50 and the mean render (7 + 4) / 2 = 5.50.
  EXPECT_TRUE(
      hasLineStarting(ls, "MyLevelSelect                 2    5.00    9.00    9.00    9.00    1.50    5.50      2"))
      << text;
  // Then every frame.
  auto header = std::find(ls.begin(), ls.end(), HEADER);
  ASSERT_NE(header, ls.end());
  EXPECT_EQ(ls.end() - header - 1, 10);
  // Row 1 after the header is tick 1, so header + 9 is tick 9; 3 << 20 bytes print as 3145728.
  EXPECT_EQ(*(header + 9), "9\tMyLevelSelect\t2.000\t7.000\t1000\t3145728\t5\t1\t2\t3\t0.250\t5.500\t1.250");
}

// The frames before the first screen (the movie loads in the first) are reported on a line of
// their own and left out of the summary; a run that never shows a screen keeps them all.
TEST(FrameStats, TheStartBeforeTheFirstScreenIsReportedApart) {
  FrameStats stats(100, 10, 0);
  stats.record({1, "", 80.0, 12.0, 1000, 0});
  stats.record({2, "", 3.0, 2.0, 1000, 0});
  for (int i = 3; i <= 6; ++i) stats.record({uint64_t(i), "Tts", 0.5, 0.5, 100, 0});
  stats.record({7, "Tts", 1.0, 4.0, 1000, 0});
  EXPECT_EQ(stats.startFrames(), 2u);
  std::string text = stats.report(0);
  auto ls = lines(text);
  EXPECT_TRUE(hasLineStarting(ls,
                              "start        2 frames before the first screen (the movie loads): 97.00 ms (tick "
                              "83.00, render 14.00), not in the figures below"))
      << text;
  // Five frames remain, four of 1 ms and one of 5, so p90 is rank ceil(4.5) = 5.
  EXPECT_TRUE(hasLineStarting(ls, "frame ms     median    1.00  p90    5.00  p99    5.00  worst    5.00")) << text;
  EXPECT_TRUE(hasLineStarting(ls, "worst frame  tick 7 on Tts: 5.00 ms")) << text;
  EXPECT_TRUE(hasLineStarting(ls, "over 4 ms    1 of 5 frames")) << text;
  // Ticks 1 and 2 also damaged 1000 pixels, but only tick 7 is counted.
  EXPECT_NE(text.find("(1 frames repainted whole)"), std::string::npos) << text;
  // The screens' table and the frames' table still hold every frame.
  EXPECT_TRUE(hasLineStarting(ls, "-                             2")) << text;
  auto header = std::find(ls.begin(), ls.end(), HEADER);
  ASSERT_NE(header, ls.end());
  EXPECT_EQ(ls.end() - header - 1, 7);

  FrameStats noScreen(100, 10, 0);
  noScreen.record({1, "", 50.0, 10.0, 1000, 0});
  noScreen.record({2, "", 1.0, 1.0, 10, 0});
  EXPECT_EQ(noScreen.startFrames(), 0u);
  auto nl = lines(noScreen.report(0));
  EXPECT_FALSE(hasLineStarting(nl, "start"));
  EXPECT_TRUE(hasLineStarting(nl, "over 4 ms    1 of 2 frames"));
}

TEST(FrameStats, WritingIntoAMissingFolderSaysWhere) {
  FrameStats stats(10, 10, 0);
  std::string why;
  EXPECT_FALSE(stats.write("no_such_folder_for_stats/report.txt", 0, &why));
  // The message names the folder, not the file, and the folder is not created on the way.
  EXPECT_NE(why.find("'no_such_folder_for_stats'"), std::string::npos) << why;
  auto file = std::filesystem::temp_directory_path() / ("zen-stats-" + std::to_string(::getpid()) + ".txt");
  ASSERT_TRUE(stats.write(file.string(), 0, &why)) << why;
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "zenthra frame report: 0 frames at 10x10, 0 helper threads for drawing");
  std::filesystem::remove(file);
}

}  // namespace
