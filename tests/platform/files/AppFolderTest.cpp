/*
 * Checks that relative paths are resolved only when they stay inside the app folder, and that
 * files in it are loaded in steps with progress, completion or error reports. The fixture builds a
 * real folder tree with a neighbouring folder, an outside folder and symbolic links leading both
 * inside and out. AppFolder turns a relative path into a ResolvedPath holding either a path or an
 * error; FileLoad takes such a folder and a relative path and is driven by step or finish. Further
 * tests cover reading a whole file at once and finding the folder from the program's location.
 */
#include "platform/files/AppFolder.h"
#include "platform/files/FileLoad.h"
#include "support/TestFolder.h"
#include "platform/log/DebugLog.h"

#include <gtest/gtest.h>

using namespace platform;
using testsupport::TestFolder;

namespace {

class AppFolderTest : public ::testing::Test {
 protected:
  TestFolder dir;
  void SetUp() override {
    dir.write("app/game.movie", "movie");
    dir.write("app/art/mute.png", "png");
    dir.write("outside/secret.txt", "secret");
    // A relative link target is read from the folder the link is in, so this one leads from app to
    // its sibling outside. The next link reaches the same place by an absolute target, and the
    // third stays within app.
    std::filesystem::create_symlink("../outside", dir / "app/out");
    std::filesystem::create_symlink((dir / "outside/secret.txt"), dir / "app/escape.txt");
    std::filesystem::create_symlink("art/mute.png", dir / "app/inside-link.png");
    // The name app2 begins with "app", so a comparison of plain text prefixes would take this
    // folder for part of app.
    std::filesystem::create_directories(dir / "app2");
    dir.write("app2/other.txt", "neighbour");
  }
  AppFolder app() { return AppFolder(dir / "app"); }
};

}  // namespace

TEST_F(AppFolderTest, ResolvesPathsInsideTheFolder) {
  AppFolder folder = app();
  ASSERT_TRUE(folder.valid()) << folder.error();
  // The last name has no file behind it: resolving checks where a path leads, not whether
  // something exists there.
  for (const char* rel :
       {"game.movie", "art/mute.png", "./art/mute.png", "art//mute.png", "inside-link.png", "not-yet-there.png"}) {
    SCOPED_TRACE(rel);
    ResolvedPath r = folder.resolve(rel);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(AppFolder::contains(folder.root(), r.path));
  }
  // The result is the target of the link and not the link's own path.
  EXPECT_EQ(folder.resolve("inside-link.png").path, folder.root() / "art/mute.png");
}

TEST_F(AppFolderTest, PathsCannotLeaveTheFolder) {
  AppFolder folder = app();
  struct Case {
    std::string rel;
    std::string why;
  };
  // Any '..' is refused, even in "art/..", which would end at the app folder itself, and so is an
  // absolute path to a file inside it. The last case passes its length of 19 explicitly, as the
  // string would otherwise end at the NUL: 10 characters, the NUL and 8 more.
  const Case cases[] = {
      {"/etc/passwd", "absolute path"},
      {(dir / "app/game.movie").string(), "absolute path"},
      {"../outside/secret.txt", "'..'"},
      {"art/../../outside/secret.txt", "'..'"},
      {"art/..", "'..'"},
      {"../app2/other.txt", "'..'"},
      {"out/secret.txt", "leads outside"},
      {"escape.txt", "leads outside"},
      {"", "empty"},
      {std::string("game.movie\0/../../x", 19), "NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    ResolvedPath r = folder.resolve(c.rel);
    EXPECT_FALSE(r.ok());
    // A refused path must come back empty, so a caller that overlooks the error has no path to
    // open.
    EXPECT_TRUE(r.path.empty());
    EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
  }
}

TEST(AppFolderContains, ComparesWholeComponents) {
  EXPECT_TRUE(AppFolder::contains("/opt/app", "/opt/app"));
  EXPECT_TRUE(AppFolder::contains("/opt/app", "/opt/app/a/b"));
  EXPECT_TRUE(AppFolder::contains("/opt/app/", "/opt/app/a"));
  EXPECT_FALSE(AppFolder::contains("/opt/app", "/opt/app2/a"));
  EXPECT_FALSE(AppFolder::contains("/opt/app", "/opt"));
  EXPECT_FALSE(AppFolder::contains("/opt/app", "/other/app"));
}

TEST_F(AppFolderTest, AMissingRootIsReported) {
  AppFolder folder(dir / "nowhere");
  EXPECT_FALSE(folder.valid());
  EXPECT_NE(folder.error().find((dir / "nowhere").string()), std::string::npos);
  // A folder that is not valid resolves nothing, not even a plain file name. Below, a regular file
  // given as the root is not valid either.
  EXPECT_FALSE(folder.resolve("game.movie").ok());
  EXPECT_FALSE(AppFolder(dir / "app/game.movie").valid());
}

TEST_F(AppFolderTest, LoadReportsProgressUpToTheTotalThenCompletes) {
  std::string content;
  // Neighbouring bytes differ, so a chunk that is lost, repeated or out of order shows up when the
  // content is compared.
  for (int i = 0; i < 100; ++i) content.push_back(static_cast<char>('a' + i % 26));
  dir.write("app/data.bin", content);
  std::vector<std::pair<uint64_t, uint64_t>> progress;
  std::string received;
  int completions = 0;
  // The final argument, 7, is the chunk size. Constructing the load reads nothing; the first step
  // opens the file and brings in the first 7 bytes.
  FileLoad load(
      app(), "data.bin", [&](uint64_t loaded, uint64_t total) { progress.emplace_back(loaded, total); },
      [&](std::vector<uint8_t> bytes) {
        received.assign(bytes.begin(), bytes.end());
        ++completions;
      },
      [&](const std::string& why) { ADD_FAILURE() << why; }, 7);
  EXPECT_EQ(load.state(), FileLoad::State::Pending);
  ASSERT_TRUE(load.step());
  EXPECT_EQ(load.state(), FileLoad::State::Loading);
  EXPECT_EQ(load.loaded(), 7u);
  EXPECT_EQ(load.total(), 100u);
  // Takes all remaining steps at once, calling the same callbacks on the way.
  load.finish();
  EXPECT_EQ(load.state(), FileLoad::State::Complete);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(received, content);
  ASSERT_EQ(progress.size(), 15u);  // 14 chunks of 7 and the last 2 bytes
  for (size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].second, 100u);
    if (i > 0) {
      EXPECT_GT(progress[i].first, progress[i - 1].first);
    }
  }
  EXPECT_EQ(progress.back().first, 100u);
  EXPECT_EQ(load.loaded(), 100u);
  EXPECT_FALSE(load.step());  // nothing more happens after completion
  EXPECT_EQ(completions, 1);
}

