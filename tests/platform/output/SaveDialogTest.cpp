/*
 * Follows a picture from its proposed name to the finished file. Names are first reduced to one
 * harmless path component; then either a folder dialog picks the next unused name by itself, or a
 * chooser dialog asks an external program where to save and can hand over to a fallback. The last
 * group tests the underlying file writes, which must leave either the complete file or nothing,
 * even with racing threads, a full quota or a locked folder. Each test works in its own temporary
 * folder, and the chooser is played by a shell script.
 */
#include "platform/output/SaveDialog.h"
#include "platform/files/AtomicFile.h"
#include "support/TestFolder.h"
#include "platform/log/DebugLog.h"

#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using testsupport::TestFolder;

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Looks for names that end in .tmp, the sign of a write that did not tidy up. A file called just
// ".tmp" is not counted.
bool hasTempFile(const std::set<std::string>& names) {
  for (const auto& n : names)
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0) return true;
  return false;
}

}  // namespace

TEST(SaveDialogName, IsSanitisedAndGetsTheExtension) {
  struct Case {
    std::string proposed;
    std::string expected;
  };
  // Separators become underscores, control characters vanish, runs of dots shrink to one, and dots
  // and blanks at the ends are removed. "../../etc/passwd" turns into ".._.._etc_passwd", loses
  // its leading dots, has the inner pair reduced and ends as "_._etc_passwd.jpg". Names with
  // nothing left become "picture". A known JPEG ending is kept in its own spelling, while .png
  // stays as part of the stem.
  const Case cases[] = {
      {"zenthra", "zenthra.jpg"},
      {"zenthra.jpg", "zenthra.jpg"},
      {"Photo.JPG", "Photo.JPG"},
      {"photo.jpeg", "photo.jpeg"},
      {"photo.png", "photo.png.jpg"},
      {"../../etc/passwd", "_._etc_passwd.jpg"},
      {"a/b\\c", "a_b_c.jpg"},
      {"bad\nna\x01me\x7f", "badname.jpg"},
      {"", "picture.jpg"},
      {"...", "picture.jpg"},
      {"..jpg", "picture.jpg"},
      {"/", "_.jpg"},
      {"  .hidden  ", "hidden.jpg"},
      {"end..", "end.jpg"},
      {"my..picture", "my.picture.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proposed);
    SafeFileName name = SaveDialog::sanitise(c.proposed);
    EXPECT_EQ(name.full(), c.expected);
    EXPECT_EQ(name.full().find('/'), std::string::npos);
    EXPECT_EQ(name.full().find(".."), std::string::npos);
    EXPECT_FALSE(name.stem.empty());
  }
  // The extension may be given with or without its dot.
  EXPECT_EQ(SaveDialog::sanitise("zenthra", ".pdf").full(), "zenthra.pdf");
  EXPECT_EQ(SaveDialog::sanitise("zenthra", "pdf").full(), "zenthra.pdf");
}

TEST(SaveDialogName, LongNamesAreCutWithoutBreakingCharacters) {
  std::string longName;
  for (int i = 0; i < 150; ++i) longName += "\xc3\xa9";  // 300 bytes of 'é'
  SafeFileName name = SaveDialog::sanitise(longName);
  EXPECT_LE(name.stem.size(), 200u);
  // Each character takes two bytes here, so an odd length would mean that the cut went through the
  // middle of one and left invalid UTF-8.
  EXPECT_EQ(name.stem.size() % 2, 0u);
  EXPECT_EQ(name.stem.substr(0, 4), "\xc3\xa9\xc3\xa9");
  EXPECT_EQ(name.extension, ".jpg");
}

TEST(FolderSaveDialog, NeverReplacesAnExistingFile) {
  TestFolder dir;
  dir.write("pics/zenthra.jpg", "older picture");
  FolderSaveDialog dialog(dir / "pics");
  ScopedLogCapture log;
  // The plain name is taken, so the first save gets number 2. The second proposal already has its
  // extension, which must not be doubled, and it leads to the same stem and so to number 3.
  SaveResult first = dialog.save(bytesOf("first"), "zenthra");
  SaveResult second = dialog.save(bytesOf("second"), "zenthra.jpg");
  ASSERT_TRUE(first.saved()) << first.reason;
  ASSERT_TRUE(second.saved()) << second.reason;
  EXPECT_EQ(first.path, (dir / "pics/zenthra (2).jpg").string());
  EXPECT_EQ(second.path, (dir / "pics/zenthra (3).jpg").string());
  EXPECT_EQ(TestFolder::read(dir / "pics/zenthra.jpg"), "older picture");
  EXPECT_EQ(TestFolder::read(first.path), "first");
  EXPECT_EQ(TestFolder::read(second.path), "second");
  EXPECT_EQ(dir.names("pics"), (std::set<std::string>{"zenthra.jpg", "zenthra (2).jpg", "zenthra (3).jpg"}));
  EXPECT_TRUE(log.contains("picture saved: " + first.path));
}

TEST(FolderSaveDialog, CreatesItsFolderAndKeepsHostileNamesInside) {
  TestFolder dir;
  FolderSaveDialog dialog(dir / "a/b/c");
  SaveResult result = dialog.save(bytesOf("x"), "../../../escape");
  ASSERT_TRUE(result.saved()) << result.reason;
  // The slashes in the proposal become underscores, so the file lands directly in the target
  // folder. The check below confirms that nothing appeared beside it.
  EXPECT_EQ(std::filesystem::path(result.path).parent_path(), dir / "a/b/c");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"a"}));
}

