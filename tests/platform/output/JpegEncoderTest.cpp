/*
 * Checks a JPEG encoder by decoding its output with libjpeg and comparing pixels with the source
 * picture. Sources are 32-bit ARGB buffers or cairo surfaces; view() wraps a buffer, encode()
 * turns it into bytes or an error text, and decode() turns the bytes back into packed RGB. JPEG is
 * lossy, so colours are compared through channelDiff() with a tolerance instead of for equality.
 * Other cases cover compositing over white, row padding, quality limits and refused input.
 */
#include "platform/output/JpegEncoder.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>

using platform::ArgbPixels;
using platform::JpegEncoder;
using Alpha = ArgbPixels::Alpha;

namespace {

struct Decoded {
  int width = 0, height = 0, components = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    // Rows are packed at three bytes a pixel with no padding, so pixel (2, 1) of a picture 10 wide
    // starts at byte (1 * 10 + 2) * 3 = 36. The result has zero in the top byte.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

// libjpeg only knows the base part and hands back a pointer to it. The base must stay the first
// member, because decodeFailed() casts that pointer to the whole struct to reach the jump buffer.
struct DecodeError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// An error_exit handler must not return to libjpeg, and the default one ends the process. Jumping
// back into decode() turns a corrupt picture into an ordinary false, so one bad file fails one
// test and not the whole run.
void decodeFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<DecodeError*>(info->err)->jump, 1); }

bool decode(const std::vector<uint8_t>& bytes, Decoded* out) {
  jpeg_decompress_struct info;
  DecodeError err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = decodeFailed;
  // The jump target has to be set before the first libjpeg call that can fail. setjmp returns 0 on
  // the way in and 1 when decodeFailed() jumps here, and only then is this cleanup branch taken.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Reading the header fills in a default output colour space, so the override belongs after it,
  // and before the decompressor starts and fixes its output layout. The three bytes per pixel used
  // below depend on it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  // This is the number of components stored in the file, not the number decoded, so a greyscale
  // JPEG would show up here as 1 although the output is RGB.
  out->components = info.num_components;
  out->rgb.resize(static_cast<size_t>(out->width) * out->height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &out->rgb[static_cast<size_t>(info.output_scanline) * out->width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Returns the largest difference in any one colour channel: 0xff7f7f against 0xff807c differs by
// 0, 1 and 3, which gives 3. The top byte is never looked at, so a decoded pixel without alpha can
// be compared with an opaque ARGB one.
int channelDiff(uint32_t a, uint32_t b) {
  int m = 0;
  for (int s = 0; s <= 16; s += 8) m = std::max(m, std::abs(int((a >> s) & 0xff) - int((b >> s) & 0xff)));
  return m;
}

// A smooth colour picture with a bit of texture, like a rendered character.
std::vector<uint32_t> gradient(int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Dividing by w - 1 makes the ramp run from exactly 0 in the first column to 255 in the
      // last, so both sides must be at least 2 pixels long.
      uint32_t r = static_cast<uint32_t>(255 * x / (w - 1));
      uint32_t g = static_cast<uint32_t>(255 * y / (h - 1));
      uint32_t b = static_cast<uint32_t>(128 + 100 * std::sin((x + y) * 0.05));
      px[static_cast<size_t>(y) * w + x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
  return px;
}

// The view only points into the vector, so the vector must outlive it. The stride is in bytes,
// four for each pixel.
ArgbPixels view(const std::vector<uint32_t>& px, int w, int h, Alpha alpha = Alpha::Premultiplied) {
  return ArgbPixels{w, h, w * 4, px.data(), alpha};
}

}  // namespace

TEST(JpegEncoder, DecodesBackToThePicture) {
  const int w = 120, h = 90;
  auto px = gradient(w, h);
  auto result = JpegEncoder(85).encode(view(px, w, h));
  ASSERT_TRUE(result.ok()) << result.error;
  // FF D8 is the start-of-image marker that opens every JPEG stream.
  EXPECT_EQ(result.bytes[0], 0xFF);
  EXPECT_EQ(result.bytes[1], 0xD8);
  Decoded d;
  ASSERT_TRUE(decode(result.bytes, &d));
  ASSERT_EQ(d.width, w);
  ASSERT_EQ(d.height, h);
  EXPECT_EQ(d.components, 3);
  double total = 0;
  int worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int diff = channelDiff(d.at(x, y), px[static_cast<size_t>(y) * w + x]);
      total += diff;
      worst = std::max(worst, diff);
    }
  // The mean catches a shift over the whole picture, such as swapped channels, and the worst pixel
  // catches local damage that an average would hide.
  EXPECT_LT(total / (w * h), 3.0);
  EXPECT_LT(worst, 24);
}

TEST(JpegEncoder, TransparencyIsCompositedOverWhite) {
  struct Case {
    const char* what;
    uint32_t pixel;
    Alpha alpha;
    uint32_t expected;
  };
  // White fills whatever the alpha leaves open. Half red has alpha 0x80 = 128, so white adds 127
  // to each channel: red is 128 + 127 = 255, green and blue are 127 = 0x7f. In the clamping case
  // alpha 16 adds 239 to a red that is already 255; the sum is held at 255, and the other channels
  // become 0xef.
  const Case cases[] = {
      {"fully transparent premultiplied", 0x00000000, Alpha::Premultiplied, 0xffffff},
      {"fully transparent straight, colour ignored", 0x00ff0000, Alpha::Straight, 0xffffff},
      {"half red premultiplied", 0x80800000, Alpha::Premultiplied, 0xff7f7f},
      {"half red straight", 0x80ff0000, Alpha::Straight, 0xff7f7f},
      {"opaque blue", 0xff0000ff, Alpha::Premultiplied, 0x0000ff},
      {"junk alpha when ignored", 0x12345678, Alpha::Ignored, 0x345678},
      {"invalid premultiplied clamps", 0x10ff0000, Alpha::Premultiplied, 0xffefef},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JpegEncoder::overWhite(c.pixel, c.alpha), c.expected);
    // A flat 16 x 16 field survives JPEG almost exactly.
    std::vector<uint32_t> px(16 * 16, c.pixel);
    auto result = JpegEncoder(95).encode(view(px, 16, 16, c.alpha));
    ASSERT_TRUE(result.ok()) << result.error;
    Decoded d;
    ASSERT_TRUE(decode(result.bytes, &d));
    EXPECT_LE(channelDiff(d.at(8, 8), c.expected), 3);
  }
}

TEST(JpegEncoder, HigherQualityGivesLargerFiles) {
  const int w = 200, h = 150;
  auto px = gradient(w, h);
  // Texture that JPEG cannot compress away.
  for (size_t i = 0; i < px.size(); ++i) px[i] ^= static_cast<uint32_t>((i * 2654435761u) >> 27) & 0x1f1f1f;
  size_t previous = 0;
  for (int q : {10, 50, 85, 100}) {
    SCOPED_TRACE(q);
    auto result = JpegEncoder(q).encode(view(px, w, h));
    ASSERT_TRUE(result.ok()) << result.error;
    // The comparison is strict and starts from 0, so each step up in quality must cost bytes and
    // the first result cannot be empty.
    EXPECT_GT(result.bytes.size(), previous);
    previous = result.bytes.size();
  }
}

TEST(JpegEncoder, QualityIsClampedToTheValidRange) {
  EXPECT_EQ(JpegEncoder(0).quality(), 1);
  EXPECT_EQ(JpegEncoder(-5).quality(), 1);
  EXPECT_EQ(JpegEncoder(85).quality(), 85);
  EXPECT_EQ(JpegEncoder(500).quality(), 100);
  EXPECT_EQ(JpegEncoder().quality(), JpegEncoder::DEFAULT_QUALITY);
}

TEST(JpegEncoder, RowPaddingIsSkipped) {
  // Each row is 10 red, green and blue pixels followed by 3 black filler words. Row 4 starts at
  // word 52; an encoder that ignored the stride would start it at word 40 and pick up the black
  // word 49, which the tolerance of 4 would reveal.
  const int w = 10, h = 8, strideWords = 13;
  std::vector<uint32_t> px(static_cast<size_t>(strideWords) * h, 0xff000000u);  // black padding
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * strideWords + x] = 0xff40c080u;
  ArgbPixels v{w, h, strideWords * 4, px.data(), Alpha::Premultiplied};
  auto result = JpegEncoder(95).encode(v);
  ASSERT_TRUE(result.ok()) << result.error;
  Decoded d;
  ASSERT_TRUE(decode(result.bytes, &d));
  EXPECT_EQ(d.width, w);
  for (int x = 0; x < w; ++x) EXPECT_LE(channelDiff(d.at(x, 4), 0x40c080), 4) << x;
}

