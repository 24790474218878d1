// Renderer speed on a 1024 x 768 scene of 200 large translucent filled and stroked paths, each
// figure printed beside the same work done by plain cairo (every shape drawn with
// Graphics::render into one surface, masks and blurs included) in the same loop: ms (ours, wall
// time), cairo_ms and speedup (cairo / ours). Runs with helper threads count the CPU time of
// every thread (the benchmark's CPU column).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/FilterEffects.h"
#include "runtime/render/Raster.h"
#include "runtime/render/Renderer.h"

namespace {

using namespace rt;
using Clock = std::chrono::steady_clock;

constexpr int kW = 1024, kH = 768, kShapes = 200;

void randomShape(Graphics& g, std::mt19937& rng) {
  std::uniform_real_distribution<double> size(80, 250), unit(0, 1);
  std::uniform_int_distribution<uint32_t> colour(0, 0xFFFFFF);
  double w = size(rng), h = size(rng);
  g.lineStyle(3, colour(rng), 1);
  g.beginFill(colour(rng), 0.55);
  switch (rng() % 4) {
    case 0:
      g.drawEllipse(-w / 2, -h / 2, w, h);
      break;
    case 1:
      g.drawRoundRect(-w / 2, -h / 2, w, h, 30, 30);
      break;
    case 2: {  // a wobbly polygon with curves
      int n = 5 + int(rng() % 5);
      for (int i = 0; i <= n; ++i) {
        double a = 2 * std::numbers::pi * i / n, r = (0.6 + 0.4 * unit(rng)) * w / 2;
        double x = r * std::cos(a), y = r * std::sin(a) * h / w;
        if (i == 0)
          g.moveTo(x, y);
        else
          g.curveTo(x * 1.2 + 10, y * 1.2 - 10, x, y);
      }
      break;
    }
    default:
      g.drawRect(-w / 2, -h / 2, w, h);
      break;
  }
  g.endFill();
}

struct Scene {
  Runtime runtime{kW, kH};
  Stage& stage = runtime.stage();
  std::shared_ptr<Sprite> mover;
  Scene() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> px(0, kW), py(0, kH), rot(0, 360);
    for (int i = 0; i < kShapes; ++i) {
      auto s = std::make_shared<Shape>();
      randomShape(s->graphics(), rng);
      s->setX(px(rng));
      s->setY(py(rng));
      s->setRotation(rot(rng));
      stage.addChild(s);
    }
    mover = std::make_shared<Sprite>();
    mover->graphics().lineStyle(4, 0x000000);
    mover->graphics().beginFill(0xFF8800, 0.8);
    mover->graphics().drawRoundRect(0, 0, 196, 196, 40, 40);
    mover->graphics().beginFill(0x0044FF, 0.7);
    mover->graphics().drawCircle(98, 98, 60);
    mover->setX(100);
    mover->setY(100);
    stage.addChild(mover);
  }
  // The moving object's next place: it bounces around the stage and sways as game art does
  // (a turn of a few degrees and a slight stretch back and forth, like the title's girl).
  double vx = 3.3, vy = 1.7;
  int steps = 0;
  void stepMover() {
    double x = mover->x() + vx, y = mover->y() + vy;
    if (x < 0 || x > kW - 200) vx = -vx;
    if (y < 0 || y > kH - 200) vy = -vy;
    mover->setX(x);
    mover->setY(y);
    double phase = std::sin(++steps * 2 * std::numbers::pi / 120);
    mover->setRotation(1.5 * phase);
    mover->setScaleY(1.005 + 0.005 * phase);
  }
};

// Plain cairo: clear, then every object's art under its transform.
struct PlainCairo {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  ~PlainCairo() { cairo_surface_destroy(surface); }
  void frame(const Stage& stage) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const auto& c : stage.children()) {
      Matrix m = c->matrix();
      cairo_matrix_t cm;
      cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
      cairo_set_matrix(cr, &cm);
      if (auto* s = dynamic_cast<const Shape*>(c.get()))
        s->art().render(cr);
      else if (auto* sp = dynamic_cast<const Sprite*>(c.get()))
        sp->graphics().render(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
};

// Runs our side and plain cairo's one after the other in each iteration (so that a slow spell
// of the machine falls on both), timing each; the benchmark's own time is ours.
template <class Ours, class Theirs>
void alternating(benchmark::State& state, Ours&& ours, Theirs&& theirs) {
  double oursMs = 0, cairoMs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours();
    auto t1 = Clock::now();
    state.PauseTiming();
    theirs();
    cairoMs += std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    state.ResumeTiming();
    oursMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
  }
  double n = double(state.iterations());
  state.counters["ms"] = oursMs / n;
  state.counters["cairo_ms"] = cairoMs / n;
  state.counters["speedup"] = cairoMs / oursMs;
}

RenderOptions options(int threads, RasterBackend backend = VectorRasterizer::defaultBackend()) {
  RenderOptions o;
  o.threads = threads;
  o.backend = backend;
  return o;
}