TEST(FolderSaveDialog, FailureNamesTheFolderAndTheReason) {
  TestFolder dir;
  // A regular file stands where a folder is needed, so creating the path fails for every user,
  // root included, and the test does not depend on permissions.
  dir.write("file", "not a folder");
  FolderSaveDialog dialog(dir / "file/pics");
  ScopedLogCapture log;
  SaveResult result = dialog.save(bytesOf("x"), "zenthra");
  EXPECT_EQ(result.status, SaveResult::Status::Failed);
  EXPECT_NE(result.reason.find((dir / "file/pics").string()), std::string::npos) << result.reason;
  EXPECT_TRUE(log.contains("picture 'zenthra.jpg' not saved"));
  // An empty path stands for "no folder known" and must fail instead of writing into the current
  // directory.
  EXPECT_FALSE(FolderSaveDialog(std::filesystem::path()).save(bytesOf("x"), "z").saved());
}

TEST(FolderSaveDialog, PicturesFolderFollowsTheUserDirsFile) {
  TestFolder dir;
  std::string home = (dir / "home").string();
  struct Case {
    const char* what;
    std::string userDirs;  // empty: no file
    std::string expected;
  };
  // Only an active XDG_PICTURES_DIR line counts, with $HOME and ${HOME} replaced by the given
  // home. Leading blanks and a \r at the end are tolerated, and without a usable entry the result
  // is Pictures under home.
  const Case cases[] = {
      {"no user-dirs file", "", home + "/Pictures"},
      {"home-relative entry", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       home + "/Bilder"},
      {"braced home", "XDG_PICTURES_DIR=\"${HOME}/Fotos\"\n", home + "/Fotos"},
      {"absolute entry", "  XDG_PICTURES_DIR=\"/srv/pictures\"\r\n", "/srv/pictures"},
      {"commented out", "#XDG_PICTURES_DIR=\"/srv/pictures\"\n", home + "/Pictures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the file of the previous round, or the cases without one would read stale settings.
    std::filesystem::remove_all(dir / "home");
    if (!c.userDirs.empty()) dir.write("home/.config/user-dirs.dirs", c.userDirs);
    EXPECT_EQ(FolderSaveDialog::picturesFolder(home, ""), std::filesystem::path(c.expected));
  }
  dir.write("cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Other\"\n");
  // A configuration folder that is passed in takes the place of .config under home, which is used
  // when the argument is empty.
  EXPECT_EQ(FolderSaveDialog::picturesFolder(home, (dir / "cfg").string()), std::filesystem::path(home + "/Other"));
  // Without a home there is nothing to build a path from, and the empty result is what the folder
  // dialog refuses to save into.
  EXPECT_TRUE(FolderSaveDialog::picturesFolder("", "").empty());
}

TEST(SaveDialogFactory, HeadlessRunsSaveIntoTheGivenFolder) {
  TestFolder dir;
  auto dialog = makeSaveDialog(dir / "out");
  // The cast shows which kind of dialog the factory made: a given folder must lead to one that
  // saves without asking.
  auto* folder = dynamic_cast<FolderSaveDialog*>(dialog.get());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->folder(), dir / "out");
}

