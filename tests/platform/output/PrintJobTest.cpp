/*
 * Drives print jobs from start through drawn pages to the final send, and inspects the PDF that
 * comes out. A job needs a successful start() before it takes pages, and send() then ends in one
 * of three ways: printed through lp, kept as a PDF with a reason, or failed. The real print system
 * is never involved, because the search path points either at an empty folder or at small shell
 * scripts that play lp and lpstat. Page sizes are in PDF points, 72 to the inch.
 */
#include "platform/output/PrintJob.h"
#include "support/TestFolder.h"
#include "platform/log/DebugLog.h"

#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <stdexcept>

using namespace platform;
using testsupport::TestFolder;

namespace {

struct Box {
  double width, height;
};

// Page sizes as the PDF states them in its page dictionaries.
std::vector<Box> mediaBoxes(const std::string& pdf) {
  std::vector<Box> out;
  std::regex re(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), re); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    // A MediaBox lists two opposite corners as x0 y0 x1 y1, so the size is the difference and not
    // simply the last two numbers.
    out.push_back({std::stod(m[3]) - std::stod(m[1]), std::stod(m[4]) - std::stod(m[2])});
  }
  return out;
}

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Has the signature that addPage() expects of a drawing callback and leaves a margin of 10 points
// on each side.
void fillRed(cairo_t* cr, double w, double h) {
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 10, 10, w - 20, h - 20);
  cairo_fill(cr);
}

class PrintJobTest : public ::testing::Test {
 protected:
  TestFolder dir;
  // An empty folder as the search path: no lp, no lpstat.
  std::string noTools() {
    std::filesystem::create_directories(dir / "empty-bin");
    return (dir / "empty-bin").string();
  }
  // The PDF folder is only named here and not created, so tests can tell from its existence
  // whether a job kept a PDF. The search path decides which lp and lpstat the job can find.
  PrintOptions options(PageSize paper, PageOrientation o, std::optional<std::string> searchPath) {
    PrintOptions opt;
    opt.paper = paper;
    opt.orientation = o;
    opt.pdfFolder = dir / "pictures";
    opt.searchPath = std::move(searchPath);
    return opt;
  }
};

}  // namespace

TEST_F(PrintJobTest, MakesAPdfOfThePageSizeAndKeepsItWithoutAPrinter) {
  struct Case {
    const char* what;
    PageSize paper;
    PageOrientation orientation;
    double width, height;
  };
  // A4 is 210 by 297 mm, and 210 / 25.4 * 72 gives 595.28 points. Orientation decides which side
  // is the width whatever order the paper was given in, so 300 by 200 points in portrait becomes
  // 200 by 300.
  const Case cases[] = {
      {"A4 portrait", PageSize::a4(), PageOrientation::Portrait, 595.28, 841.89},
      {"A4 landscape", PageSize::a4(), PageOrientation::Landscape, 841.89, 595.28},
      {"Letter portrait", PageSize::letter(), PageOrientation::Portrait, 612, 792},
      {"Letter landscape", PageSize::letter(), PageOrientation::Landscape, 792, 612},
      {"points given wide, used portrait", PageSize::points(300, 200), PageOrientation::Portrait, 200, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintJob job(options(c.paper, c.orientation, noTools()));
    ASSERT_TRUE(job.start());
    EXPECT_NEAR(job.pageWidth(), c.width, 0.01);
    EXPECT_NEAR(job.pageHeight(), c.height, 0.01);
    EXPECT_EQ(job.orientation(), c.orientation);
    double seenW = 0, seenH = 0;
    ASSERT_TRUE(job.addPage([&](cairo_t* cr, double w, double h) {
      seenW = w;
      seenH = h;
      fillRed(cr, w, h);
    }));
    // The callback must be told the same size that the job reports, since drawing code lays itself
    // out from these two numbers.
    EXPECT_DOUBLE_EQ(seenW, job.pageWidth());
    EXPECT_DOUBLE_EQ(seenH, job.pageHeight());
    PrintResult result = job.send();
    ASSERT_EQ(result.status, PrintResult::Status::SavedPdf) << result.reason;
    std::string pdf = TestFolder::read(result.path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Reading the size back out of the PDF proves that it reached the file and not just the job's
    // own getters.
    auto boxes = mediaBoxes(pdf);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].width, c.width, 0.01);
    EXPECT_NEAR(boxes[0].height, c.height, 0.01);
    // Frees the file name again, so the next round does not have to count up to an unused one.
    std::filesystem::remove(result.path);
  }
}

