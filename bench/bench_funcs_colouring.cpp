// The heaviest moment of play: a brush stroke over a 600 x 600 pattern on a 1024 x 768 stage,
// with the coloured share counted on every tick. BM_StrokeTick is one tick as the game does it
// (a segment into the kept stroke pixels, the count of the changed area only, the frame
// rendered); BM_StrokeTickNaive does the same tick but counts by drawing the whole clip anew
// with a fresh renderer and taking the full histogram. The ratio of the two is the speed-up.
// The Blurred pair does both with the 8 x 8 blur that "colorBasic" gives its mask.
// BM_PlaceCircles places 1000 circles on a 600 x 600 shape in one go.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "funcs/drawing/CirclePlacer.h"
#include "funcs/drawing/ColoringCount.h"
#include "funcs/drawing/PatternDrawing.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Renderer.h"

namespace {

constexpr int kW = 1024, kH = 768, kSide = 600;

struct StrokeScene {
  rt::Runtime runtime{kW, kH, 60};
  std::shared_ptr<funcs::drawing::PatternDrawing> drawing;
  rt::Renderer renderer{{}};
  double t = 0;

  explicit StrokeScene(bool blurred = false) {
    drawing = std::make_shared<funcs::drawing::PatternDrawing>();
    drawing->thickness = 40;
    auto pattern = std::make_shared<rt::MovieClip>();
    pattern->setName("pattern_1");
    // A pattern with some art in it: rows of rounded tiles.
    auto art = std::make_shared<rt::Shape>();
    for (int y = 0; y < kSide; y += 50)
      for (int x = 0; x < kSide; x += 50) {
        art->graphics().beginFill(0x40A0FF ^ uint32_t(x * 97 + y * 31), 0.9);
        art->graphics().drawRoundRect(x, y, 50, 50, 18, 18);
        art->graphics().endFill();
      }
    pattern->addChild(art);
    drawing->addChild(pattern);
    drawing->setX(212);
    drawing->setY(84);
    runtime.stage().addChild(drawing);
    runtime.tick();
    runtime.tick();
    if (blurred) drawing->giveBlur(8, 8, 1);
    drawing->startPattern();
    runtime.pointerMove(300, 200);
    runtime.pointerDown();
    renderer.renderFrame(runtime.stage());
  }
  /// The next pointer position of a zigzag that sweeps the pattern again and again.
  void movePointer() {
    t += 1;
    double x = 212 + 300 + 280 * std::sin(t * 0.21);
    double y = 84 + std::fmod(t * 3.0, kSide);
    runtime.pointerMove(x, y);
  }
};

void strokeTick(benchmark::State& state, bool blurred) {
  StrokeScene s(blurred);
  funcs::drawing::ColoringCount count(s.drawing);
  count.setDirtySource([&] { return s.drawing->takeDirtyArea(); });
  double share = 0;
  for (auto _ : state) {
    s.movePointer();
    s.runtime.tick();
    share = count.getCompletion();
    benchmark::DoNotOptimize(share);
    s.renderer.renderFrame(s.runtime.stage());
  }
  state.counters["share"] = share;
}

void strokeTickNaive(benchmark::State& state, bool blurred) {
  StrokeScene s(blurred);
  funcs::drawing::ColoringCount count(s.drawing);  // only for its denominator
  rt::RenderOptions fresh;
  fresh.caching = false;
  double share = 0;
  for (auto _ : state) {
    s.movePointer();
    s.runtime.tick();
    {
      rt::Renderer once(fresh);
      rt::BitmapData bd(kSide, kSide, true, 0);
      once.draw(bd, *s.drawing, {}, rt::DrawOptions{});
      auto h = bd.histogram();
      share = (double(kSide) * kSide - h.alpha[0]) / count.existingPixels();
    }
    benchmark::DoNotOptimize(share);
    s.renderer.renderFrame(s.runtime.stage());
  }
  state.counters["share"] = share;
}

void BM_StrokeTick(benchmark::State& state) { strokeTick(state, false); }
void BM_StrokeTickNaive(benchmark::State& state) { strokeTickNaive(state, false); }
void BM_StrokeTickBlurred(benchmark::State& state) { strokeTick(state, true); }
void BM_StrokeTickBlurredNaive(benchmark::State& state) { strokeTickNaive(state, true); }
BENCHMARK(BM_StrokeTick)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_StrokeTickNaive)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_StrokeTickBlurred)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_StrokeTickBlurredNaive)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

void BM_PlaceCircles(benchmark::State& state) {
  auto shape = std::make_shared<rt::BitmapData>(kSide, kSide, true, 0);
  shape->fillRect({0, 0, double(kSide), double(kSide)}, 0xFF3366CC);
  size_t placed = 0;
  for (auto _ : state) {
    funcs::drawing::CirclePlacer placer(shape, {3, 6}, 1000, 1.3, 7);
    placer.initValues();
    placed = placer.run().size();
    benchmark::DoNotOptimize(placed);
  }
  state.counters["circles"] = double(placed);
}
BENCHMARK(BM_PlaceCircles)->Unit(benchmark::kMillisecond);

}  // namespace
