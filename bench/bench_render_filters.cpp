// Filters on rasters of the sizes the game filters: the hovered level card's glow (10 x 40,
// three passes, at the 1.28 device scale of a 1024 x 768 window) over the card and the ring of
// light behind it, and the colouring mask's 8 x 8 blur over a 600 x 600 mask (opacity only).
// Each iteration filters a fresh copy of the same pixels.
#include <benchmark/benchmark.h>

#include <cstring>

#include "runtime/render/Compositor.h"
#include "runtime/render/FilterEffects.h"
#include "runtime/render/Raster.h"

namespace {

using namespace rt;

void filterLoop(benchmark::State& state, const FilterList& filters, const Raster& source, double scale,
                bool opacityOnly) {
  Raster work(source.rect());
  RasterView v = work.view(), s = source.view();
  for (auto _ : state) {
    std::memcpy(v.data, s.data, size_t(s.stride) * size_t(s.height));
    FilterEffects::apply(filters, v, scale, scale, opacityOnly);
    benchmark::DoNotOptimize(v.data[0]);
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(double(s.width) * s.height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_GlowOverLevelCard(benchmark::State& state) {
  Raster card(IntRect{0, 0, 330, 500});
  Compositor::fill(card.view(), {25, 100, 280, 300}, 0xFFE0A0C0);  // the card
  Compositor::fill(card.view(), {5, 80, 320, 340}, 0x30403040);    // the faded ring around it
  filterLoop(state, {GlowFilter{0xFFFFFF, 1, 10, 40, 3, 3}}, card, 1.28, false);
}
BENCHMARK(BM_GlowOverLevelCard)->Unit(benchmark::kMillisecond);

void BM_BlurColouringMask(benchmark::State& state) {
  Raster mask(IntRect{0, 0, 620, 620});
  for (int i = 0; i < 12; ++i) Compositor::fill(mask.view(), {10 + i * 50, 10 + i * 40, 60, 300}, 0xFFFF0000);
  filterLoop(state, {BlurFilter{8, 8, 1}}, mask, 1, true);
}
BENCHMARK(BM_BlurColouringMask)->Unit(benchmark::kMillisecond);

void BM_BlurColours(benchmark::State& state) {
  Raster picture(IntRect{0, 0, 400, 300});
  for (int i = 0; i < 10; ++i)
    Compositor::fill(picture.view(), {i * 37, i * 25, 90, 80}, 0xC0306090u + i * 0x00101000u);
  filterLoop(state, {BlurFilter{6, 6, 2}}, picture, 1.28, false);
}
BENCHMARK(BM_BlurColours)->Unit(benchmark::kMillisecond);

}  // namespace
