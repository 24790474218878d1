// RasterResampler::over on a raster of art (a burst of light: a translucent ring, rays and a
// solid core, empty around them) drawn into a 1024 x 768 opaque target, beside the same work done
// by pixman (a bilinear transformed composite over, with the opacity as a solid mask) and a plain
// copy of as many pixels (the floor) in the same loop. Counters: ns per pixel of the rectangle the
// art reaches, for ours, pixman's and the copy's, and pixman / ours.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "runtime/graphics/Graphics.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/Raster.h"
#include "runtime/render/RasterResampler.h"
#include "runtime/render/VectorRasterizer.h"

namespace {

using namespace rt;
using Clock = std::chrono::steady_clock;

constexpr int kW = 1024, kH = 768;

// The burst at `size` x `size` pixels.
Raster burst(int size) {
  Graphics g;
  g.beginFill(0xFFE080, 0.6);
  g.drawCircle(200, 200, 190);
  g.drawCircle(200, 200, 150);  // even-odd: a ring
  g.endFill();
  for (int i = 0; i < 12; ++i) {
    double a = 2 * std::numbers::pi * i / 12, b = a + 0.08;
    g.beginFill(0xFFFFFF, 0.8);
    g.moveTo(200, 200);
    g.lineTo(200 + 180 * std::cos(a), 200 + 180 * std::sin(a));
    g.lineTo(200 + 180 * std::cos(b), 200 + 180 * std::sin(b));
    g.endFill();
  }
  g.beginFill(0xFF9020);
  g.drawCircle(200, 200, 60);
  g.endFill();
  Raster r({0, 0, size, size});
  VectorRasterizer::draw(g, Matrix::scaling(size / 400.0, size / 400.0), {}, PaintMode::Normal, r.view(), r.rect(),
                         VectorRasterizer::defaultBackend());
  return r;
}

struct Case {
  int size;
  double scale, degrees, alpha;
};
// A sub-pixel move, a shrink, a sway (a small turn), and a burst opening and fading: drawn at
// about half the size of the raster made ahead for it, turned.
const Case CASES[] = {{400, 1, 0, 1}, {400, 0.93, 0, 1}, {400, 0.97, 2.5, 1}, {800, 0.53, 40, 0.3}};

Matrix placing(const Case& c) {
  // About the burst's centre, into the target's centre, a fraction of a pixel off.
  return Matrix::translation(-c.size / 2.0, -c.size / 2.0)
      .concat(Matrix::compose(c.scale, c.scale, c.degrees, 0, 0))
      .concat(Matrix::translation(kW / 2 + 0.37, kH / 2 + 0.61));
}

void BM_ResampleOver(benchmark::State& state) {
  const Case& c = CASES[state.range(0)];
  Raster src = burst(c.size);
  std::vector<RasterResampler::RowSpan> spans = RasterResampler::spansOf(src.view());
  Raster ours({0, 0, kW, kH}), theirs({0, 0, kW, kH}), copy({0, 0, kW, kH});
  Compositor::fill(ours.view(), ours.rect(), 0xFF204060);
  Compositor::fill(theirs.view(), theirs.rect(), 0xFF204060);
  Matrix m = placing(c);
  // What the painter gives it: the art's bounds on the target.
  IntRect clip = IntRect::roundOut(m.transform(Rectangle{0, 0, double(c.size), double(c.size)}))
                     .inflated(1)
                     .intersected({0, 0, kW, kH});

  RasterView sv = src.view(), tv = theirs.view();
  pixman_image_t* ps =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, sv.width, sv.height, reinterpret_cast<uint32_t*>(sv.data), sv.stride);
  pixman_image_t* pd =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, tv.width, tv.height, reinterpret_cast<uint32_t*>(tv.data), tv.stride);
  Matrix inv = m.inverted();  // pixman maps target points to source points
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_double_to_fixed(inv.a);
  t.matrix[0][1] = pixman_double_to_fixed(inv.c);
  t.matrix[0][2] = pixman_double_to_fixed(inv.tx);
  t.matrix[1][0] = pixman_double_to_fixed(inv.b);
  t.matrix[1][1] = pixman_double_to_fixed(inv.d);
  t.matrix[1][2] = pixman_double_to_fixed(inv.ty);
  pixman_image_set_transform(ps, &t);
  pixman_image_set_filter(ps, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_color_t col{0, 0, 0, uint16_t(std::lround(c.alpha * 65535))};
  pixman_image_t* mask = c.alpha < 1 ? pixman_image_create_solid_fill(&col) : nullptr;
  // The floor: as many pixels copied from a raster of the target's size.
  Raster from({0, 0, kW, kH});
  Compositor::fill(from.view(), from.rect(), 0x80402010);

  double oursNs = 0, theirsNs = 0, copyNs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    RasterResampler::over(sv, m, ours.view(), clip, c.alpha, &spans);
    auto t1 = Clock::now();
    state.PauseTiming();
    auto t2 = Clock::now();
    pixman_image_composite32(PIXMAN_OP_OVER, ps, mask, pd, clip.x, clip.y, 0, 0, clip.x, clip.y, clip.w, clip.h);
    auto t3 = Clock::now();
    RasterView f = from.view(), cv = copy.view();
    for (int y = clip.y; y < clip.bottom(); ++y)
      std::memcpy(cv.row32(y) + clip.x, f.row32(y) + clip.x, size_t(clip.w) * 4);
    auto t4 = Clock::now();
    benchmark::DoNotOptimize(ours.view().data[0]);
    benchmark::DoNotOptimize(copy.view().data[0]);
    state.ResumeTiming();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    theirsNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    copyNs += std::chrono::duration<double, std::nano>(t4 - t3).count();
  }
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(ps);
  pixman_image_unref(pd);
  double px = double(state.iterations()) * double(clip.area());
  state.counters["ns_px"] = oursNs / px;
  state.counters["pixman_ns_px"] = theirsNs / px;
  state.counters["copy_ns_px"] = copyNs / px;
  state.counters["speedup"] = theirsNs / oursNs;
}
BENCHMARK(BM_ResampleOver)->DenseRange(0, 3)->ArgName("case")->Unit(benchmark::kMicrosecond);

}  // namespace
