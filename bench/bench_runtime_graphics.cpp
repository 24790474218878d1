/*
 * Measures three costs of vector drawing: growing one path while asking for its bounds, importing
 * SVG text, and rasterizing the imported picture. The last two share the scene built by scene200,
 * whose text is the same on every call, so their timings describe the same 200 paths.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "runtime/graphics/Rasterizer.h"
#include "runtime/graphics/SvgImporter.h"

using namespace rt;

namespace {

// 200 paths spread over 1024 x 768: curves, arcs, strokes, solid and gradient fills.
std::string scene200() {
  std::string s =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768" viewBox="0 0 1024 768">)"
      R"(<defs><linearGradient id="g"><stop offset="0" stop-color="#f80"/><stop offset="1" stop-color="#08f"/>)"
      R"(</linearGradient></defs>)";
  for (int i = 0; i < 200; ++i) {
    // The remainders scatter the paths but keep them repeatable: i = 10 gives x = 970 % 960 + 20 =
    // 30, y = 630 and r = 20.
    double x = (i * 97) % 960 + 20, y = (i * 61) % 700 + 20, r = 10 + i % 30;
    // The number stays six digits long, from 103111 at i = 1 to 719089 at i = 199, so it always
    // forms a full hex colour.
    std::string fill = i % 3 == 0 ? "url(#g)" : "#" + std::to_string(100000 + i * 3111).substr(0, 6);
    s += "<path fill=\"" + fill + "\" stroke=\"#333\" stroke-width=\"" + std::to_string(1 + i % 4) +
         "\" stroke-linejoin=\"round\" d=\"M" + std::to_string(x) + " " + std::to_string(y) + " c" + std::to_string(r) +
         " -" + std::to_string(r) + " " + std::to_string(2 * r) + " " + std::to_string(r) + " " +
         std::to_string(r * 2) + " " + std::to_string(r * 2) + " a" + std::to_string(r) + " " + std::to_string(r / 2) +
         " 30 1 1 -" + std::to_string(r) + " " + std::to_string(r) + " q-" + std::to_string(r) + " 0 -" +
         std::to_string(r) + " -" + std::to_string(r) + " z\"/>";
  }
  return s + "</svg>";
}

void BM_Append1000SegmentsWithBounds(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh object per pass keeps the path from growing beyond 1000 segments.
    Graphics g;
    g.lineStyle(20, 0xFF0000);
    g.moveTo(0, 0);
    double area = 0;
    for (int i = 0; i < 1000; ++i) {
      // The points spiral outward to radius 999, so the bounds keep growing.
      g.lineTo(std::cos(i * 0.1) * i, std::sin(i * 0.1) * i);
      area += g.bounds(true).width;  // a brush stroke asks for its bounds every frame
    }
    benchmark::DoNotOptimize(area);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Append1000SegmentsWithBounds);

void BM_ImportSvg200Paths(benchmark::State& state) {
  const std::string svg = scene200();
  for (auto _ : state) {
    SvgImport r = SvgImporter::importText(svg, "bench");
    if (!r.ok() || r.graphics->items().size() != 200) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(r.graphics.get());
  }
}
BENCHMARK(BM_ImportSvg200Paths)->Unit(benchmark::kMicrosecond);

void BM_Rasterize200PathScene1024x768(benchmark::State& state) {
  SvgImport r = SvgImporter::importText(scene200(), "bench");
  BitmapData target(1024, 768, true, 0);
  for (auto _ : state) {
    // Without this reset, each pass would draw over the previous picture.
    target.fillRect(target.rect(), 0);
    rasterize(*r.graphics, Matrix{}, target);
  }
}
BENCHMARK(BM_Rasterize200PathScene1024x768)->Unit(benchmark::kMillisecond);

}  // namespace
