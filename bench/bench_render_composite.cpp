// Compositor::composite(Over) of a 1024 x 768 raster onto an opaque target of that size (what a
// full-screen repaint does once per layer), beside plain cairo compositing the same pixels
// (cairo_set_source_surface and cairo_paint_with_alpha) in the same loop. Cases: an opaque
// picture, art with clear margins and soft edges (rings of every opacity), and the art faded.
// Counters: ns per pixel, ours and cairo's, and speedup (cairo / ours).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "runtime/render/Compositor.h"
#include "runtime/render/Raster.h"

namespace {

using namespace rt;
using Clock = std::chrono::steady_clock;

constexpr int kW = 1024, kH = 768;

struct Case {
  bool opaque;
  double alpha;
};
const Case CASES[] = {{true, 1}, {false, 1}, {false, 0.6}};

void paintSource(const Raster& r, bool opaque) {
  RasterView v = r.view();
  for (int y = 0; y < kH; ++y) {
    uint32_t* p = v.row32(y);
    for (int x = 0; x < kW; ++x) {
      if (opaque) {
        p[x] = 0xFF000000u | uint32_t(x * 255 / kW) << 16 | uint32_t(y * 255 / kH) << 8 | 0x40;
        continue;
      }
      // Rings around the centre fading out: clear beyond them, opaque at their middles.
      double d = std::hypot(x - kW / 2.0, y - kH / 2.0), t = std::fmod(d, 120) / 120;
      double a = d > 360 ? 0 : std::clamp(1.6 - 3.2 * std::abs(t - 0.5), 0.0, 1.0);
      p[x] = Compositor::premultiply(uint32_t(std::lround(a * 255)) << 24 | 0xFFC060);
    }
  }
  cairo_surface_mark_dirty(r.surface());  // (cairo takes a new surface for clear until told)
}

void BM_CompositeOver(benchmark::State& state) {
  const Case& c = CASES[state.range(0)];
  Raster src({0, 0, kW, kH}), ours({0, 0, kW, kH}), theirs({0, 0, kW, kH});
  paintSource(src, c.opaque);
  Compositor::fill(ours.view(), ours.rect(), 0xFF204060);
  Compositor::fill(theirs.view(), theirs.rect(), 0xFF204060);
  cairo_surface_mark_dirty(theirs.surface());
  double oursNs = 0, cairoNs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Compositor::composite(CompositeOp::Over, src.view(), ours.view(), ours.rect(), c.alpha);
    auto t1 = Clock::now();
    cairo_t* cr = cairo_create(theirs.surface());
    cairo_set_source_surface(cr, src.surface(), 0, 0);
    cairo_paint_with_alpha(cr, c.alpha);
    cairo_destroy(cr);
    cairo_surface_flush(theirs.surface());
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(ours.view().data[0]);
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    cairoNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  // Both sides composited the source as often: the same pixels, or one of them did other work.
  if (std::memcmp(ours.view().data, theirs.view().data, size_t(ours.view().stride) * kH) != 0)
    state.SkipWithError("ours and cairo's pixels differ");
  double px = double(state.iterations()) * kW * kH;
  state.counters["ns_px"] = oursNs / px;
  state.counters["cairo_ns_px"] = cairoNs / px;
  state.counters["speedup"] = cairoNs / oursNs;
}
BENCHMARK(BM_CompositeOver)->DenseRange(0, 2)->ArgName("case")->Unit(benchmark::kMicrosecond);

}  // namespace
