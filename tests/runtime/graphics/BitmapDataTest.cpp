/*
 * Checks a pixel bitmap kept in a cairo surface: single pixels, clipped rectangle operations,
 * counts by opacity, change tracking and PNG files. Colours are passed as 0xAARRGGBB with plain
 * alpha but stored premultiplied, so a partly transparent colour may read back slightly changed.
 * Versions link the parts: calls that touch no pixel must leave the version alone, and
 * changedSince() answers relative to a version read earlier. A disposed bitmap stays callable and
 * acts as an empty one.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>

#include "runtime/graphics/BitmapData.h"

using namespace rt;

namespace {

// The process id keeps test processes that run at the same time from using each other's files.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("zen_bmp_" + std::to_string(getpid()) + "_" + name)).string();
}

// Shifts 16, 8 and 0 pick red, green and blue. The result is signed so that the difference of two
// channels can be negative.
int ch(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

TEST(BitmapData, CreationAndBadSizes) {
  BitmapData t(4, 3);
  EXPECT_EQ(t.width(), 4);
  EXPECT_EQ(t.height(), 3);
  EXPECT_TRUE(t.transparent());
  EXPECT_EQ(t.getPixel32(0, 0), 0xFFFFFFFFu);  // default fill is opaque white
  BitmapData clear(2, 2, true, 0);
  EXPECT_EQ(clear.getPixel32(1, 1), 0u);
  BitmapData opaque(2, 2, false, 0x00123456);
  EXPECT_EQ(opaque.getPixel32(1, 1), 0xFF123456u);  // alpha is ignored when opaque
  EXPECT_EQ(opaque.getPixel(1, 1), 0x123456u);
  EXPECT_THROW(BitmapData(0, 5), std::invalid_argument);
  EXPECT_THROW(BitmapData(5, -1), std::invalid_argument);
  // Cairo image surfaces cannot be wider or higher than 32767 pixels.
  EXPECT_THROW(BitmapData(40000, 1), std::invalid_argument);
}

TEST(BitmapData, PixelRoundTripWithinPremultiplicationRounding) {
  BitmapData b(1, 1, true, 0);
  for (uint32_t a : {255u, 254u, 200u, 128u, 127u, 64u, 17u, 2u, 1u}) {
    for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x123456u, 0x80FF01u, 0xFEDCBAu}) {
      uint32_t argb = a << 24 | rgb;
      b.setPixel32(0, 0, argb);
      uint32_t got = b.getPixel32(0, 0);
      ASSERT_EQ(got >> 24, a);
      // Storing rounds the premultiplied channel by up to 0.5, which reading scales by 255 / a;
      // rounding the result adds up to another half. For a = 128 that allows 1, for a = 1 it
      // allows 128. Opaque colours are stored unscaled and must match exactly.
      double bound = a == 255 ? 0 : std::floor(127.5 / a + 0.5);
      for (int s : {16, 8, 0})
        EXPECT_LE(std::abs(ch(got, s) - ch(argb, s)), bound) << std::hex << argb << " read " << got;
    }
  }
  b.setPixel32(0, 0, 0x00FFFFFF);
  EXPECT_EQ(b.getPixel32(0, 0), 0u);  // colour of a fully transparent pixel is lost
  BitmapData opaque(1, 1, false, 0);
  opaque.setPixel32(0, 0, 0x10ABCDEF);
  EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFABCDEFu);
}

TEST(BitmapData, OutOfRangePixels) {
  BitmapData b(3, 3, true, 0xFF00FF00);
  uint64_t v = b.version();
  // One step past each edge, then far outside both.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {1000000, 1000000}}) {
    EXPECT_EQ(b.getPixel32(x, y), 0u);
    EXPECT_EQ(b.getPixel(x, y), 0u);
    b.setPixel32(x, y, 0xFFFFFFFF);
  }
  EXPECT_EQ(b.version(), v);  // nothing changed
}

TEST(BitmapData, FillRectIsClipped) {
  BitmapData b(8, 8, true, 0);
  // The rectangle ends at 5, exclusive, so 4 is the last column and row filled.
  b.fillRect({-5, -5, 10, 10}, 0xFFFF0000);
  EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(b.getPixel32(4, 4), 0xFFFF0000u);
  EXPECT_EQ(b.getPixel32(5, 4), 0u);
  EXPECT_EQ(b.getPixel32(4, 5), 0u);
  b.fillRect({6, 6, 100, 100}, 0x80000000);
  EXPECT_EQ(b.getPixel32(7, 7), 0x80000000u);
  EXPECT_EQ(b.getPixel32(5, 5), 0u);
  uint64_t v = b.version();
  b.fillRect({20, 20, 5, 5}, 0xFFFFFFFF);  // wholly outside
  b.fillRect({1, 1, 0, 5}, 0xFFFFFFFF);    // empty
  EXPECT_EQ(b.version(), v);
  b.fillRect({1.4, 1.6, 1.2, 0.8}, 0xFF0000FF);  // edges round: x 1..3, y 2..2 (empty)
  EXPECT_EQ(b.version(), v);
  // The bottom edge is now 1.6 + 1.0 = 2.6, which rounds to 3 and lets row 2 in.
  b.fillRect({1.4, 1.6, 1.2, 1.0}, 0xFF0000FF);  // x 1..3, y 2..3
  EXPECT_EQ(b.getPixel32(1, 2), 0xFF0000FFu);
  EXPECT_EQ(b.getPixel32(2, 2), 0xFF0000FFu);
  // The right edge is exclusive, so column 3 still has the red of the first fill.
  EXPECT_EQ(b.getPixel32(3, 2), 0xFFFF0000u);
}

TEST(BitmapData, CopyPixels) {
  BitmapData src(4, 4, true, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(y * 16 + x));

  BitmapData dst(4, 4, true, 0xFF0000FF);
  // Source pixels hold y * 16 + x, so the last two hex digits read as row and column: 0x11 is (1,
  // 1), 0x22 is (2, 2).
  dst.copyPixels(src, {1, 1, 2, 2}, {0, 0});
  EXPECT_EQ(dst.getPixel32(0, 0), 0xFF000011u);
  EXPECT_EQ(dst.getPixel32(1, 1), 0xFF000022u);
  EXPECT_EQ(dst.getPixel32(2, 2), 0xFF0000FFu);

  // Partly outside both: source clipped at its left edge, destination at its right edge.
  BitmapData d2(4, 4, true, 0);
  // Source columns -1, 0 and 1 map to 2, 3 and 4. The first has no source and the last no
  // destination, so only source (0, 0) is copied, to (3, 3).
  d2.copyPixels(src, {-1, 0, 3, 1}, {2, 3});
  EXPECT_EQ(d2.getPixel32(2, 3), 0u);           // came from source x = -1: nothing
  EXPECT_EQ(d2.getPixel32(3, 3), 0xFF000000u);  // source (0, 0)
  // Moved by -3 both ways, only source (3, 3), value 0x33, still lands inside.
  d2.copyPixels(src, {0, 0, 4, 4}, {-3, -3});
  EXPECT_EQ(d2.getPixel32(0, 0), 0xFF000033u);
  EXPECT_EQ(d2.getPixel32(1, 0), 0u);

  // Overlapping copy within one bitmap behaves as if read first.
  BitmapData self(4, 1, true, 0);
  for (int x = 0; x < 4; ++x) self.setPixel32(x, 0, 0xFF000000u | static_cast<uint32_t>(x));
  // A plain left-to-right copy would read pixels it had just written and spread pixel 0 over the
  // whole row.
  self.copyPixels(self, {0, 0, 3, 1}, {1, 0});
  EXPECT_EQ(self.getPixels(self.rect()), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF000001, 0xFF000002}));

  // Merging composites over; not merging replaces, and an opaque target drops the alpha.
  BitmapData half(1, 1, true, 0x80FF0000);
  BitmapData blue(1, 1, true, 0xFF0000FF);
  // Opacity 0x80 is 128 / 255, so red becomes 128 and blue keeps 255 - 128 = 127.
  blue.copyPixels(half, half.rect(), {0, 0}, true);
  uint32_t m = blue.getPixel32(0, 0);
  EXPECT_EQ(m >> 24, 0xFFu);
  EXPECT_NEAR(ch(m, 16), 128, 1);
  EXPECT_NEAR(ch(m, 0), 127, 1);
  BitmapData repl(1, 1, true, 0xFF0000FF);
  repl.copyPixels(half, half.rect(), {0, 0}, false);
  EXPECT_EQ(repl.getPixel32(0, 0), 0x80FF0000u);
  BitmapData opaque(1, 1, false, 0xFF0000FF);
  opaque.copyPixels(half, half.rect(), {0, 0}, false);
  // Red must come out as 0xFF, not as the 0x80 it is premultiplied to at this opacity.
  EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(BitmapData, GetPixelsAndHistogram) {
  BitmapData b(10, 10, true, 0);
  // Fills columns 2 to 4 and rows 3 to 6, 12 pixels in all.
  b.fillRect({2, 3, 3, 4}, 0x80FF0010);
  // Reads columns 1 to 3 row by row, so px[0] is (1, 3), left of the block, and px[1] is its first
  // pixel.
  std::vector<uint32_t> px = b.getPixels({1, 3, 3, 2});
  ASSERT_EQ(px.size(), 6u);
  EXPECT_EQ(px[0], 0u);
  EXPECT_EQ(px[1] >> 24, 0x80u);
  EXPECT_EQ(px[3], 0u);                             // second row starts at x = 1 again
  EXPECT_EQ(b.getPixels({8, 8, 5, 5}).size(), 4u);  // clipped
  EXPECT_TRUE(b.getPixels({-5, 0, 5, 5}).empty());

  Histogram h = b.histogram();
  for (const auto* v : {&h.red, &h.green, &h.blue, &h.alpha}) ASSERT_EQ(v->size(), 256u);
  EXPECT_EQ(h.alpha[0x80], 12u);
  EXPECT_EQ(h.alpha[0], 88u);
  // Colours are counted with the alpha divided out again: half-opaque full red falls in bin 255,
  // not 128.
  EXPECT_EQ(h.red[255], 12u);
  EXPECT_EQ(h.red[0], 88u);
  EXPECT_EQ(h.green[0], 100u);
  // 30 pixels, of which the 4 in column 2, rows 3 to 6, are filled; 26 remain.
  Histogram part = b.histogram({0, 0, 3, 10});  // only column 2 of the filled block
  EXPECT_EQ(part.alpha[0x80], 4u);
  EXPECT_EQ(part.alpha[0], 26u);
  Histogram none = b.histogram({50, 50, 5, 5});
  // Pixels outside the bitmap are not counted as transparent ones; they are not counted at all.
  EXPECT_EQ(none.alpha[0], 0u);
  // The opacity-only count agrees with the full histogram, clipping included.
  for (const Rectangle& r : {b.rect(), Rectangle{0, 0, 3, 10}, Rectangle{50, 50, 5, 5}})
    EXPECT_EQ(b.alphaHistogram(r), b.histogram(r).alpha);
}

// Counting pixels above an opacity: a 10 x 10 bitmap with a column of each opacity
// 0, 1, 127, 128 and 255 (two columns each) and the rest transparent.
struct CountCase {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  Rectangle rect;
  // A pixel exactly at the threshold is not counted; only a higher opacity is.
  uint8_t threshold;
  int64_t expected;
};

class CountOpaque : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountOpaque, CountsPixelsAboveTheThreshold) {
  BitmapData b(10, 10, true, 0);
  const uint32_t alphas[5] = {0, 1, 127, 128, 255};
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y) b.setPixel32(x, y, alphas[x / 2] << 24 | 0x336699);
  const CountCase& c = GetParam();
  EXPECT_EQ(b.countOpaque(c.rect, c.threshold), c.expected);
  // The same as summing the opacity histogram above the threshold.
  std::vector<uint32_t> h = b.alphaHistogram(c.rect);
  int64_t sum = 0;
  // The sum threshold + 1 is an int, so 255 gives 256 instead of wrapping to 0, and the loop does
  // not run.
  for (int a = c.threshold + 1; a < 256; ++a) sum += h[size_t(a)];
  EXPECT_EQ(sum, c.expected);
}

// Each opacity fills 20 pixels: above 0 there are four such groups, 80 pixels, and above 254 only
// one. In the rounded case, columns 3 and 4 have opacity 1 and 127, so all 2 * 3 pixels count. The
// left-clipped case keeps only columns 0 and 1, which are transparent, hence 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountOpaque,
    ::testing::Values(CountCase{"any_opacity", {0, 0, 10, 10}, 0, 80}, CountCase{"above_1", {0, 0, 10, 10}, 1, 60},
                      CountCase{"above_127", {0, 0, 10, 10}, 127, 40}, CountCase{"above_254", {0, 0, 10, 10}, 254, 20},
                      CountCase{"none_above_255", {0, 0, 10, 10}, 255, 0},
                      // Edges round to whole pixels: columns 3 and 4, rows 1 to 3.
                      CountCase{"rounded_edges", {2.6, 0.6, 2.8, 3.8}, 0, 6},
                      CountCase{"clipped_to_the_bitmap", {-5, -5, 7, 100}, 0, 0},
                      CountCase{"clipped_right", {8, 8, 50, 50}, 127, 4}, CountCase{"empty_rect", {3, 3, 0, 5}, 0, 0},
                      CountCase{"outside", {20, 20, 5, 5}, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BitmapData, CountOpaqueOfOpaqueAndDisposedBitmaps) {
  BitmapData opaque(4, 3, false, 0x00123456);  // alpha ignored: every pixel is opaque
  EXPECT_EQ(opaque.countOpaque(opaque.rect(), 254), 12);
  opaque.dispose();
  EXPECT_EQ(opaque.countOpaque({0, 0, 4, 3}), 0);
}

TEST(BitmapData, CloneDisposeAndCairoDrawing) {
  BitmapData b(20, 10, true, 0);
  cairo_t* cr = cairo_create(b.surface());
  cairo_set_source_rgba(cr, 0, 1, 0, 1);
  cairo_rectangle(cr, 0, 0, 10, 10);
  cairo_fill(cr);
  cairo_destroy(cr);
  uint64_t v = b.version();
  // Cairo drew straight into the surface, past the bitmap's own calls, so the change has to be
  // reported for the version to move.
  b.markDirty();
  EXPECT_GT(b.version(), v);
  EXPECT_EQ(b.getPixel32(5, 5), 0xFF00FF00u);
  EXPECT_EQ(b.getPixel32(15, 5), 0u);

  auto c = b.clone();
  // Changing the original after cloning shows that the clone has pixels of its own.
  b.setPixel32(5, 5, 0xFFFF0000);
  EXPECT_EQ(c->getPixel32(5, 5), 0xFF00FF00u);
  EXPECT_EQ(c->width(), 20);

  // From here on reads give 0 or nothing, writes are ignored, a copy from b leaves its target as
  // it was, and a clone is disposed too.
  b.dispose();
  EXPECT_TRUE(b.disposed());
  EXPECT_EQ(b.width(), 0);
  EXPECT_EQ(b.surface(), nullptr);
  EXPECT_EQ(b.getPixel32(0, 0), 0u);
  b.fillRect({0, 0, 5, 5}, 0xFFFFFFFF);
  c->copyPixels(b, {0, 0, 5, 5}, {0, 0});
  EXPECT_EQ(c->getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_TRUE(b.getPixels({0, 0, 5, 5}).empty());
  EXPECT_TRUE(b.clone()->disposed());
  std::string err;
  // Saving reports failure with a reason.
  EXPECT_FALSE(b.savePng(tempPath("disposed.png"), &err));
  EXPECT_NE(err.find("disposed"), std::string::npos);
}

// Each change remembers the pixels it touched, so that a drawing made a little at a time can be
// shown again only where it changed; what is not known (too many changes ago, disposed) says so.
TEST(BitmapData, KnowsWhereItChangedSinceAVersion) {
  struct Case {
    const char* what;
    std::function<void(BitmapData&)> change;
    // False when the bitmap can no longer tell what changed; the area is then not compared.
    bool known;
    Rectangle area;
  };
  const Case cases[] = {
      {"nothing", [](BitmapData&) {}, true, {}},
      {"a pixel", [](BitmapData& b) { b.setPixel32(7, 3, 0xFF112233); }, true, {7, 3, 1, 1}},
      {"a fill, clipped",
       [](BitmapData& b) {
         // x 30 to 50 is cut at the width of 40, and y -5 to 5 at the top edge, leaving 10 by 5.
         b.fillRect({30, -5, 20, 10}, 0xFF0000FF);
       },
       true,
       {30, 0, 10, 5}},
      {"a copy, clipped at the destination",
       [](BitmapData& b) {
         // The copy would reach (42, 22); cut at 40 by 20, it leaves 4 by 2.
         b.copyPixels(b, {0, 0, 6, 4}, {36, 18});
       },
       true,
       {36, 18, 4, 2}},
      {"cairo drawing in an area, edges rounded out",
       [](BitmapData& b) {
         // x 2.5 to 6.5 widens to 2 to 7, and y 3.2 to 7.2 to 3 to 8. Unlike fillRect(), which
         // rounds to the nearest edge, this must cover pixels touched only in part.
         b.markDirty({2.5, 3.2, 4, 4});
       },
       true,
       {2, 3, 5, 5}},
      {"cairo drawing anywhere", [](BitmapData& b) { b.markDirty(); }, true, {0, 0, 40, 20}},
      {"two changes: their union",
       [](BitmapData& b) {
         // The pixel at (1, 1) and the block ending at (13, 15) span 12 by 14, including untouched
         // pixels between them.
         b.setPixel32(1, 1, 0xFFFFFFFF);
         b.fillRect({10, 12, 3, 3}, 0xFFFFFFFF);
       },
       true,
       {1, 1, 12, 14}},
      {"more changes than are kept",
       [](BitmapData& b) {
         // Once the oldest of these changes is forgotten, an area built from the rest would be too
         // small, so the answer has to be "not known".
         for (int i = 0; i < 20; ++i) b.setPixel32(i, 0, 0xFFFFFFFF);
       },
       false,
       {}},
      {"disposed", [](BitmapData& b) { b.dispose(); }, false, {}},
  };
  for (const Case& c : cases) {
    BitmapData b(40, 20, true, 0);
    uint64_t v = b.version();
    c.change(b);
    // Starts as a value no case expects, so the call must set it even when nothing changed.
    Rectangle area{-1, -1, -1, -1};
    ASSERT_EQ(b.changedSince(v, area), c.known) << c.what;
    if (c.known) {
      EXPECT_EQ(area, c.area) << c.what;
    }
  }
  // A later look knows only what changed since then.
  BitmapData b(40, 20, true, 0);
  b.fillRect({0, 0, 40, 20}, 0xFF00FF00);
  // Taken after the fill, so the whole-bitmap change must not show up in the answer.
  uint64_t v = b.version();
  b.setPixel32(5, 6, 0);
  Rectangle area;
  ASSERT_TRUE(b.changedSince(v, area));
  EXPECT_EQ(area, (Rectangle{5, 6, 1, 1}));
  // Asking about the present version is a known answer with an empty area, not a failure.
  ASSERT_TRUE(b.changedSince(b.version(), area));
  EXPECT_TRUE(area.isEmpty());
}

TEST(BitmapData, PngRoundTrip) {
  BitmapData b(7, 5, true, 0);
  // Opacity rises from 0 in column 0 to 6 * 36 = 216 in column 6, so clear and partly transparent
  // pixels both go through the file.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) b.setPixel32(x, y, static_cast<uint32_t>(x * 36) << 24 | 0x00FF8000u | y * 40);
  const std::string path = tempPath("roundtrip.png");
  std::string err;
  ASSERT_TRUE(b.savePng(path, &err)) << err;
  auto back = BitmapData::loadPng(path, &err);
  ASSERT_NE(back, nullptr) << err;
  EXPECT_TRUE(back->transparent());
  // Compared with what b reads, not with the values set above, because those were already rounded
  // when stored.
  EXPECT_EQ(back->getPixels(back->rect()), b.getPixels(b.rect()));

  BitmapData opaque(3, 2, false, 0xFF102030);
  ASSERT_TRUE(opaque.savePng(path, &err)) << err;
  back = BitmapData::loadPng(path, &err);
  ASSERT_NE(back, nullptr) << err;
  // Whether a bitmap has transparency must come back from the file too, not only its pixels.
  EXPECT_FALSE(back->transparent());
  EXPECT_EQ(back->getPixel32(2, 1), 0xFF102030u);
  std::filesystem::remove(path);
}

TEST(BitmapData, PngErrorsNameTheFile) {
  const std::string good = tempPath("good.png");
  BitmapData(16, 16, true, 0x80123456).savePng(good);
  std::ifstream in(good, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string truncated = tempPath("truncated.png"), text = tempPath("text.png");
  // Half of the file still starts with the PNG signature, so loading gets past the "not a PNG"
  // check and fails on the missing data.
  std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(text) << "hello, not an image";
  struct Case {
    std::string path, expect;
  } const cases[] = {
      {tempPath("missing.png"), "cannot open"},
      {text, "not a PNG"},
      {truncated, "truncated or damaged"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(BitmapData::loadPng(c.path, &err), nullptr) << c.path;
    // Searching backwards from position 0 can match only at the start, so this requires the
    // message to begin with the path.
    EXPECT_EQ(err.rfind(c.path + ": ", 0), 0u) << err;
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
  }
  std::string err;
  // The directory does not exist, so the file cannot be created; the message must name the path
  // here as well.
  EXPECT_FALSE(BitmapData(2, 2).savePng("/nonexistent-dir/x.png", &err));
  EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos) << err;
  for (const std::string& p : {good, truncated, text}) std::filesystem::remove(p);
}