TEST_F(PrintJobTest, KeptPdfsNeverReplaceEarlierOnes) {
  // Takes the plain name in advance, which forces the job on to "zenthra (2).pdf".
  dir.write("pictures/zenthra.pdf", "an earlier job");
  PrintJob job(options(PageSize::a4(), PageOrientation::Portrait, noTools()));
  ASSERT_TRUE(job.start());
  ASSERT_TRUE(job.addPage(fillRed));
  ScopedLogCapture log;
  PrintResult result = job.send();
  ASSERT_EQ(result.status, PrintResult::Status::SavedPdf);
  EXPECT_EQ(result.path, (dir / "pictures/zenthra (2).pdf").string());
  EXPECT_EQ(TestFolder::read(dir / "pictures/zenthra.pdf"), "an earlier job");
  EXPECT_NE(result.reason.find("lp or lpstat not found"), std::string::npos);
  EXPECT_TRUE(log.contains("kept as PDF"));
  // send() ends the job, so it no longer counts as started even though the result is only a kept
  // file.
  EXPECT_FALSE(job.started());
}

TEST_F(PrintJobTest, SeveralPagesOfVectorAndBitmapArt) {
  PrintJob job(options(PageSize::letter(), PageOrientation::Landscape, noTools()));
  ASSERT_TRUE(job.start());
  EXPECT_TRUE(job.addPage(fillRed));
  EXPECT_TRUE(job.addPage(fillRed, true));
  // Half-transparent blue with straight alpha: the colour stays at 0xff although alpha is 0x80.
  std::vector<uint32_t> px(64 * 32, 0x800000ffu);
  EXPECT_TRUE(job.addBitmapPage(ArgbPixels{64, 32, 64 * 4, px.data(), ArgbPixels::Alpha::Straight}));
  EXPECT_EQ(job.pageCount(), 3);
  PrintResult result = job.send();
  ASSERT_EQ(result.status, PrintResult::Status::SavedPdf);
  // The bytes can still be fetched after send() has ended the job.
  std::string pdf = text(job.pdfBytes());
  auto boxes = mediaBoxes(pdf);
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& b : boxes) EXPECT_NEAR(b.width, 792, 0.01);
  // Filled shapes alone would leave only drawing operators in the PDF; an image object shows that
  // pixels were embedded.
  EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
}

TEST(PrintJobFit, PicturesAreScaledToFitAndCentred) {
  struct Case {
    double iw, ih, pw, ph;
    PageRect expected;
  };
  // The scale is the smaller of the two side ratios and the spare room is halved. For 1024 x 768
  // on 842 x 595 the ratios are 0.822 and 0.775, so the picture becomes 793.33 x 595 and x is (842
  // - 793.33) / 2 = 24.33. Small pictures are enlarged too: 10 x 10 grows five times on 100 x 50.
  // A side of zero gives an empty rectangle and no division by zero.
  const Case cases[] = {
      {1024, 768, 842, 595, {24.3333, 0, 793.3333, 595}},
      {100, 200, 600, 800, {100, 0, 400, 800}},
      {600, 300, 600, 800, {0, 250, 600, 300}},
      {10, 10, 100, 50, {25, 0, 50, 50}},
      {0, 10, 100, 50, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    PageRect r = PrintJob::fitToPage(c.iw, c.ih, c.pw, c.ph);
    EXPECT_NEAR(r.x, c.expected.x, 0.01);
    EXPECT_NEAR(r.y, c.expected.y, 0.01);
    EXPECT_NEAR(r.width, c.expected.width, 0.01);
    EXPECT_NEAR(r.height, c.expected.height, 0.01);
  }
}

TEST_F(PrintJobTest, GoesToTheDefaultPrintQueueWhenThereIsOne) {
  auto lpArgs = dir / "lp-args.txt";
  auto spooled = dir / "spooled.pdf";
  dir.script("bin/lpstat", "[ \"$1\" = -d ] || exit 2\necho 'system default destination: Office_Laser'\n");
  // The last argument is the file; keep a copy to look at after the spool file is gone.
  dir.script("bin/lp", "printf '%s\\n' \"$@\" > '" + lpArgs.string() + "'\nfor f; do :; done\n/bin/cat \"$f\" > '" +
                           spooled.string() + "'\necho 'request id is Office_Laser-42 (1 file(s))'\n");
  // Both scripts live in this folder, and making it the search path is what makes the job run them
  // in place of the system's own tools.
  PrintOptions opt = options(PageSize::a4(), PageOrientation::Portrait, (dir / "bin").string());
  opt.title = "zenthra picture";
  PrintJob job(opt);
  ASSERT_TRUE(job.start());
  ASSERT_TRUE(job.addPage(fillRed));
  ScopedLogCapture log;
  PrintResult result = job.send();
  ASSERT_EQ(result.status, PrintResult::Status::Printed) << result.reason;
  EXPECT_EQ(result.destination, "Office_Laser");
  // The id is cut out of the line that lp prints, "request id is Office_Laser-42 (1 file(s))",
  // without the file count behind it.
  EXPECT_EQ(result.jobId, "Office_Laser-42");
  EXPECT_TRUE(log.contains("sent to 'Office_Laser' as Office_Laser-42"));
  std::vector<std::string> args;
  std::istringstream in(TestFolder::read(lpArgs));
  for (std::string line; std::getline(in, line);) args.push_back(line);
  // The script wrote one argument per line: -d, the queue, -t, the title with its space intact,
  // and the file. Five lines therefore also show that the title was passed as a single argument.
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
            (std::vector<std::string>{"-d", "Office_Laser", "-t", "zenthra picture"}));
  // The spool file must be gone once send() returns; its content is checked through the copy that
  // the script made.
  EXPECT_FALSE(std::filesystem::exists(args[4])) << "spool file left behind: " << args[4];
  EXPECT_EQ(TestFolder::read(spooled).substr(0, 5), "%PDF-");
  // A printed job leaves no second copy in the picture folder, which is not even created.
  EXPECT_FALSE(std::filesystem::exists(dir / "pictures"));
}

