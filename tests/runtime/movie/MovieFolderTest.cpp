/*
 * Builds a small directory tree on disk and checks which names rt::MovieFolder resolves inside it,
 * and which files it agrees to read. The fixture makes the tree before a test and removes it
 * afterwards, with links that stay inside the movie folder and links that lead out of it. Refusals
 * are checked by a fragment of their reason as well, so a name turned down on the wrong ground
 * still fails. The named pipe test also goes through rt::Movie::load, to see the refusal as a
 * movie's author would.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <sys/stat.h>
#include "MovieTestSupport.h"
#include "runtime/movie/MovieFolder.h"

namespace fs = std::filesystem;

namespace {

/// A movie folder with a file inside, a sibling folder whose name starts like it, and links.
class MovieFolderPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // reuse the path, hence the removal before building.
    base = fs::temp_directory_path() / ("zen-folder-test-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "movie" / "art");
    fs::create_directories(base / "movie2");
    std::ofstream(base / "movie" / "art" / "a.svg") << "<svg/>";
    std::ofstream(base / "movie2" / "secret.svg") << "<svg/>";
    std::ofstream(base / "outside.svg") << "<svg/>";
    fs::create_symlink(base / "outside.svg", base / "movie" / "art" / "out.svg");
    fs::create_symlink(base / "movie2", base / "movie" / "sibling");
    // A relative link target counts from the link's own directory, so this one means
    // movie/art/a.svg.
    fs::create_symlink("a.svg", base / "movie" / "art" / "inside.svg");
    fs::create_symlink("nothing.svg", base / "movie" / "art" / "dangling.svg");
  }
  void TearDown() override { fs::remove_all(base); }
  fs::path base;
};

TEST_F(MovieFolderPaths, NothingOutsideTheFolderCanBeNamed) {
  rt::MovieFolder folder((base / "movie").string());
  ASSERT_TRUE(folder.ok()) << folder.error();
  struct Case {
    std::string name;
    const char* why;  // empty: the name resolves
  };
  // The last name needs its length spelled out: 9 characters, the NUL and the "x" make 11, while a
  // plain literal would end at the NUL and resolve.
  const Case cases[] = {
      {"art/a.svg", ""},
      {"./art/a.svg", ""},
      {"art//a.svg", ""},
      {"art/inside.svg", ""},  // a link that stays inside is fine
      {"", "empty"},
      {"/etc/passwd", "absolute"},
      {(base / "outside.svg").string(), "absolute"},
      {"../outside.svg", "\"..\""},
      {"art/../art/a.svg", "\"..\""},
      {"art/out.svg", "out of the movie folder"},
      {"sibling/secret.svg", "out of the movie folder"},  // "movie2" starts like "movie"
      {"art/dangling.svg", "missing"},
      {"art/none.svg", "missing"},
      {"art", "not a file"},
      {"art\\a.svg", "use '/'"},
      {std::string("art/a.svg\0x", 11), "NUL"},
  };
  for (const Case& c : cases) {
    std::string why;
    auto p = folder.resolve(c.name, why);
    if (std::string(c.why).empty()) {
      ASSERT_TRUE(p) << c.name << ": " << why;
      // The expected path is canonical because the temporary directory may itself lie behind a
      // link; inside.svg must come out as its target.
      EXPECT_EQ(*p, fs::canonical(base / "movie" / "art" / "a.svg")) << c.name;
    } else {
      EXPECT_FALSE(p) << c.name;
      EXPECT_NE(why.find(c.why), std::string::npos) << c.name << " -> " << why;
    }
  }
}

TEST_F(MovieFolderPaths, AMissingFolderOrAFileIsNoMovieFolder) {
  EXPECT_FALSE(rt::MovieFolder((base / "nope").string()).ok());
  rt::MovieFolder file((base / "outside.svg").string());
  EXPECT_FALSE(file.ok());
  EXPECT_NE(file.error().find("not a folder"), std::string::npos);
  EXPECT_FALSE(rt::MovieFolder("").ok());
}

TEST_F(MovieFolderPaths, ReadingIsBounded) {
  std::string out, why;
  auto p = base / "outside.svg";
  EXPECT_TRUE(rt::MovieFolder::readFile(p, 100, out, why));
  EXPECT_EQ(out, "<svg/>");
  // The file has 6 bytes. Over the limit, readFile fails instead of cutting the text short,
  // whereas readHead below returns the first 4.
  EXPECT_FALSE(rt::MovieFolder::readFile(p, 3, out, why));
  EXPECT_NE(why.find("larger than 3 bytes"), std::string::npos);
  EXPECT_TRUE(rt::MovieFolder::readHead(p, 4, out, why));
  EXPECT_EQ(out, "<svg");
}

// Opening a named pipe for reading waits for a writer: it must be refused at once instead.
TEST_F(MovieFolderPaths, NamedPipesAreRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo((base / "movie" / "movie.json").c_str(), 0600), 0);
  std::string out, why;
  EXPECT_FALSE(rt::MovieFolder::readFile(base / "movie" / "movie.json", 100, out, why));
  EXPECT_EQ(why, "not a regular file");
  EXPECT_FALSE(rt::MovieFolder::readHead(base / "movie" / "movie.json", 4, out, why));
  EXPECT_EQ(why, "not a regular file");
  rt::MovieLoad load = rt::Movie::load((base / "movie").string());
  ASSERT_FALSE(load.ok());
  EXPECT_NE(load.errorText().find("\"movie.json\": not a file"), std::string::npos) << load.errorText();
}

}  // namespace