// ---- the desktop file chooser, played by a script that behaves like zenity ----

class ZenitySaveDialogTest : public ::testing::Test {
 protected:
  TestFolder dir;
  std::filesystem::path args = dir / "args.txt";

  // Builds a script that first records its arguments, one per line, and then acts out the given
  // behaviour. The dialog reads the chosen path from the script's output and the outcome from its
  // exit status, so each test needs only an echo or an exit.
  std::string fakeZenity(const std::string& behaviour) {
    return dir.script("bin/zenity", "printf '%s\\n' \"$@\" > '" + args.string() + "'\n" + behaviour).string();
  }
  // Saves into a folder of its own, so a file or the folder itself appearing there shows that the
  // fallback was used.
  std::unique_ptr<SaveDialog> fallback() { return std::make_unique<FolderSaveDialog>(dir / "fallback"); }
};

TEST_F(ZenitySaveDialogTest, SavesWhereThePlayerChose) {
  auto chosen = dir / "chosen/my picture.jpg";
  std::filesystem::create_directories(chosen.parent_path());
  ZenitySaveDialog dialog(fakeZenity("echo '" + chosen.string() + "'\n"), dir / "start", fallback());
  SaveResult result = dialog.save(bytesOf("jpeg bytes"), "zenthra");
  ASSERT_TRUE(result.saved()) << result.reason;
  EXPECT_EQ(result.path, chosen.string());
  EXPECT_EQ(TestFolder::read(chosen), "jpeg bytes");
  std::string passed = TestFolder::read(args);
  EXPECT_NE(passed.find("--file-selection\n--save\n"), std::string::npos) << passed;
  // The chooser opens with the cleaned name, extension included, inside the start folder, so the
  // player sees what the file will be called.
  EXPECT_NE(passed.find("--filename=" + (dir / "start/zenthra.jpg").string() + "\n"), std::string::npos) << passed;
  EXPECT_FALSE(hasTempFile(dir.names("chosen")));
}

TEST_F(ZenitySaveDialogTest, AFileThePlayerChoseMayBeReplaced) {
  auto chosen = dir.write("chosen.jpg", "old");
  // No fallback is given, so only the chooser path can have written the file. Unlike the folder
  // dialog, it writes to exactly the chosen name and does not count up.
  ZenitySaveDialog dialog(fakeZenity("echo '" + chosen.string() + "'\n"), dir.path(), nullptr);
  ASSERT_TRUE(dialog.save(bytesOf("new"), "zenthra").saved());
  EXPECT_EQ(TestFolder::read(chosen), "new");
}

TEST_F(ZenitySaveDialogTest, CancelSavesNothingAndSaysNothing) {
  // Exit status 1 is how zenity reports a cancelled dialog. It must not be taken for a breakdown,
  // since the fallback would then save a picture that the player had just declined.
  ZenitySaveDialog dialog(fakeZenity("exit 1\n"), dir.path(), fallback());
  ScopedLogCapture log;
  SaveResult result = dialog.save(bytesOf("x"), "zenthra");
  EXPECT_EQ(result.status, SaveResult::Status::Cancelled);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "fallback"));
}

