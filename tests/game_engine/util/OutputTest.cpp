/*
 * Runs Output against a temporary folder: a red clip on the stage is rendered, saved as a JPEG or
 * printed to a PDF, and the result is read back. The fixture puts its own folder dialog into the
 * shared platform services and restores the previous one at the end, so files land where the test
 * can find and delete them. Saved JPEGs go through decodeJpeg and a tolerant colour compare, while
 * pictures straight from render are compared exactly. Refusals show as an empty optional, an empty
 * folder and, in some cases, a line in the captured trace.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/util/Output.h"
#include "platform/Services.h"
#include "platform/output/SaveDialog.h"
#include "runtime/display/Sprite.h"
#include "runtime/graphics/BitmapData.h"

using game_engine::util::Output;

namespace {

namespace fs = std::filesystem;

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  /// 0xRRGGBB of a pixel.
  uint32_t at(int x, int y) const {
    // Rows follow each other without padding, three bytes to a pixel: at width 40, pixel (20, 15)
    // starts at (15 * 40 + 20) * 3 = 1860.
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
  }
};

// Reads the whole file into memory first, and that buffer must live until decoding ends, because
// the JPEG library reads from it directly. A header that isn't accepted gives a 0 x 0 picture.
Decoded decodeJpeg(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  Decoded d;
  jpeg_decompress_struct info{};
  jpeg_error_mgr err{};
  // The error handler has to be in place before the decompressor is created, since creation can
  // already report through it.
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return d;
  // Reading the header sets the default output colours, so the choice of RGB must come after it
  // and before decompression starts.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  d.width = static_cast<int>(info.output_width);
  d.height = static_cast<int>(info.output_height);
  d.rgb.resize(static_cast<size_t>(d.width) * d.height * 3);
  while (info.output_scanline < info.output_height) {
    // The library advances output_scanline itself, so the target row is worked out afresh on each
    // pass.
    JSAMPROW row = d.rgb.data() + static_cast<size_t>(info.output_scanline) * d.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return d;
}

// JPEG is lossy, so each channel may differ by the tolerance. Against 0xff0000, 0xf01008 passes
// (15, 16 and 8 off), but 0xe00000 fails (31 off in red).
bool near(uint32_t rgb, uint32_t expected, int tolerance = 24) {
  for (int shift : {16, 8, 0}) {
    int a = (rgb >> shift) & 0xff, b = (expected >> shift) & 0xff;
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

class OutputTest : public enginetest::EngineTest {
 protected:
  OutputTest() {
    // The process id keeps parallel test processes apart, and the counter keeps the tests within
    // one process apart.
    static std::atomic<int> counter{0};
    folder = fs::temp_directory_path() / ("zen_output_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    dialog = std::make_unique<platform::FolderSaveDialog>(folder);
    saved = platform::services().saveDialog;
    platform::services().saveDialog = dialog.get();
  }
  ~OutputTest() override {
    // This runs before the members are destroyed, so the services never hold a pointer to the
    // deleted dialog.
    platform::services().saveDialog = saved;
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  /// A sprite drawing a red w x h rectangle at (rx, ry) of its own space, on the stage at (x, y).
  std::shared_ptr<rt::Sprite> clip(double w, double h, double x = 0, double y = 0, double rx = 0, double ry = 0) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(0xff0000);
    s->graphics().drawRect(rx, ry, w, h);
    s->graphics().endFill();
    s->setX(x);
    s->setY(y);
    stage().addChild(s);
    return s;
  }
  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    // The folder may not exist when nothing was saved, and iterating over a missing folder would
    // throw.
    if (fs::exists(folder))
      for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    return out;
  }

  fs::path folder;
  std::unique_ptr<platform::FolderSaveDialog> dialog;
  platform::SaveDialog* saved = nullptr;
  enginetest::TraceCapture trace;
};

TEST_F(OutputTest, SaveWithoutAreaGivesTheClipsBoundingSize) {
  auto c = clip(40, 30);
  Output out(c);
  auto r = out.save("zenthra");
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(r->saved()) << r->reason;
  EXPECT_EQ(fs::path(r->path).filename(), "zenthra.jpg");
  auto d = decodeJpeg(r->path);
  EXPECT_EQ(d.width, 40);
  EXPECT_EQ(d.height, 30);
  EXPECT_TRUE(near(d.at(20, 15), 0xff0000));
}

TEST_F(OutputTest, AreaLargerThanTheClipHasWhiteMargins) {
  auto c = clip(40, 30);
  Output out(c);
  auto picture = out.render(rt::Rectangle{0, 0, 100, 80});
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 100);
  EXPECT_EQ(picture->height(), 80);
  EXPECT_EQ(picture->getPixel32(10, 10), 0xffff0000u);
  // The clip fills columns 0 to 39 and rows 0 to 29, so this is its last red pixel.
  EXPECT_EQ(picture->getPixel32(39, 29), 0xffff0000u);
  EXPECT_EQ(picture->getPixel32(41, 10), 0xffffffffu);
  EXPECT_EQ(picture->getPixel32(90, 70), 0xffffffffu);
}

TEST_F(OutputTest, PicturePixelsShowTheStageFromTheAreaCorner) {
  // The rectangle covers stage 110..150 x 65..95 (clip at 100, 50; art at 10, 15).
  auto c = clip(40, 30, 100, 50, 10, 15);
  // It would paint the whole area red, so the white probes below prove that it was left out.
  auto cover = clip(500, 500);  // lies above the clip on the stage: not drawn
  stage().setChildIndex(cover.get(), stage().numChildren() - 1);
  Output out(c);
  auto picture = out.render(rt::Rectangle{105, 60, 60, 40});
  ASSERT_NE(picture, nullptr);
  // The clip's art starts at stage (110, 65), which is (5, 5) from the area corner (105, 60). Red
  // therefore runs from (5, 5) to (44, 34), and the probes sit on both sides of those edges.
  struct Probe {
    int x, y;
    uint32_t argb;
  } probes[] = {
      {4, 4, 0xffffffff}, {5, 5, 0xffff0000}, {44, 34, 0xffff0000}, {45, 35, 0xffffffff}, {59, 39, 0xffffffff}};
  for (const auto& p : probes) EXPECT_EQ(picture->getPixel32(p.x, p.y), p.argb) << p.x << "," << p.y;
}

TEST_F(OutputTest, AStageAreaShowsTheClipAtTheScaleOfTheClipsThatHoldIt) {
  // The game movie is scaled to the window: a clip of 40 x 30 inside a holder at scale 2 covers
  // 80 x 60 of the stage, and a picture of that stage area is filled by it.
  auto holder = std::make_shared<rt::Sprite>();
  holder->setScaleX(2);
  holder->setScaleY(2);
  stage().addChild(holder);
  auto c = clip(40, 30);
  holder->addChild(c);
  auto picture = Output(c).render(rt::Rectangle{0, 0, 80, 60});
  ASSERT_NE(picture, nullptr);
  // At scale 1 the red would end at (39, 29), so the last two points pass only if the holder's
  // scale is applied.
  for (auto [x, y] : {std::pair{1, 1}, {78, 58}, {40, 30}})
    EXPECT_EQ(picture->getPixel32(x, y), 0xffff0000u) << x << "," << y;
}

// The version is compared as a number: as text, "10" would sort before "9". Text that can't be
// read counts as too old, and neither case writes a trace line.
TEST_F(OutputTest, OldRuntimeOrUnreadableVersionSavesNothing) {
  auto c = clip(40, 30);
  for (const char* version : {"LNX 9,0,115,0", "LNX 8,1,0,0", "nonsense", ""}) {
    Output out(c);
    out.setRuntimeVersionText(version);
    EXPECT_FALSE(out.save("zenthra").has_value()) << version;
  }
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(trace.lines.empty());
  Output newer(c);
  newer.setRuntimeVersionText("LNX 10,0,1,0");
  ASSERT_TRUE(newer.save("zenthra").has_value());
  EXPECT_EQ(files().size(), 1u);
}

// Both refusals return nothing and trace one line that names the file with its extension. The
// fixture puts a dialog back afterwards, so clearing it here doesn't reach other tests.
TEST_F(OutputTest, EmptyClipOrMissingDialogIsReported) {
  auto empty = std::make_shared<rt::Sprite>();
  stage().addChild(empty);
  EXPECT_FALSE(Output(empty).save("nothing").has_value());
  ASSERT_EQ(trace.lines.size(), 1u);
  EXPECT_NE(trace.lines[0].find("nothing.jpg"), std::string::npos);
  platform::services().saveDialog = nullptr;
  EXPECT_FALSE(Output(clip(10, 10)).save("lost").has_value());
  ASSERT_EQ(trace.lines.size(), 2u);
  EXPECT_NE(trace.lines[1].find("lost.jpg"), std::string::npos);
  EXPECT_TRUE(files().empty());
}

// The orientation of the page decides the turn, not the shape of the clip: the tall 100 x 300 clip
// stays unturned on a landscape page, where min(800/100, 600/300) gives 2. A clip without width
// has no ratio, so there is no fit.
TEST_F(OutputTest, PageFitTurnsOnPortraitPagesAndFitsTheLongerSide) {
  using platform::PageOrientation;
  struct Case {
    double cw, ch, pw, ph;
    PageOrientation o;
    bool turned;
    double ratio;
  } cases[] = {
      {800, 400, 600, 800, PageOrientation::Portrait, true, 1.0},    // 800 wide fits the 800 page height
      {200, 100, 600, 800, PageOrientation::Portrait, true, 4.0},    // grows: min(600/100, 800/200)
      {800, 400, 800, 600, PageOrientation::Landscape, false, 1.0},  // min(800/800, 600/400)
      {100, 300, 800, 600, PageOrientation::Landscape, false, 2.0},
  };
  for (const auto& c : cases) {
    auto fit = Output::fitToPage(c.cw, c.ch, c.pw, c.ph, c.o);
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(fit->turned, c.turned);
    EXPECT_DOUBLE_EQ(fit->ratio, c.ratio) << c.cw << "x" << c.ch;
  }
  EXPECT_FALSE(Output::fitToPage(0, 10, 600, 800, PageOrientation::Portrait).has_value());
}

TEST_F(OutputTest, PrintKeepsAPdfWithoutPrinterAndRestoresTheClip) {
  auto c = clip(200, 100);
  for (bool asBitmap : {false, true}) {
    SCOPED_TRACE(asBitmap);
    // Set again on each pass, because print leaves the clip at scale 1 and rotation 0 rather than
    // at these values.
    c->setScaleX(0.5);
    c->setScaleY(0.5);
    c->setRotation(30);
    Output out(c);
    platform::PrintOptions o;
    o.pdfFolder = folder;
    // This folder is never created, so no print tool is found there and the job ends as a kept
    // PDF.
    o.searchPath = (folder / "no-printer-tools").string();
    o.title = asBitmap ? "bitmap" : "vector";
    o.bitmapDpi = 72;
    out.setPrintOptions(o);
    auto r = out.print(asBitmap);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, platform::PrintResult::Status::SavedPdf) << r->reason;
    EXPECT_TRUE(fs::exists(r->path));
    EXPECT_GT(fs::file_size(r->path), 100u);
    EXPECT_EQ(c->scaleX(), 1.0);
    EXPECT_EQ(c->scaleY(), 1.0);
    EXPECT_EQ(c->rotation(), 0.0);
  }
}

TEST_F(OutputTest, PrintOfAnEmptyClipSendsNothingAndStillRestoresIt) {
  auto empty = std::make_shared<rt::Sprite>();
  empty->setScaleX(0.5);
  stage().addChild(empty);
  Output out(empty);
  platform::PrintOptions o;
  o.pdfFolder = folder;
  o.searchPath = (folder / "none").string();
  out.setPrintOptions(o);
  // Nothing is printed, yet the scale is still put back to 1 and the reason goes to the trace.
  EXPECT_FALSE(out.print().has_value());
  EXPECT_EQ(empty->scaleX(), 1.0);
  EXPECT_FALSE(trace.lines.empty());
  EXPECT_TRUE(files().empty());
}

}  // namespace
