/*
 * Runs the platform App headless, on a 320 by 200 stage with threads set to 0, and checks its
 * frame loop from outside. A test makes an App from options, passes begin() a callback that
 * receives the runtime, and goes on to step(), resize() or writeShot() once begin() has returned
 * no value. An empty optional means carry on; a value from begin() or step() is an exit status.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "platform/app/App.h"
#include "runtime/display/Stage.h"

namespace {

namespace fs = std::filesystem;

platform::Options headless(long frames) {
  platform::Options o;
  o.headless = true;
  o.frames = frames;
  o.width = 320;
  o.height = 200;
  o.threads = 0;
  return o;
}

// A host that drives the frames itself sees the same run as run() does.
TEST(App, StepsEndWhereTheFrameBudgetEnds) {
  platform::App app(headless(5));
  int added = 0;
  ASSERT_FALSE(app.begin([&](rt::Runtime&) { ++added; }).has_value());
  EXPECT_EQ(added, 1);
  int steps = 0;
  std::optional<int> status;
  while (!(status = app.step())) ++steps;
  // Only steps that returned empty are counted, so the sixth call, which returns the status, is
  // not among the 5.
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(app.runtime().tickCount(), 5u);
  EXPECT_EQ(app.finish(*status), 0);
}

TEST(App, BeginRefusesAScriptThatCannotBeRead) {
  auto o = headless(5);
  // The process id keeps the name from clashing with another run's file.
  o.script = (fs::temp_directory_path() / ("zen-app-missing-" + std::to_string(::getpid()) + ".zs")).string();
  platform::App app(o);
  bool started = false;
  auto failed = app.begin([&](rt::Runtime&) { started = true; });
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(*failed, 2);
  EXPECT_FALSE(started);
}

TEST(App, ResizeGivesTheStageAndTheFrameTheNewSize) {
  platform::App app(headless(-1));
  int resizes = 0;
  ASSERT_FALSE(app.begin([&](rt::Runtime& r) {
                    r.stage().addEventListener(rt::Event::RESIZE, rt::Listener::fn([&](rt::Event&) { ++resizes; }));
                  })
                   .has_value());
  ASSERT_FALSE(app.step());
  app.resize(200, 400);
  EXPECT_EQ(app.runtime().stage().stageWidth(), 200);
  EXPECT_EQ(app.runtime().stage().stageHeight(), 400);
  EXPECT_EQ(resizes, 1);
  // The same size again, or a size of nothing, changes nothing.
  app.resize(200, 400);
  app.resize(0, 300);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(app.runtime().stage().stageHeight(), 400);
  ASSERT_FALSE(app.step());
  fs::path shot = fs::temp_directory_path() / ("zen-app-resize-" + std::to_string(::getpid()) + ".png");
  std::string why;
  ASSERT_TRUE(app.writeShot(shot.string(), &why)) << why;
  // PNG width and height, big-endian, at bytes 16 and 20.
  std::ifstream in(shot, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // The bytes are unsigned, so they widen to int without a sign: 00 00 00 C8 gives 200.
  auto be = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  EXPECT_EQ(be(16), 200);
  EXPECT_EQ(be(20), 400);
  fs::remove(shot);
}

}  // namespace
