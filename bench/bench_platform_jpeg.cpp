/*
 * Times JPEG encoding of one synthetic picture, painted once before the loop so that its cost
 * stays out of the figure, and reports the size of the last result.
 */
#include "platform/output/JpegEncoder.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

// A picture like the end screen's: smooth shading, some edges, a transparent border.
std::vector<uint32_t> endScreenLikePicture(int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Stays within 8 to 248, so it fits its byte without clamping.
      uint32_t r = static_cast<uint32_t>(128 + 120 * std::sin(x * 0.01));
      uint32_t g = static_cast<uint32_t>(255 * y / h);
      uint32_t b = ((x / 32 + y / 32) % 2) ? 200u : 60u;
      uint32_t a = (x < 16 || y < 16) ? 0u : 255u;
      // Colours are scaled by alpha as the Premultiplied view requires: a = 0 clears the whole
      // pixel, 255 leaves them unchanged.
      px[static_cast<size_t>(y) * w + x] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
    }
  return px;
}

void BM_EncodeJpeg1024x768Q85(benchmark::State& state) {
  const int w = 1024, h = 768;
  auto px = endScreenLikePicture(w, h);
  // The stride is in bytes: 1024 * 4 = 4096.
  platform::ArgbPixels view{w, h, w * 4, px.data(), platform::ArgbPixels::Alpha::Premultiplied};
  platform::JpegEncoder encoder(85);
  size_t bytes = 0;
  for (auto _ : state) {
    auto result = encoder.encode(view);
    bytes = result.bytes.size();
    benchmark::DoNotOptimize(result.bytes.data());
  }
  state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_EncodeJpeg1024x768Q85)->Unit(benchmark::kMillisecond);
