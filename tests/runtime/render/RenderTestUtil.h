#pragma once
// Helpers for renderer tests: pixel comparison and golden images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/graphics/BitmapData.h"

namespace rt::test {

/// How two bitmaps differ (straight channels).
struct PixelDiff {
  int maxChannel = 0;            ///< largest difference of one channel
  int64_t overOne = 0;           ///< pixels with a channel more than 1 apart
  int firstX = -1, firstY = -1;  ///< first pixel over the tolerance
};

/// Compares premultiplied pixels channel by channel; `tolerance` marks firstX/firstY.
inline PixelDiff diff(const BitmapData& a, const BitmapData& b, int tolerance = 1) {
  PixelDiff d;
  if (a.width() != b.width() || a.height() != b.height()) {
    d.maxChannel = 255;
    return d;
  }
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
      // Compare premultiplied values so that invisible colour differences do not count.
      auto pm = [](uint32_t c, int sh) { return int(((c >> sh) & 0xFF) * (c >> 24) / 255); };
      int m = std::abs(int(p >> 24) - int(q >> 24));
      for (int sh : {16, 8, 0}) m = std::max(m, std::abs(pm(p, sh) - pm(q, sh)));
      d.maxChannel = std::max(d.maxChannel, m);
      if (m > 1) ++d.overOne;
      if (m > tolerance && d.firstX < 0) {
        d.firstX = x;
        d.firstY = y;
      }
    }
  return d;
}

inline std::string goldenPath(const std::string& name) {
  return std::string(ZEN_TEST_DATA_DIR) + "/golden/" + name + ".png";
}

/// Compares a rendering with its reference PNG in tests/data/golden. With ZEN_UPDATE_GOLDEN=1
/// in the environment the reference is (re)written instead; a mismatch writes the rendering
/// next to the build as <name>.actual.png for inspection.
inline void expectGolden(const BitmapData& actual, const std::string& name, int tolerance = 3,
                         int64_t allowedPixels = 0) {
  std::string path = goldenPath(name);
  if (const char* u = std::getenv("ZEN_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::string err;
    ASSERT_TRUE(actual.savePng(path, &err)) << err;
    return;
  }
  std::string err;
  auto ref = BitmapData::loadPng(path, &err);
  ASSERT_TRUE(ref) << err << " (run with ZEN_UPDATE_GOLDEN=1 to make it)";
  // Pixels whose largest (premultiplied) channel or alpha difference is over the tolerance.
  auto countOver = [&](int tol) {
    int64_t n = 0;
    for (int y = 0; y < actual.height() && ref->width() == actual.width(); ++y)
      for (int x = 0; x < actual.width(); ++x) {
        uint32_t p = actual.getPixel32(x, y), q = ref->getPixel32(x, y);
        auto pm = [](uint32_t c, int sh) { return int(((c >> sh) & 0xFF) * (c >> 24) / 255); };
        int m = std::abs(int(p >> 24) - int(q >> 24));
        for (int sh : {16, 8, 0}) m = std::max(m, std::abs(pm(p, sh) - pm(q, sh)));
        if (m > tol) ++n;
      }
    return n;
  };
#ifdef __EMSCRIPTEN__
  // The references are drawn by the native build's rasteriser (AGG where it is there); the web
  // build rasterises with cairo and pixman without SIMD, whose edge coverage and gradient steps
  // differ. There a pixel counts as different beyond 16 levels, up to 4% of the pixels may, and
  // none by more than 64: a wrong colour, a missing shape or a shifted edge still fails.
  tolerance = std::max(tolerance, 16);
  allowedPixels = std::max<int64_t>(allowedPixels, int64_t(actual.width()) * actual.height() * 4 / 100);
  EXPECT_LE(diff(actual, *ref, tolerance).maxChannel, 64) << name << ": a pixel differs by more than 64 levels";
#endif
  PixelDiff d = diff(actual, *ref, tolerance);
  int64_t bad = countOver(tolerance);
  if (bad > allowedPixels) actual.savePng(name + ".actual.png");
  EXPECT_LE(bad, allowedPixels) << name << ": " << bad << " pixels differ by more than " << tolerance << " (largest "
                                << d.maxChannel << ", first at " << d.firstX << "," << d.firstY << "); wrote " << name
                                << ".actual.png";
}

/// Straight channel of a 0xAARRGGBB value.
inline int ch(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }
inline int alphaOf(uint32_t c) { return ch(c, 24); }
inline int redOf(uint32_t c) { return ch(c, 16); }
inline int greenOf(uint32_t c) { return ch(c, 8); }
inline int blueOf(uint32_t c) { return ch(c, 0); }

}  // namespace rt::test
