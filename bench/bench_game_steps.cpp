// The step engine: one tick plus render of the game's treatment while it waits and while a
// treatment animation plays, and the cost of starting a step of 30 clips against a step of one
// action among 29 ignored clips.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include "game_engine/global/Globals.h"
#include "game_engine/sound/SoundList.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Trace.h"
#include "runtime/movie/Movie.h"
#include "runtime/render/Renderer.h"
#include "units/steps/NameConvention.h"
#include "units/steps/StepUnit.h"
#include "units/steps/actions_brain/ActionBrain.h"

namespace {

namespace fs = std::filesystem;

const std::string GAME = std::string(ZEN_CONTENT_DIR) + "/game";

/// The game's treatment screen on a stage of its own.
struct Treatment {
  rt::Runtime runtime{800, 600, 30};
  rt::Renderer renderer;
  std::shared_ptr<rt::Movie> movie;
  std::shared_ptr<units::steps::StepUnit> unit;

  bool open() {
    rt::setTraceSink([](const std::string&) {});
    game_engine::global::Globals::reset();
    game_engine::sound::SoundList::reset();
    auto load = rt::Movie::load(GAME);
    if (!load.ok()) return false;
    movie = load.movie;
    for (const auto& name : movie->symbolNames()) {
      const rt::MovieSymbol* s = movie->symbol(name);
      if (s && s->cls && s->cls->qualifiedName() == "fclass::MyStepUnit") {
        unit = std::dynamic_pointer_cast<units::steps::StepUnit>(movie->instantiate(name));
        break;
      }
    }
    if (!unit) return false;
    runtime.stage().addChild(unit);
    for (int i = 0; i < 3; ++i) frame();
    return unit->brain() && !unit->brain()->actionTypes().empty();
  }
  ~Treatment() {
    if (unit) runtime.stage().removeChild(unit.get());
    rt::setTraceSink({});
  }
  void frame() {
    runtime.tick();
    renderer.renderFrame(runtime.stage());
  }
  /// The longest treatment animation of the body (an action clip of any step), made anew and
  /// put over the body where its step places it.
  std::shared_ptr<rt::MovieClip> longestAnimation() const {
    auto def = unit->body()->definition();
    const rt::TimelineSpan* best = nullptr;
    int frames = 0;
    for (const auto& span : def->spans) {
      auto parts = units::steps::NameConvention::split(span.name);
      auto clip = movie->clipDefinition(span.symbol);
      if (!clip || !units::steps::NameConvention::findActionKey(parts)) continue;
      if (clip->totalFrames > frames) {
        frames = clip->totalFrames;
        best = &span;
      }
    }
    if (!best) return nullptr;
    auto anim = std::dynamic_pointer_cast<rt::MovieClip>(movie->instantiate(best->symbol));
    if (!anim) return nullptr;
    anim->setMatrix(best->state.matrix);
    unit->body()->addChild(anim);
    return anim;
  }
};

// The baseline: the first step waits for the player.
void BM_TreatmentWaiting(benchmark::State& state) {
  Treatment t;
  if (!t.open()) return state.SkipWithError("the game's treatment did not open");
  for (auto _ : state) t.frame();
}
BENCHMARK(BM_TreatmentWaiting)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The longest treatment animation playing over the first step (started again whenever it
// stops).
void BM_TreatmentAnimationPlaying(benchmark::State& state) {
  Treatment t;
  if (!t.open()) return state.SkipWithError("the game's treatment did not open");
  auto anim = t.longestAnimation();
  if (!anim) return state.SkipWithError("the treatment has no animation");
  auto* clip = anim.get();
  clip->setVisible(true);
  clip->gotoAndPlay(1);
  for (auto _ : state) {
    if (!clip->isPlaying() || clip->currentFrame() == clip->totalFrames()) clip->gotoAndPlay(1);
    t.frame();
  }
  state.counters["frames"] = clip->totalFrames();
}
BENCHMARK(BM_TreatmentAnimationPlaying)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

/// A movie whose unit's body frame holds 30 clips: 10 actions, 10 zones, 10 hints ("busy"), or
/// one action and 29 ignored clips ("quiet").
std::string writeMovie(bool busy) {
  fs::path dir = fs::temp_directory_path() / (busy ? "zen-bench-steps-busy" : "zen-bench-steps-quiet");
  fs::create_directories(dir / "art");
  std::ofstream(dir / "art" / "box.svg")
      << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><rect id='box' width='40' height='40' "
         "fill='#c04080'/></svg>";
  std::string places;
  for (int i = 0; i < 10; ++i) {
    std::string n = std::to_string(i), x = std::to_string(20 + 70 * i);
    auto place = [&](const std::string& symbol, const std::string& name, const std::string& y) {
      if (!places.empty()) places += ",";
      places += "{\"symbol\": \"" + symbol + "\", \"name\": \"" + name + "\", \"x\": " + x + ", \"y\": " + y + "}";
    };
    if (busy) {
      place("Anim", "a" + n + "_1_animZone", "100");
      place("Zone", "zone_a" + n, "200");
      place("Hint", "hint_a" + n, "300");
    } else {
      place("Anim", i == 0 ? "a0_1_animZone" : "i_a" + n, "100");
      place("Zone", i == 0 ? "zone_a0" : "i_zone" + n, "200");
      place("Hint", "i_hint" + n, "300");
    }
  }
  std::ofstream(dir / "movie.json") << R"({"version": 1, "document": "Root", "symbols": {
    "Box": {"type": "shape", "art": "art/box.svg#box"},
    "Anim": {"type": "clip", "frames": 12, "layers": [{"place": {"symbol": "Box", "name": "art"}}]},
    "Zone": {"type": "clip", "layers": [{"place": {"symbol": "Box", "name": "area"}}]},
    "Hint": {"type": "clip", "frames": 8, "layers": [{"place": {"symbol": "Box", "name": "art"}}]},
    "Body": {"type": "clip", "layers": [{"place": [)"
                                    << places << R"(]}]},
    "Unit": {"type": "clip", "class": "units.steps::StepUnit", "layers": [{"place": {"symbol": "Body", "name": "body"}}]},
    "Root": {"type": "clip", "layers": []}}})";
  return dir.string();
}

// Making the unit (its body's frame already built) is outside the timing; the timed part is the
// first tick, in which the unit sets up and starts its step: step objects, blocks, action types.
void startStep(benchmark::State& state, bool busy) {
  rt::setTraceSink([](const std::string&) {});
  auto load = rt::Movie::load(writeMovie(busy));
  if (!load.ok()) return state.SkipWithError(load.errorText().c_str());
  rt::Runtime runtime{800, 600, 30};
  for (auto _ : state) {
    state.PauseTiming();
    auto unit = std::dynamic_pointer_cast<units::steps::StepUnit>(load.movie->instantiate("Unit"));
    runtime.stage().addChild(unit);
    state.ResumeTiming();
    runtime.tick();
    state.PauseTiming();
    if (!unit->brain() || unit->brain()->actionTypes().size() != (busy ? 10u : 1u))
      state.SkipWithError("the step did not start as expected");
    runtime.stage().removeChild(unit.get());
    unit.reset();
    state.ResumeTiming();
  }
  rt::setTraceSink({});
}

void BM_StartStepOf30Clips(benchmark::State& state) { startStep(state, true); }
BENCHMARK(BM_StartStepOf30Clips)->Unit(benchmark::kMicrosecond);

void BM_StartStepOfOneActionAnd29IgnoredClips(benchmark::State& state) { startStep(state, false); }
BENCHMARK(BM_StartStepOfOneActionAnd29IgnoredClips)->Unit(benchmark::kMicrosecond);

}  // namespace