TEST_F(AppFolderTest, AnEmptyFileCompletesWithZeroOfZero) {
  dir.write("app/empty.txt", "");
  std::vector<std::pair<uint64_t, uint64_t>> progress;
  bool complete = false;
  // With no bytes to read there is still one progress report, 0 of 0, ahead of the completion.
  FileLoad load(
      app(), "empty.txt", [&](uint64_t l, uint64_t t) { progress.emplace_back(l, t); },
      [&](std::vector<uint8_t> bytes) { complete = bytes.empty(); }, [](const std::string&) {});
  load.finish();
  EXPECT_TRUE(complete);
  EXPECT_EQ(progress, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}}));
}

TEST_F(AppFolderTest, LoadErrorsNameTheFileAndTheProblem) {
  struct Case {
    const char* rel;
    const char* why;
  };
  const Case cases[] = {
      {"missing.movie", "no such file in the app folder"},
      {"art", "is a folder"},
      {"escape.txt", "leads outside"},
      {"../outside/secret.txt", "'..'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    std::string error;
    bool completed = false;
    // Catches the log during the load, since the same error text must reach three places: the
    // callback, load.error() and the log.
    ScopedLogCapture log;
    FileLoad load(
        app(), c.rel, [](uint64_t, uint64_t) {}, [&](std::vector<uint8_t>) { completed = true; },
        [&](const std::string& why) { error = why; });
    load.finish();
    EXPECT_FALSE(completed);
    EXPECT_EQ(load.state(), FileLoad::State::Failed);
    EXPECT_EQ(error, load.error());
    EXPECT_NE(error.find(std::string("cannot load '") + c.rel + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_TRUE(log.contains(error));
  }
}

TEST_F(AppFolderTest, ReadAllGivesTheBytesOrTheReason) {
  std::string error;
  auto bytes = app().readAll("art/mute.png", &error);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "png");
  EXPECT_EQ(error, "");
  ScopedLogCapture log;
  // An empty result could also come from an empty file, so it is the error text that tells a
  // failure.
  EXPECT_TRUE(app().readAll("nope.png", &error).empty());
  EXPECT_NE(error.find("nope.png"), std::string::npos);
}

TEST_F(AppFolderTest, LocatesTheInstalledOrBuildTreeFolder) {
  std::filesystem::create_directories(dir / "prefix/bin");
  std::filesystem::create_directories(dir / "prefix/share/zenthra");
  std::filesystem::create_directories(dir / "bare/bin");
  auto build = dir / "app";
  // Only the path of the program is used, and no program file exists here. From prefix/bin the
  // lookup goes to the share folder beside bin; if that is absent the build folder is taken,
  // provided it exists, and otherwise there is no result.
  EXPECT_EQ(AppFolder::locateFrom(dir / "prefix/bin/zenthra", build), dir / "prefix/share/zenthra");
  EXPECT_EQ(AppFolder::locateFrom(dir / "bare/bin/zenthra", build), build);
  EXPECT_EQ(AppFolder::locateFrom(dir / "build/src/shell/zenthra", build), build);
  EXPECT_EQ(AppFolder::locateFrom(dir / "bare/bin/zenthra", std::nullopt), std::nullopt);
  EXPECT_EQ(AppFolder::locateFrom(dir / "bare/bin/zenthra", dir / "no-content"), std::nullopt);
}