TEST_F(ZenitySaveDialogTest, ABrokenChooserFallsBackToSavingWithoutAsking) {
  // Status 255 means the chooser itself failed, as it does without a display, so the picture goes
  // to the fallback instead of being lost.
  ZenitySaveDialog dialog(fakeZenity("echo 'cannot open display' >&2\nexit 255\n"), dir.path(), fallback());
  ScopedLogCapture log;
  SaveResult result = dialog.save(bytesOf("x"), "zenthra");
  ASSERT_TRUE(result.saved()) << result.reason;
  EXPECT_EQ(result.path, (dir / "fallback/zenthra.jpg").string());
  EXPECT_TRUE(log.contains("file chooser unavailable"));
  EXPECT_EQ(log.lines().size(), 2u);  // the fallback note and one "saved" line, not two

  // With no fallback the same breakdown has to surface as a failure that names the exit status.
  ZenitySaveDialog alone(fakeZenity("exit 255\n"), dir.path(), nullptr);
  SaveResult failed = alone.save(bytesOf("x"), "zenthra");
  EXPECT_EQ(failed.status, SaveResult::Status::Failed);
  EXPECT_NE(failed.reason.find("status 255"), std::string::npos) << failed.reason;

  // A program that cannot be started at all ends the same way as one that breaks down.
  ZenitySaveDialog missing((dir / "bin/no-such-zenity").string(), dir.path(), nullptr);
  EXPECT_EQ(missing.save(bytesOf("x"), "zenthra").status, SaveResult::Status::Failed);
}

TEST_F(ZenitySaveDialogTest, ChoosingAFolderIsAFailure) {
  std::filesystem::create_directories(dir / "somefolder");
  ZenitySaveDialog dialog(fakeZenity("echo '" + (dir / "somefolder").string() + "'\n"), dir.path(), nullptr);
  SaveResult result = dialog.save(bytesOf("x"), "zenthra");
  EXPECT_EQ(result.status, SaveResult::Status::Failed);
  EXPECT_NE(result.reason.find("is a folder"), std::string::npos) << result.reason;
}

// ---- atomic writes ----

class AtomicFileClaim : public ::testing::TestWithParam<AtomicFile::Claim> {};

// Runs once for each way of claiming a name. Six threads ask for the same name at the same moment,
// and each write must end up with a file of its own.
TEST_P(AtomicFileClaim, RacingWritersNeverShareOrReplaceAName) {
  TestFolder dir;
  dir.write("zenthra.jpg", "already there");
  const int threads = 6, each = 5;
  std::vector<std::thread> pool;
  // One list per thread, all created up front: each thread appends only to its own, so no lock is
  // needed, and the outer vector never moves while they run.
  std::vector<std::vector<WriteResult>> results(threads);
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (int i = 0; i < each; ++i) {
        std::string content = "writer " + std::to_string(t) + " file " + std::to_string(i);
        results[static_cast<size_t>(t)].push_back(
            AtomicFile::writeUnique(dir.path(), "zenthra", ".jpg", bytesOf(content), GetParam()));
      }
    });
  // The results may be read only after all threads have finished.
  for (auto& th : pool) th.join();
  std::set<std::string> paths;
  for (int t = 0; t < threads; ++t)
    for (int i = 0; i < each; ++i) {
      const WriteResult& r = results[static_cast<size_t>(t)][static_cast<size_t>(i)];
      ASSERT_TRUE(r.ok) << r.reason;
      // insert() reports false for a path already in the set, which would mean that two writers
      // were given the same file.
      EXPECT_TRUE(paths.insert(r.path).second) << r.path;
      EXPECT_EQ(TestFolder::read(r.path), "writer " + std::to_string(t) + " file " + std::to_string(i));
    }
  EXPECT_EQ(TestFolder::read(dir / "zenthra.jpg"), "already there");
  auto names = dir.names();
  EXPECT_EQ(names.size(), static_cast<size_t>(threads * each + 1));
  EXPECT_FALSE(hasTempFile(names));
  // The 30 new files take the numbers 2 to 31, because the plain name was occupied from the start.
  // Together with the total of 31 this shows that no number was wasted.
  EXPECT_TRUE(names.count("zenthra (31).jpg"));
}

