/*
 * Checks text layout by measuring and text drawing by counting pixels. The layout cases mostly
 * compare the widths, baselines and line texts of TextBlocks with each other, so they depend
 * little on the exact metrics of a font. The drawing case rasterizes a block into bitmaps at two
 * scales and compares the inked areas. Small helpers supply the reference widths, the split words
 * and the ink counts.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <sstream>

#include "runtime/graphics/Rasterizer.h"
#include "runtime/graphics/TextBlock.h"

using namespace rt;

namespace {

double widthOf(const std::string& s, double size = 12, bool bold = false) {
  TextBlock t(s, size);
  t.setBold(bold);
  return t.bounds().width;
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// Box of the pixels with any ink: {x0, y0, x1, y1} exclusive; all -1 when blank.
struct Ink {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1, partial = 0, solid = 0;
};
Ink inkOf(const BitmapData& b) {
  Ink k;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      uint32_t a = b.getPixel32(x, y) >> 24;
      if (a == 0) continue;
      // Pixel coordinates are never negative, so x0 == -1 doubles as the mark for "still blank". A
      // single inked pixel at (3, 2) gives the box {3, 2, 4, 3}.
      if (k.x0 < 0) k = {x, y, x + 1, y + 1, 0, 0};
      k.x0 = std::min(k.x0, x);
      k.y0 = std::min(k.y0, y);
      k.x1 = std::max(k.x1, x + 1);
      k.y1 = std::max(k.y1, y + 1);
      (a == 255 ? k.solid : k.partial)++;
    }
  return k;
}

}  // namespace

TEST(TextBlock, BoundsGrowWithLengthAndSize) {
  double shortW = widthOf("Hi"), longW = widthOf("Hi there, world");
  EXPECT_GT(shortW, 5);
  EXPECT_GT(longW, 3 * shortW);
  // Unhinted metrics: twice the size is twice the width, exactly enough to lay out at any scale.
  EXPECT_NEAR(widthOf("Hi there, world", 24), 2 * longW, 0.02 * longW);
  EXPECT_GT(widthOf("Hi there, world", 12, true), longW);  // bold is wider

  TextBlock t("Hello", 20);
  Rectangle b = t.bounds();
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_DOUBLE_EQ(b.height, t.lineHeight());
  EXPECT_GT(t.lineHeight(), 20);
  EXPECT_LT(t.lineHeight(), 30);
  EXPECT_TRUE(TextBlock().bounds().isEmpty());
  EXPECT_TRUE(TextBlock("").lines().empty());
}

TEST(TextBlock, LinesAndSpacing) {
  // "\r\n" counts as one break, and the empty line between two breaks is kept, which makes four
  // lines.
  TextBlock t("one\ntwo\r\n\nfour", 10);
  t.setLineSpacing(4);
  const auto& ls = t.lines();
  ASSERT_EQ(ls.size(), 4u);
  EXPECT_EQ(ls[1].text, "two");
  EXPECT_EQ(ls[2].text, "");
  EXPECT_EQ(ls[2].width, 0);
  double step = t.lineHeight() + 4;
  for (size_t i = 1; i < ls.size(); ++i) EXPECT_NEAR(ls[i].baseline - ls[i - 1].baseline, step, 1e-9);
  // Spacing lies only between lines: four lines have three gaps, so 12 is added and not 16.
  EXPECT_NEAR(t.bounds().height, 4 * t.lineHeight() + 3 * 4, 1e-9);
}

TEST(TextBlock, AlignmentShiftsLines) {
  double w = widthOf("Hi");
  struct Case {
    TextAlign align;
    double x;
  } const cases[] = {{TextAlign::Left, 0}, {TextAlign::Center, (200 - w) / 2}, {TextAlign::Right, 200 - w}};
  for (const Case& c : cases) {
    TextBlock t("Hi");
    t.setWidth(200);
    t.setAlign(c.align);
    EXPECT_NEAR(t.lines()[0].x, c.x, 1e-9);
    // The bounds follow the shifted line and keep the text's own width; they do not widen to the
    // 200 that was set.
    EXPECT_NEAR(t.bounds().x, c.x, 1e-9);
    EXPECT_NEAR(t.bounds().width, w, 1e-9);
  }
  // Without a width lines align to the widest one.
  TextBlock t("a\nwide line");
  t.setAlign(TextAlign::Right);
  EXPECT_NEAR(t.lines()[0].x + t.lines()[0].width, t.lines()[1].width, 1e-9);
  EXPECT_EQ(t.lines()[1].x, 0);
}

TEST(TextBlock, WordWrap) {
  const std::string text = "the quick brown fox jumps over the lazy dog";
  TextBlock t(text);
  // The extra unit keeps rounding from pushing "brown" to the next line, yet leaves no room for "
  // fox".
  t.setWidth(widthOf("the quick brown") + 1);
  EXPECT_EQ(t.lines().size(), 1u);  // wrapping is off by default
  t.setWordWrap(true);
  const auto& ls = t.lines();
  ASSERT_GE(ls.size(), 3u);
  EXPECT_EQ(ls[0].text, "the quick brown");
  std::vector<std::string> back;
  for (const auto& l : ls) {
    EXPECT_LE(l.width, t.width() + 1e-9) << l.text;
    EXPECT_NE(l.text.front(), ' ');
    for (auto& w : words(l.text)) back.push_back(w);
  }
  // Spaces at the breaks may vanish, so words are compared instead of the raw text: none may be
  // lost, repeated or moved.
  EXPECT_EQ(back, words(text));

  // A word longer than the width is broken between characters (UTF-8 kept whole).
  TextBlock longWord("Überlangeswörterbuch");
  longWord.setWidth(30);
  longWord.setWordWrap(true);
  std::string joined;
  ASSERT_GT(longWord.lines().size(), 2u);
  for (const auto& l : longWord.lines()) {
    EXPECT_LE(l.width, 30 + 1e-9);
    joined += l.text;
  }
  // Joined without separators, the pieces must give the word back, so a break may add no hyphen.
  EXPECT_EQ(joined, "Überlangeswörterbuch");
}

TEST(TextBlock, MissingFontFallsBackAndIsReportedOnce) {
  std::vector<std::string> notices;
  TextBlock::setWarningHandler([&](const std::string& m) { notices.push_back(m); });
  // Two blocks ask for the same missing family, to show that one notice serves both; ref keeps the
  // default font for comparison.
  TextBlock a("Hello", 16), b("Hello", 16), ref("Hello", 16);
  a.setFont("Zen Missing Family 123");
  b.setFont("Zen Missing Family 123");
  EXPECT_EQ(a.resolvedFont(), TextBlock::DEFAULT_FONT);
  EXPECT_NEAR(a.bounds().width, ref.bounds().width, 1e-9);
  EXPECT_NEAR(b.bounds().width, ref.bounds().width, 1e-9);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("Zen Missing Family 123"), std::string::npos);
  TextBlock ok("x");
  ok.setFont("DejaVu Sans Mono");
  EXPECT_EQ(ok.resolvedFont(), "DejaVu Sans Mono");
  EXPECT_EQ(notices.size(), 1u);
  TextBlock::setWarningHandler(nullptr);
}

TEST(TextBlock, RendersCrispUnderTheFinalTransform) {
  TextBlock t("Hamburgefonstiv", 10, 0x0000FF);
  Rectangle b = t.bounds();
  // The bitmap starts fully transparent, so inkOf counts only what the text draws.
  BitmapData small(120, 20, true, 0);
  rasterize(t, Matrix::translation(2, 2), small);
  Ink k1 = inkOf(small);
  ASSERT_GE(k1.x0, 0);
  EXPECT_GE(k1.x0, 2);
  EXPECT_LE(k1.x1, 2 + b.width + 2);
  EXPECT_LE(k1.y1, 2 + b.height + 1);
  EXPECT_EQ(small.getPixel32(k1.x0, k1.y0) & 0xFFFF00, 0u);  // blue ink only

  BitmapData big(480, 80, true, 0);
  rasterize(t, Matrix::scaling(4, 4).concat(Matrix::translation(8, 8)), big);
  Ink k4 = inkOf(big);
  // A 1x edge is known only to a whole pixel, which is 4 pixels at this scale, so two edges may
  // differ by 8.
  EXPECT_NEAR(k4.x1 - k4.x0, 4 * (k1.x1 - k1.x0), 8);
  // Drawn as outlines at 4x, edges stay about one pixel soft. The 1x raster scaled up 4x
  // smears every edge over several pixels: far more partly covered pixels.
  BitmapData upscaled(480, 80, true, 0);
  cairo_t* cr = cairo_create(upscaled.surface());
  cairo_scale(cr, 4, 4);
  cairo_set_source_surface(cr, small.surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Cairo painted straight onto the surface above, without going through rasterize, so the bitmap
  // is told before its pixels are read.
  upscaled.markDirty();
  Ink ku = inkOf(upscaled);
  EXPECT_LT(k4.partial * 2, ku.partial) << "outline drawing " << k4.partial << " vs upscaled " << ku.partial;
  EXPECT_GT(k4.solid, ku.solid);
}
