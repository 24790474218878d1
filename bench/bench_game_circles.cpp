// The circle set-up with all three delays at 0: the candidates of a 600 x 600 area collected,
// 1000 circles placed and 1000 copies of the circle model made, all in one tick.
#include <benchmark/benchmark.h>
#include <memory>
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "units/steps/step_settings/SettingsHandler.h"

namespace {

using units::steps::step_settings::SettingsHandler;

void BM_CircleSetUpInOneTick(benchmark::State& state) {
  rt::Runtime runtime{1024, 768, 60};
  size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new handler for every pass keeps state of the previous area out of this one. The seeding
    // below must come after this reset, and the fixed seed repeats the same placement in each
    // pass.
    SettingsHandler::resetSingleton();
    auto area = std::make_shared<rt::MovieClip>();
    auto shape = std::make_shared<rt::Shape>();
    shape->graphics().beginFill(0x80C0FF);
    shape->graphics().drawRect(0, 0, 600, 600);
    shape->graphics().endFill();
    area->addChild(shape);
    auto model = std::make_shared<rt::MovieClip>();
    auto dot = std::make_shared<rt::Shape>();
    dot->graphics().beginFill(0xF0F0FF);
    dot->graphics().drawCircle(5, 5, 5);
    dot->graphics().endFill();
    model->addChild(dot);
    area->addChild(model);
    runtime.stage().addChild(area);
    SettingsHandler::singleton().seedCircles(7);
    state.ResumeTiming();
    // No tick follows, so the copies must already be in the area when this call returns. With a
    // delay above 0 the count below could be read too early.
    SettingsHandler::singleton().setupCirclesPlacer(area, {3, 6}, 1.3, 0, 0, 0);
    // The shape and the model are children too: 1002 children mean 1000 circles.
    made = size_t(area->numChildren() - 2);
    benchmark::DoNotOptimize(made);
    state.PauseTiming();
    // Taken off the stage so that areas do not pile up there from pass to pass.
    runtime.stage().removeChild(area.get());
    state.ResumeTiming();
  }
  SettingsHandler::resetSingleton();
  state.counters["circles"] = double(made);
}
BENCHMARK(BM_CircleSetUpInOneTick)->Unit(benchmark::kMillisecond);

}  // namespace