TEST(JpegEncoder, RejectsUnusablePictures) {
  std::vector<uint32_t> px(64, 0xffffffff);
  struct Case {
    const char* what;
    ArgbPixels view;
    const char* message;
  };
  // Eight pixels need 32 bytes, so a stride of 16 is too short. The last view claims 70000 pixels
  // over a buffer of 64, so the refusal has to come before any pixel is read.
  const Case cases[] = {
      {"no pixels", ArgbPixels{8, 8, 32, nullptr, Alpha::Premultiplied}, "empty"},
      {"zero width", ArgbPixels{0, 8, 32, px.data(), Alpha::Premultiplied}, "empty"},
      {"negative height", ArgbPixels{8, -1, 32, px.data(), Alpha::Premultiplied}, "empty"},
      {"stride shorter than a row", ArgbPixels{8, 8, 16, px.data(), Alpha::Premultiplied}, "stride"},
      {"too wide for JPEG", ArgbPixels{70000, 1, 280000, px.data(), Alpha::Premultiplied}, "larger than JPEG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = JpegEncoder().encode(c.view);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
  }
}

TEST(JpegEncoder, EncodesCairoImageSurfaces) {
  for (cairo_format_t format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24}) {
    cairo_surface_t* s = cairo_image_surface_create(format, 40, 30);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto result = JpegEncoder(90).encode(s);
    // The surface is released before the result is used, which works because the result holds its
    // own bytes.
    cairo_surface_destroy(s);
    ASSERT_TRUE(result.ok()) << result.error;
    Decoded d;
    ASSERT_TRUE(decode(result.bytes, &d));
    EXPECT_EQ(d.width, 40);
    EXPECT_LE(channelDiff(d.at(20, 15), 0x0000ff), 4);
  }
  // An A8 surface carries coverage but no colour, so it is refused, with a message naming a format
  // that would be accepted.
  cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
  auto result = JpegEncoder().encode(a8);
  cairo_surface_destroy(a8);
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find("ARGB32"), std::string::npos);
  // The cast gives the null pointer a type, which selects the surface overload of encode().
  EXPECT_FALSE(JpegEncoder().encode(static_cast<cairo_surface_t*>(nullptr)).ok());
}
