/*
 * Loads pictures through Loader and checks the order of its events, the display object it ends up
 * with and the text of its errors. The fixture writes good and bad files into a temporary folder
 * and makes that the app folder in the shared services. A test calls start to create a loader
 * whose events go to a common log, then advances the runtime with ticks, as nothing is read before
 * the first one.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include "platform/Services.h"
#include "platform/files/Loader.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/graphics/BitmapData.h"

namespace {

namespace fs = std::filesystem;

class LoaderTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side apart. Tests within one process get
  // the same folder name, so TearDown has to remove the folder each time.
  fs::path dir = fs::temp_directory_path() / ("zen-loader-" + std::to_string(::getpid()));
  rt::Runtime runtime{800, 600, 30};
  std::vector<std::string> log;

  void SetUp() override {
    fs::create_directories(dir / "art");
    std::ofstream(dir / "art" / "dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="red"/></svg>)";
    rt::BitmapData(3000, 400, true, 0xFF336699).savePng((dir / "art" / "big.png").string());
    std::ofstream(dir / "art" / "broken.png") << "not a png at all";
    // A header that declares 30000 x 30000 pixels (3.6 GB decoded), with no pixels after it.
    const unsigned char huge[] = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                  0,    0x75, 0x30, 0,   0,    0x75, 0x30, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    // The bytes 0, 0, 0x75, 0x30 make 30000, once for the width and once for the height. The
    // length is passed explicitly because the data contains zero bytes.
    std::ofstream(dir / "art" / "huge.png", std::ios::binary).write(reinterpret_cast<const char*>(huge), sizeof huge);
    ::mkfifo((dir / "art" / "pipe.png").c_str(), 0600);  // opening it for reading would wait for a writer
    platform::services().appFolder = dir;
  }
  void TearDown() override {
    // The services outlive the test, so they are reset before the folder they point to is deleted.
    platform::services() = {};
    fs::remove_all(dir);
  }
  // Listeners are attached before load is called, so no event can be missed. A log line is the
  // event type, followed by the message if it is an error.
  std::shared_ptr<platform::Loader> start(const std::string& path) {
    auto l = std::make_shared<platform::Loader>();
    for (const char* t : {rt::ProgressEvent::PROGRESS, rt::Event::COMPLETE, rt::ErrorEvent::IO_ERROR})
      l->addEventListener(t, rt::Listener::fn([this, t](rt::Event& e) {
                            std::string line = t;
                            if (auto* err = dynamic_cast<rt::ErrorEvent*>(&e)) line += " " + err->text();
                            log.push_back(line);
                          }));
    l->load(path);
    return l;
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) runtime.tick();
  }
};

TEST_F(LoaderTest, PicturesArriveAfterProgressAndBecomeTheOnlyChild) {
  auto svg = start("art/dot.svg");
  auto png = start("art/big.png");
  EXPECT_EQ(svg->numChildren(), 0);  // nothing is read before the next tick
  ticks(3);
  ASSERT_TRUE(svg->complete() && png->complete());
  EXPECT_TRUE(svg->content()->is<rt::Shape>());
  EXPECT_TRUE(png->content()->is<rt::Bitmap>());
  EXPECT_EQ(svg->numChildren(), 1);
  EXPECT_DOUBLE_EQ(svg->width(), 20);
  EXPECT_EQ(png->bytesLoaded(), png->bytesTotal());
  EXPECT_GT(png->bytesTotal(), 0);
  // Each loader completes exactly once. The next check shows that no further event follows the
  // last completion.
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete"), 2);
  EXPECT_EQ(log.back(), "complete");
  auto firstProgress = std::find(log.begin(), log.end(), "progress");
  EXPECT_LT(firstProgress - log.begin(), std::find(log.begin(), log.end(), "complete") - log.begin());
}

TEST_F(LoaderTest, FailuresNameTheFileAndTheReason) {
  struct Case {
    const char* path;
    const char* says;
  };
  // The second text of a case has to occur somewhere in the error line. The paths cover a missing
  // file, two places outside the folder, damaged content, a file type that is no picture, an
  // oversized picture and a pipe.
  for (const Case& c : {Case{"art/missing.svg", "art/missing.svg: no such file or folder"},
                        Case{"../etc/passwd.png", "../etc/passwd.png"}, Case{"/etc/hostname.svg", "/etc/hostname.svg"},
                        Case{"art/broken.png", "art/broken.png"}, Case{"art/notes.txt", "art/notes.txt"},
                        Case{"art/huge.png", "art/huge.png: 30000 x 30000 pixels is more than an image may have"},
                        Case{"art/pipe.png", "art/pipe.png': it is not a regular file"}}) {
    log.clear();
    // This file really exists, so its failure cannot come from a missing file.
    std::ofstream(dir / "art" / "notes.txt") << "hello";
    auto l = start(c.path);
    ticks(2);
    EXPECT_FALSE(l->complete()) << c.path;
    EXPECT_EQ(l->numChildren(), 0) << c.path;
    ASSERT_FALSE(log.empty()) << c.path;
    // Finding the text at position 0 means the line starts with it, so the last event was the
    // error.
    EXPECT_EQ(log.back().rfind("ioError ", 0), 0u) << c.path << ": " << log.back();
    EXPECT_NE(log.back().find(c.says), std::string::npos) << log.back();
  }
}

}  // namespace
