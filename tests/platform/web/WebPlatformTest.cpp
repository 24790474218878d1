// The browser's platform layer where no page is there (node): what it does without one.
// The page itself is played by tests/web/browser_test.py.
#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/output/PrintJob.h"
#include "platform/web/WebSaveDialog.h"
#include "support/TestFolder.h"

namespace {

using testsupport::TestFolder;

TEST(WebPlatform, WithoutAPageAPictureIsNotSavedAndSaysWhy) {
  platform::WebSaveDialog dialog;
  std::vector<uint8_t> bytes(100, 7);
  auto result = dialog.save(bytes, "zenthra");
  EXPECT_EQ(result.status, platform::SaveResult::Status::Failed);
  EXPECT_NE(result.reason.find("no page"), std::string::npos) << result.reason;
}

TEST(WebPlatform, APrintJobIsKeptInItsFolderOrElseOfferedToThePage) {
  struct Case {
    // Whether the options name a pdfFolder; the two cases differ in nothing else that goes in.
    bool folder;
    platform::PrintResult::Status status;
    const char* says;
  };
  for (const Case& c : {Case{true, platform::PrintResult::Status::SavedPdf, "no print queue"},
                        Case{false, platform::PrintResult::Status::Failed, "no page"}}) {
    TestFolder dir;
    platform::PrintOptions o;
    o.title = "zenthra";
    if (c.folder) o.pdfFolder = dir / "pdf";
    platform::PrintJob job(o);
    ASSERT_TRUE(job.start());
    // The rectangle leaves a margin of 10 on each side, hence w - 20 and h - 20.
    ASSERT_TRUE(job.addPage([](cairo_t* cr, double w, double h) {
      cairo_rectangle(cr, 10, 10, w - 20, h - 20);
      cairo_fill(cr);
    }));
    auto r = job.send();
    EXPECT_EQ(r.status, c.status) << c.folder;
    // A reason is expected for SavedPdf too, where it tells why the job became a file instead of
    // being printed.
    EXPECT_NE(r.reason.find(c.says), std::string::npos) << r.reason;
    // The file name is the job's title with ".pdf" added.
    if (c.folder) EXPECT_TRUE(std::filesystem::is_regular_file(dir / "pdf" / "zenthra.pdf"));
  }
}

TEST(WebPlatform, WithoutWebAudioTheSoundIsMixedSilentlyAndSaysWhy) {
  platform::Mixer mixer;
  std::vector<std::string> lines;
  // The callback holds lines by reference. As lines is declared before out, it is destroyed after
  // it and stays valid for the output's whole life.
  auto out = platform::openAudioOutput(
      mixer, false, [&](const std::string& l) { lines.push_back(l); }, 30);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->isNull());
  // An ASSERT, because lines[0] is read next and must exist.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no Web Audio"), std::string::npos) << lines[0];
  out->tick();
  // 1470 times the 30 passed above is 44100, so one tick mixes a thirtieth of 44100 frames.
  EXPECT_EQ(mixer.framesMixed(), 1470u);  // the mixer keeps its pace
}

}  // namespace
#endif