// Full repaint where everything changed: every shape turns a little each frame, so every piece
// is rasterized again (and nothing stands still long enough to be flattened).
void BM_FullRepaintAllChange(benchmark::State& state) {
  Scene scene;
  PlainCairo cairo;
  auto turn = [&] {
    for (const auto& c : scene.stage.children()) c->setRotation(c->rotation() + 0.5);
  };
  Renderer r(options(int(state.range(0)), RasterBackend(state.range(1))));
  alternating(
      state,
      [&] {
        turn();
        benchmark::DoNotOptimize(r.renderFrame(scene.stage).width());
      },
      [&] {
        turn();
        cairo.frame(scene.stage);
      });
}
BENCHMARK(BM_FullRepaintAllChange)
    ->ArgsProduct({{0, 3}, {int(RasterBackend::Cairo), int(RasterBackend::Agg)}})
    ->ArgNames({"threads", "agg"})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Full repaint from warm caches (the whole frame damaged, nothing rasterized again): each
// piece composited, or the still scene from its flattened raster.
void BM_FullRepaintFromCaches(benchmark::State& state) {
  Scene scene;
  PlainCairo cairo;
  RenderOptions o = options(int(state.range(0)));
  o.flattenAfterFrames = state.range(1) ? 30 : 0;
  Renderer r(o);
  for (int i = 0; i < 40; ++i) r.renderFrame(scene.stage);
  alternating(
      state,
      [&] {
        r.invalidateAll();
        benchmark::DoNotOptimize(r.renderFrame(scene.stage).width());
      },
      [&] { cairo.frame(scene.stage); });
}
BENCHMARK(BM_FullRepaintFromCaches)
    ->ArgsProduct({{0, 3}, {0, 1}})
    ->ArgNames({"threads", "flatten"})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One 200 x 200 object moves, turns and stretches over the scene, one runtime tick and one
// frame per step; plain cairo has to draw the whole frame.
void BM_TickOneObjectMoves(benchmark::State& state) {
  Scene scene;
  PlainCairo cairo;
  Renderer r(options(int(state.range(0))));
  for (int i = 0; i < 40; ++i) {  // rasters of the mover made, still shapes flattened
    scene.stepMover();
    scene.runtime.tick();
    r.renderFrame(scene.stage);
  }
  alternating(
      state,
      [&] {
        scene.stepMover();
        scene.runtime.tick();
        benchmark::DoNotOptimize(r.renderFrame(scene.stage).width());
      },
      [&] {
        scene.stepMover();
        scene.runtime.tick();
        cairo.frame(scene.stage);
      });
}
BENCHMARK(BM_TickOneObjectMoves)
    ->Arg(0)
    ->Arg(3)
    ->ArgName("threads")
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Nothing changes: a runtime tick and a frame.
void BM_TickUnchanged(benchmark::State& state) {
  Scene scene;
  PlainCairo cairo;
  Renderer r(options(3));
  r.renderFrame(scene.stage);
  alternating(
      state,
      [&] {
        scene.runtime.tick();
        benchmark::DoNotOptimize(r.renderFrame(scene.stage).width());
      },
      [&] {
        scene.runtime.tick();
        cairo.frame(scene.stage);
      });
}
BENCHMARK(BM_TickUnchanged)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// A 400 x 400 clip drawn into a bitmap and its opacity counted (what colouring progress does
// each tick): a masked picture over a canvas, the mask a growing brush stroke.
struct ClipScene {
  Runtime runtime{kW, kH};
  std::shared_ptr<Sprite> clip = std::make_shared<Sprite>();
  std::shared_ptr<Shape> stroke = std::make_shared<Shape>();
  std::shared_ptr<Sprite> pattern = std::make_shared<Sprite>();
  ClipScene() {
    std::mt19937 rng(99);
    auto base = std::make_shared<Shape>();
    base->graphics().beginFill(0xEEDDCC);
    base->graphics().drawRoundRect(0, 0, 400, 400, 40, 40);
    clip->addChild(base);
    for (int i = 0; i < 30; ++i) {
      std::uniform_real_distribution<double> p(0, 400);
      pattern->graphics().beginFill(rng() & 0xFFFFFF, 0.8);
      pattern->graphics().drawCircle(p(rng), p(rng), 20 + rng() % 40);
    }
    pattern->setCacheAsBitmap(true);
    stroke->graphics().lineStyle(30, 0xFF0000);
    stroke->graphics().moveTo(20, 20);
    for (int i = 1; i < 40; ++i) stroke->graphics().lineTo(20 + i * 9, 20 + (i % 7) * 50);
    stroke->setCacheAsBitmap(true);
    pattern->addChild(stroke);
    pattern->setMask(stroke);
    clip->addChild(pattern);
    runtime.stage().addChild(clip);
  }
};