INSTANTIATE_TEST_SUITE_P(AllMethods, AtomicFileClaim,
                         ::testing::Values(AtomicFile::Claim::Best, AtomicFile::Claim::Link,
                                           AtomicFile::Claim::Exclusive),
                         [](const ::testing::TestParamInfo<AtomicFile::Claim>& p) {
                           switch (p.param) {
                             case AtomicFile::Claim::Best:
                               return std::string("Best");
                             case AtomicFile::Claim::Link:
                               return std::string("Link");
                             case AtomicFile::Claim::Exclusive:
                               return std::string("Exclusive");
                           }
                           return std::string("Unknown");
                         });

TEST(AtomicFile, CandidateNamesCountFromTwo) {
  // Attempt 1 is the plain name, so numbering in brackets starts with the second attempt.
  EXPECT_EQ(AtomicFile::candidateName("zenthra", ".jpg", 1), "zenthra.jpg");
  EXPECT_EQ(AtomicFile::candidateName("zenthra", ".jpg", 2), "zenthra (2).jpg");
  EXPECT_EQ(AtomicFile::candidateName("print", ".pdf", 17), "print (17).pdf");
}

TEST(AtomicFile, AFailedWriteLeavesNoTemporaryFile) {
  TestFolder dir;
  dir.write("keep.jpg", "original");
  // A file size limit makes the write fail half-way, even for root, who may write anywhere.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Crossing the limit raises SIGXFSZ, which by default ends the process. Once it is ignored,
  // write() fails with "File too large" and the error path can be tested.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
  // back without privileges.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<uint8_t> big(100000, 7);
  WriteResult unique = AtomicFile::writeUnique(dir.path(), "zenthra", ".jpg", big);
  WriteResult replacing = AtomicFile::writeReplacing(dir / "keep.jpg", big);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and handler apply to the whole process, so both are restored before the checks, which
  // may themselves need to write.
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(unique.ok);
  EXPECT_NE(unique.reason.find("too large"), std::string::npos) << unique.reason;
  EXPECT_FALSE(replacing.ok);
  // Neither attempt may leave a partial or temporary file, and the file that was to be replaced
  // must still have its old content.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"keep.jpg"}));
  EXPECT_EQ(TestFolder::read(dir / "keep.jpg"), "original");
}

TEST(AtomicFile, UnwritableFolderFailsCleanly) {
  TestFolder dir;
  // The outer folder must stay reachable for the unprivileged child, while mode 0555 denies
  // writing in the inner one. The child gives up its group before its user, since it could no
  // longer change groups afterwards. It exits with 2 if it cannot drop root, 1 if the write
  // wrongly succeeds and 0 if it fails as expected, and prints the reason to stderr, where
  // EXPECT_EXIT matches the pattern.
  std::filesystem::create_directories(dir / "locked");
  ::chmod(dir.path().c_str(), 0755);
  ::chmod((dir / "locked").c_str(), 0555);
  // Root may write anywhere, so the attempt runs in a child that gives up root first.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        WriteResult r = AtomicFile::writeUnique(dir / "locked", "zenthra", ".jpg", bytesOf("x"));
        std::fprintf(stderr, "%s\n", r.reason.c_str());
        ::_exit(r.ok ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "cannot create a file in '.*locked': Permission denied");
  ::chmod((dir / "locked").c_str(), 0755);
  EXPECT_TRUE(dir.names("locked").empty());
}

TEST(AtomicFile, RefusesNamesWithSeparatorsAndMissingFolders) {
  TestFolder dir;
  // A stem with a slash would reach into another folder, and an empty one would give a bare
  // ".jpg"; both are refused.
  EXPECT_FALSE(AtomicFile::writeUnique(dir.path(), "a/b", ".jpg", bytesOf("x")).ok);
  EXPECT_FALSE(AtomicFile::writeUnique(dir.path(), "", ".jpg", bytesOf("x")).ok);
  // A missing folder is an error at this level and is not created, unlike in the folder dialog,
  // which makes its own.
  WriteResult missing = AtomicFile::writeUnique(dir / "nope", "a", ".jpg", bytesOf("x"));
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.reason.find((dir / "nope").string()), std::string::npos);
  EXPECT_FALSE(AtomicFile::writeReplacing(dir / "nope/a.jpg", bytesOf("x")).ok);
  EXPECT_TRUE(dir.names().empty());
}