TEST_F(PrintJobTest, NoDefaultDestinationOrAFailingQueueKeepsThePdf) {
  // lp fails in all three cases, but only the last one gets that far; the first two already stop
  // for want of a default printer.
  dir.script("bin/lp", "exit 1\n");
  struct Case {
    const char* what;
    std::string lpstat;
    std::string reason;
  };
  const Case cases[] = {
      {"no default", "echo 'no system default destination'\n", "no default printer"},
      {"lpstat fails", "exit 1\n", "no default printer"},
      {"lp fails", "echo 'system default destination: Q'\n", "printing to 'Q' failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the script of the previous round, while lp stays the same.
    dir.script("bin/lpstat", c.lpstat);
    PrintJob job(options(PageSize::a4(), PageOrientation::Portrait, (dir / "bin").string()));
    ASSERT_TRUE(job.start());
    ASSERT_TRUE(job.addPage(fillRed));
    PrintResult result = job.send();
    ASSERT_EQ(result.status, PrintResult::Status::SavedPdf);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    EXPECT_EQ(TestFolder::read(result.path).substr(0, 5), "%PDF-");
  }
}

TEST_F(PrintJobTest, AJobThatCannotStartSaysSo) {
  struct Case {
    const char* what;
    PageSize paper;
    double dpi;
  };
  // PDF readers traditionally limit a page side to 14400 units, which 20000 exceeds. NaN makes
  // every ordered comparison false, so a plain "not above zero" test would let it through. The
  // last case has valid paper and fails on the resolution alone.
  const Case cases[] = {
      {"zero paper", PageSize::points(0, 0), 150},
      {"negative paper", PageSize::points(-10, 300), 150},
      {"paper larger than PDF allows", PageSize::points(20000, 300), 150},
      {"not a number", PageSize::points(std::nan(""), 300), 150},
      {"absurd bitmap resolution", PageSize::a4(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintOptions opt = options(c.paper, PageOrientation::Portrait, noTools());
    opt.bitmapDpi = c.dpi;
    PrintJob job(opt);
    ScopedLogCapture log;
    EXPECT_FALSE(job.start());
    EXPECT_FALSE(job.started());
    EXPECT_TRUE(log.contains("cannot start"));
    // A job that never started must turn down later calls quietly, so callers that overlook the
    // result of start() get a failure and not a crash.
    EXPECT_FALSE(job.addPage(fillRed));
    EXPECT_EQ(job.send().status, PrintResult::Status::Failed);
  }
}

TEST_F(PrintJobTest, PageFailuresAreReportedAndNothingIsSentWithoutPages) {
  PrintJob job(options(PageSize::a4(), PageOrientation::Portrait, noTools()));
  ASSERT_TRUE(job.start());
  ScopedLogCapture log;
  // An exception thrown while drawing stops at addPage(): it becomes a false return and a log line
  // carrying its text, and does not reach the caller.
  EXPECT_FALSE(job.addPage([](cairo_t*, double, double) { throw std::runtime_error("clip has no frames"); }));
  EXPECT_TRUE(log.contains("drawing failed: clip has no frames"));
  EXPECT_FALSE(job.addPage(nullptr));
  EXPECT_FALSE(job.addBitmapPage(ArgbPixels{}));
  EXPECT_FALSE(job.addBitmapPage(static_cast<cairo_surface_t*>(nullptr)));
  // Failed pages do not count. The job is therefore still empty when it is sent, and that is
  // reported as a failure instead of producing a PDF without pages.
  EXPECT_EQ(job.pageCount(), 0);
  PrintResult result = job.send();
  EXPECT_EQ(result.status, PrintResult::Status::Failed);
  EXPECT_NE(result.reason.find("no pages"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "pictures"));
}

TEST(PrintJobQueue, ReadsTheDefaultDestination) {
  EXPECT_EQ(PrintJob::parseDefaultDestination("system default destination: Office\n"), "Office");
  // Blanks around the name are trimmed off.
  EXPECT_EQ(PrintJob::parseDefaultDestination("system default destination:   HP-4 \n"), "HP-4");
  EXPECT_EQ(PrintJob::parseDefaultDestination("no system default destination\n"), std::nullopt);
  // A label with nothing but blanks behind it means no destination, not one with an empty name.
  EXPECT_EQ(PrintJob::parseDefaultDestination("system default destination: \n"), std::nullopt);
  EXPECT_EQ(PrintJob::parseDefaultDestination(""), std::nullopt);
}
