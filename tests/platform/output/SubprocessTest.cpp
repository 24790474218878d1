/*
 * Runs platform::Subprocess against small shell scripts written into a TestFolder. One test covers
 * the lookup on a search path, the other a waited run and a detached start, with failures read
 * from the result fields or the reason text.
 */
#include "platform/output/Subprocess.h"
#include "support/TestFolder.h"

#include <csignal>
#include <gtest/gtest.h>

using platform::Subprocess;
using testsupport::TestFolder;

TEST(Subprocess, FindsOnlyExecutableFilesOnTheSearchPath) {
  TestFolder dir;
  dir.write("a/tool", "not executable");
  std::filesystem::create_directories(dir / "b/tool");  // a folder of that name
  auto real = dir.script("c/tool", "exit 0\n");
  dir.script("d/tool", "exit 0\n");
  // Only c and d hold a usable tool, and c comes first. The empty entries from the leading and
  // doubled colons must match nothing, and c's trailing slash must not double in the result.
  std::string path = ":" + (dir / "a").string() + "::" + (dir / "b").string() + ":" + (dir / "c").string() +
                     "/:" + (dir / "d").string();
  EXPECT_EQ(Subprocess::findExecutable("tool", path), (dir / "c").string() + "/tool");
  EXPECT_EQ(Subprocess::findExecutable("other", path), std::nullopt);
  EXPECT_EQ(Subprocess::findExecutable("tool", ""), std::nullopt);
  EXPECT_EQ(Subprocess::findExecutable("", path), std::nullopt);
  // A name with a slash is checked as it stands: it is found even with an empty search path.
  EXPECT_EQ(Subprocess::findExecutable(real.string(), ""), real.string());
  EXPECT_EQ(Subprocess::findExecutable((dir / "a/tool").string(), path), std::nullopt);
}

TEST(Subprocess, RunReportsOutputStatusAndSignal) {
  TestFolder dir;
  // Each argument is printed with a '|' after it, so one that a shell had split or expanded would
  // show: "a b" stays whole and $HOME stays literal.
  auto tool = dir.script("tool", "printf '%s|' \"$@\"\necho \"$ZEN_TEST_VALUE\"\nexit 3\n");
  auto result = Subprocess::run({tool.string(), "a b", "$HOME", "--x=;y"}, true, {"ZEN_TEST_VALUE=seen"});
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_FALSE(result.succeeded());
  EXPECT_EQ(result.output, "a b|$HOME|--x=;y|seen\n");

  auto killed = dir.script("killed", "kill -TERM $$\n");
  auto k = Subprocess::run({killed.string()}, false);
  EXPECT_TRUE(k.started);
  EXPECT_EQ(k.signal, SIGTERM);
  EXPECT_NE(k.error.find("signal"), std::string::npos);

  auto missing = Subprocess::run({(dir / "nope").string()}, true);
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.error.find("nope"), std::string::npos);
  EXPECT_FALSE(Subprocess::run({}, false).started);
  std::string reason;
  EXPECT_FALSE(Subprocess::spawnDetached({(dir / "nope").string()}, &reason));
  EXPECT_NE(reason.find("nope"), std::string::npos);
}