void BM_DrawClipAndHistogram(benchmark::State& state) {
  ClipScene scene;
  BitmapData target(400, 400, true, 0);
  bool brush = state.range(1) != 0;
  int k = 0;
  auto moveBrush = [&] {
    if (brush) scene.stroke->graphics().lineTo(20 + (k++ % 40) * 9, 380);  // the brush moves on
  };
  // Plain cairo: clear, the base, then the pattern's art through the stroke's opacity (its mask).
  auto cairoOnce = [&] {
    moveBrush();
    target.fillRect(target.rect(), 0);
    cairo_t* cr = cairo_create(target.surface());
    for (const auto& c : scene.clip->children())
      if (auto* s = dynamic_cast<const Shape*>(c.get())) s->art().render(cr);
    cairo_push_group(cr);
    scene.stroke->art().render(cr);
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_push_group(cr);
    scene.pattern->graphics().render(cr);
    cairo_pop_group_to_source(cr);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_destroy(cr);
    target.markDirty();
    benchmark::DoNotOptimize(target.histogram().alpha[0]);
  };
  Renderer r(options(int(state.range(0))));
  alternating(
      state,
      [&] {
        moveBrush();
        target.fillRect(target.rect(), 0);
        r.draw(target, *scene.clip);
        benchmark::DoNotOptimize(target.histogram().alpha[0]);
      },
      cairoOnce);
}
BENCHMARK(BM_DrawClipAndHistogram)
    ->ArgsProduct({{0, 3}, {0, 1}})
    ->ArgNames({"threads", "brush"})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Colouring: a 600 x 400 cached picture revealed through a cached, blurred brush stroke that
// grows by one segment per tick (the stroke already has `range(0)` segments).
void BM_TickBrushRevealsPattern(benchmark::State& state) {
  Runtime runtime(kW, kH);
  auto pattern = std::make_shared<Sprite>();
  std::mt19937 rng(7);
  for (int i = 0; i < 60; ++i) {
    std::uniform_real_distribution<double> x(0, 600), y(0, 400);
    pattern->graphics().beginFill(rng() & 0xFFFFFF, 1);
    pattern->graphics().drawCircle(x(rng), y(rng), 20 + rng() % 50);
  }
  pattern->setCacheAsBitmap(true);
  auto stroke = std::make_shared<Shape>();
  stroke->setCacheAsBitmap(true);
  stroke->setFilters({BlurFilter{8, 8, 1}});
  stroke->graphics().lineStyle(50, 0xFF0000);
  stroke->graphics().moveTo(10, 10);
  pattern->addChild(stroke);
  pattern->setMask(stroke);
  pattern->setX(200);
  pattern->setY(150);
  runtime.stage().addChild(pattern);
  int k = 0;
  auto next = [&] {
    ++k;
    stroke->graphics().lineTo(300 + 280 * std::sin(k * 0.05), 200 + 180 * std::sin(k * 0.031));
  };
  for (int i = 0; i < state.range(0); ++i) next();
  // Plain cairo: the picture drawn through the stroke, drawn and blurred again every frame.
  PlainCairo cairo;
  int pad = 0, padY = 0;
  FilterEffects::padding(stroke->filters(), 1, 1, pad, padY);
  pad = std::max(pad, padY);
  cairo_surface_t* maskSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600 + 2 * pad, 400 + 2 * pad);
  auto cairoOnce = [&] {
    next();
    cairo_t* m = cairo_create(maskSurface);
    cairo_set_operator(m, CAIRO_OPERATOR_CLEAR);
    cairo_paint(m);
    cairo_set_operator(m, CAIRO_OPERATOR_OVER);
    cairo_translate(m, pad, pad);
    stroke->art().render(m);
    cairo_destroy(m);
    cairo_surface_flush(maskSurface);
    RasterView mv{cairo_image_surface_get_data(maskSurface),
                  cairo_image_surface_get_stride(maskSurface),
                  600 + 2 * pad,
                  400 + 2 * pad,
                  0,
                  0,
                  PixelFormat::ARGB32};
    FilterEffects::apply(stroke->filters(), mv, 1, 1, true);
    cairo_surface_mark_dirty(maskSurface);
    cairo_t* cr = cairo_create(cairo.surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, 200, 150);
    cairo_push_group(cr);
    pattern->graphics().render(cr);
    cairo_pop_group_to_source(cr);
    cairo_mask_surface(cr, maskSurface, -pad, -pad);
    cairo_destroy(cr);
  };
  Renderer r(options(3));
  r.renderFrame(runtime.stage());
  alternating(
      state,
      [&] {
        next();
        benchmark::DoNotOptimize(r.renderFrame(runtime.stage()).width());
      },
      cairoOnce);
  cairo_surface_destroy(maskSurface);
}
BENCHMARK(BM_TickBrushRevealsPattern)
    ->Arg(10)
    ->Arg(300)
    ->ArgName("segments")
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
