/*
 * Exercises a line-based log channel that can send its text to stderr, to a file or into an
 * in-memory capture. Most cases build a private log object, write through it and compare the
 * resulting lines; two go through the process-wide channel that trace() also feeds. File cases
 * read the log back while it is still open, or after the process that wrote it has exited, so they
 * show what has really left the program.
 */
#include "platform/log/DebugLog.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

using platform::DebugLog;
using testsupport::TestFolder;

namespace {

std::vector<std::string> fileLines(const std::filesystem::path& p) {
  std::istringstream in(TestFolder::read(p));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

TEST(DebugLog, CaptureSplitsTextIntoLines) {
  DebugLog log;
  log.startCapture();
  log.write("one");
  // An inner break splits the text and a closing break adds no empty line, so this call yields
  // "two" and "three" with the \r dropped, while the empty string below still counts as one line.
  log.write("two\nthree\r\n");
  log.write("");
  EXPECT_TRUE(log.capturing());
  EXPECT_EQ(log.captured(), (std::vector<std::string>{"one", "two", "three", ""}));
  log.clearCaptured();
  log.write("four");
  EXPECT_EQ(log.stopCapture(), (std::vector<std::string>{"four"}));
  EXPECT_FALSE(log.capturing());
  EXPECT_TRUE(log.captured().empty());
}

TEST(DebugLog, FileIsAppendedAndEachLineIsOnDiskAtOnce) {
  TestFolder dir;
  auto path = dir.write("run.log", "earlier run\n");
  DebugLog log;
  ASSERT_TRUE(log.toFile(path.string()));
  EXPECT_EQ(log.filePath(), path.string());
  log.write(">>> Error 1");
  // Read while the log still holds the file open: nothing may wait in a buffer.
  EXPECT_EQ(fileLines(path), (std::vector<std::string>{"earlier run", ">>> Error 1"}));
  log.write("Forced program termination.");
  EXPECT_EQ(fileLines(path).back(), "Forced program termination.");
  log.toStderr();
  EXPECT_EQ(log.filePath(), "");
}

TEST(DebugLog, UnopenableFileKeepsTheChannelAndSaysWhy) {
  TestFolder dir;
  std::string bad = (dir / "missing/folder/run.log").string();
  DebugLog log;
  log.startCapture();
  EXPECT_FALSE(log.toFile(bad));
  EXPECT_EQ(log.filePath(), "");
  auto lines = log.stopCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(bad), std::string::npos);
  EXPECT_NE(lines[0].find("No such file"), std::string::npos);
}

TEST(DebugLog, LinesWrittenJustBeforeAnAbruptExitAreKept) {
  TestFolder dir;
  auto path = dir / "fatal.log";
  // EXPECT_EXIT runs this block in a child process, so pointing the process-wide channel at a file
  // does not touch the one the other tests share.
  EXPECT_EXIT(
      {
        platform::debugLog().toFile(path.string());
        platform::debugLog().write(">>> Error 1009: child missing");
        platform::trace("Forced program termination.");
        ::_exit(0);  // no destructors, no stream flushing
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(fileLines(path),
            (std::vector<std::string>{">>> Error 1009: child missing", "Forced program termination."}));
}

TEST(DebugLog, LinesFromSeveralThreadsNeverInterleave) {
  TestFolder dir;
  auto path = dir / "threads.log";
  DebugLog log;
  ASSERT_TRUE(log.toFile(path.string()));
  const std::string body(300, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) log.write(std::to_string(t) + ":" + body);
    });
  for (auto& th : threads) th.join();
  auto lines = fileLines(path);
  ASSERT_EQ(lines.size(), 800u);
  for (const auto& line : lines) {
    // Four threads times 200 writes give 800 lines, each a digit, a colon and 300 characters, so
    // any length but 302 means that two writes were mixed.
    ASSERT_EQ(line.size(), body.size() + 2) << line.substr(0, 20);
    EXPECT_EQ(line.substr(2), body);
  }
}

TEST(DebugLog, TraceGoesToTheProcessWideChannel) {
  platform::ScopedLogCapture capture;
  platform::trace("step 3 of 5");
  EXPECT_TRUE(capture.contains("step 3 of 5"));
  EXPECT_FALSE(capture.contains("step 4"));
  EXPECT_TRUE(platform::debugLog().capturing());
}
