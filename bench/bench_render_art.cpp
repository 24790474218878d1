// The vector rasterizer on the game's own art at the sizes the game draws it (1024 x 768: the
// 800 x 600 design scaled by 1.28), each piece rasterized whole into a cleared raster as the
// raster cache does. Beside our figure (ms, wall time) the same piece drawn by plain cairo in the
// same loop (cairo_ms) and the ratio (speedup = cairo / ours).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "runtime/graphics/SvgImporter.h"
#include "runtime/render/DamageRegion.h"
#include "runtime/render/Raster.h"
#include "runtime/render/VectorRasterizer.h"

namespace {

using namespace rt;
using Clock = std::chrono::steady_clock;

const std::string ART = std::string(ZEN_CONTENT_DIR) + "/game/art/";

struct Piece {
  const char* file;          // below the art folder
  double scale;              // from art to raster pixels
  int clipW = 0, clipH = 0;  // the raster's size when the game shows only part of it (0: all of it)
};

// The pieces the slow frames of the playthrough rasterize.
const Piece kPieces[] = {
    {"transitions/curtain_left", 1.28},
    {"transitions/curtain_valance", 1.28},
    {"treatment/treat_girl_dirty", 1.5},
    {"character/body", 1.5},
    {"title/title_bg", 1.28},
    {"transitions/bubble_wave", 1.28},
    {"transitions/heart_wipe", 5.4, 1152, 896},
};

void BM_RasterizeArt(benchmark::State& state) {
  const Piece& piece = kPieces[state.range(0)];
  auto imp = SvgImporter::importFile(ART + piece.file + ".svg");
  if (!imp.ok()) throw std::runtime_error(imp.error);
  const Graphics& art = *imp.graphics;
  Matrix m = Matrix::scaling(piece.scale, piece.scale);
  IntRect box = IntRect::roundOut(art.bounds(true, m)).inflated(1);
  if (piece.clipW > 0) {  // centred on the art, as a full-screen piece is shown
    box = {box.x + (box.w - piece.clipW) / 2, box.y + (box.h - piece.clipH) / 2, piece.clipW, piece.clipH};
  }
  Raster ours(box), theirs(box);
  auto draw = [&](Raster& r, RasterBackend backend) {
    RasterView v = r.view();
    std::memset(v.data, 0, size_t(v.stride) * size_t(v.height));
    VectorRasterizer::draw(art, m, {}, PaintMode::Normal, v, box, backend);
    benchmark::DoNotOptimize(v.data);
  };
  double oursMs = 0, cairoMs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    draw(ours, VectorRasterizer::defaultBackend());
    auto t1 = Clock::now();
    state.PauseTiming();
    draw(theirs, RasterBackend::Cairo);
    cairoMs += std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    state.ResumeTiming();
    oursMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
  }
  double n = double(state.iterations());
  state.SetLabel(std::string(piece.file) + " " + std::to_string(box.w) + "x" + std::to_string(box.h) + ", " +
                 std::to_string(art.items().size()) + " items");
  state.counters["ms"] = oursMs / n;
  state.counters["cairo_ms"] = cairoMs / n;
  state.counters["speedup"] = cairoMs / oursMs;
}
BENCHMARK(BM_RasterizeArt)->DenseRange(0, int(std::size(kPieces)) - 1)->Unit(benchmark::kMillisecond);

// The same pieces made a band of 16 rows at a time, as art rasterized ahead is: each band drawn
// from the art (walking and stroking all its paths again, arg 1 = 0), or from its outlines
// prepared once for all the bands (arg 1 = 1, the preparing counted).
void BM_RasterizeArtInBands(benchmark::State& state) {
  const Piece& piece = kPieces[state.range(0)];
  const bool prepared = state.range(1) != 0;
  auto imp = SvgImporter::importFile(ART + piece.file + ".svg");
  if (!imp.ok()) throw std::runtime_error(imp.error);
  const Graphics& art = *imp.graphics;
  Matrix m = Matrix::scaling(piece.scale, piece.scale);
  IntRect box = IntRect::roundOut(art.bounds(true, m)).inflated(1);
  if (piece.clipW > 0)
    box = {box.x + (box.w - piece.clipW) / 2, box.y + (box.h - piece.clipH) / 2, piece.clipW, piece.clipH};
  Raster r(box);
  constexpr int ROWS = 16;
  for (auto _ : state) {
    RasterView v = r.view();
    std::memset(v.data, 0, size_t(v.stride) * size_t(v.height));
    auto outlines = prepared ? VectorRasterizer::prepare(art, m, {}, PaintMode::Normal, v) : nullptr;
    for (int y = box.y; y < box.bottom(); y += ROWS) {
      IntRect band{box.x, y, box.w, std::min(ROWS, box.bottom() - y)};
      if (outlines) {
        VectorRasterizer::reach(*outlines, art, band);
        VectorRasterizer::draw(*outlines, art, v, band);
      } else {
        VectorRasterizer::draw(art, m, {}, PaintMode::Normal, v, band, VectorRasterizer::defaultBackend());
      }
    }
    benchmark::DoNotOptimize(v.data);
  }
  state.SetLabel(std::string(piece.file) + (prepared ? ", prepared" : ", from the art"));
}
BENCHMARK(BM_RasterizeArtInBands)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kPieces)) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
