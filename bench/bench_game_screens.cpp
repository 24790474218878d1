// One frame tick plus render of the title screen and of the level select, built from the
// game's SVG art at 1024 x 768 (the 800 x 600 design scaled by 1.28).
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "game/Tts.h"
#include "game/fclass/MyLevelChoice.h"
#include "game/fclass/MyLevelSelect.h"
#include "game_engine/buttons/MovieButton.h"
#include "game_engine/buttons/MusicButton.h"
#include "game_engine/buttons/SoundsButton.h"
#include "game_engine/events/GameEvent.h"
#include "game_engine/global/Globals.h"
#include "game_engine/sound/SoundList.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/graphics/SvgImporter.h"
#include "runtime/movie/Movie.h"
#include "runtime/render/RasterResampler.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/VectorRasterizer.h"

namespace {

// The engine library is not linked whole into this binary: name the button classes that only
// content refers to, so that they are linked and registered.
[[maybe_unused]] const rt::ClassInfo* const LINKED[] = {&game_engine::buttons::MovieButton::staticClass(),
                                                        &game_engine::buttons::MusicButton::staticClass(),
                                                        &game_engine::buttons::SoundsButton::staticClass()};

const std::string ART = std::string(ZEN_CONTENT_DIR) + "/game/art/";

/// Symbols made in code: SVG pieces as shapes, clips of a class with placed children.
class BenchLibrary : public rt::SymbolLibrary {
 public:
  /// A clip symbol of the class with `frames` frames.
  rt::ClipDefinition& clip(const std::string& symbol, int frames, const std::string& cls) {
    auto d = std::make_shared<rt::ClipDefinition>();
    d->symbol = symbol;
    d->totalFrames = frames;
    _clips[symbol] = {d, cls};
    return *d;
  }
  /// Places an SVG piece (file below the art folder) centred as its viewBox says.
  void art(rt::ClipDefinition& def, const std::string& file, int first, int last, double x = 0, double y = 0,
           const std::string& name = "") {
    if (!_shapes.count(file)) {
      auto imp = rt::SvgImporter::importFile(ART + file + ".svg");
      if (!imp.ok()) throw std::runtime_error(imp.error);
      _shapes[file] = {imp.graphics, imp.viewBox};
    }
    auto& s = place(def, "svg:" + file, name, first, last);
    s.state.matrix.tx = x + _shapes[file].box.x;
    s.state.matrix.ty = y + _shapes[file].box.y;
  }
  rt::TimelineSpan& place(rt::ClipDefinition& def, const std::string& symbol, const std::string& name, int first,
                          int last, double x = 0, double y = 0) {
    rt::TimelineSpan s;
    s.symbol = symbol;
    s.name = name;
    s.firstFrame = first;
    s.lastFrame = last;
    s.depth = static_cast<int>(def.spans.size());
    s.state.matrix.tx = x;
    s.state.matrix.ty = y;
    s.where = "bench:" + name;
    def.spans.push_back(s);
    return def.spans.back();
  }
  std::shared_ptr<rt::DisplayObject> instantiate(const std::string& symbol) override {
    if (symbol.rfind("svg:", 0) == 0) {
      auto shape = std::make_shared<rt::Shape>();
      shape->setSharedGraphics(_shapes.at(symbol.substr(4)).graphics);
      return shape;
    }
    auto& c = _clips.at(symbol);
    rt::ClipConstruction scope(c.def, this);
    return std::dynamic_pointer_cast<rt::DisplayObject>(rt::createObject(c.cls));
  }

 private:
  struct Piece {
    std::shared_ptr<const rt::Graphics> graphics;
    rt::Rectangle box;
  };
  struct Clip {
    std::shared_ptr<rt::ClipDefinition> def;
    std::string cls;
  };
  std::map<std::string, Piece> _shapes;
  std::map<std::string, Clip> _clips;
};

/// A three-look button from buttons/<stem>_normal, _hover, _pressed.
void button(BenchLibrary& lib, const std::string& symbol, const std::string& stem, const std::string& cls) {
  auto& b = lib.clip(symbol, 3, cls);
  lib.art(b, "buttons/" + stem + "_normal", 1, 1);
  lib.art(b, "buttons/" + stem + "_hover", 2, 2);
  lib.art(b, "buttons/" + stem + "_pressed", 3, 3);
}

namespace ev = game_engine::events;

/// Stands in for the navigator: answers the level select that every level is open.
class Navigator : public rt::Sprite {
 public:
  Navigator() { addEventListener(ev::GameEvent::UNIT_SELECT, rt::Listener(this, &Navigator::onSelect)); }
  void transitionDone() {
    ev::GameEvent e(ev::GameEvent::TRANSITION, std::make_shared<ev::GameEventTransitionParameter>());
    dispatchEvent(e);
  }

 private:
  void onSelect(ev::GameEvent& e) {
    if (e.paramType() != ev::GameEventUnitSelectParameter::TYPE_QUERY) return;
    auto a = std::make_shared<ev::GameEventUnitSelectParameter>(ev::GameEventUnitSelectParameter::TYPE_ANSWER);
    a->pointer = -1;
    ev::GameEvent answer(ev::GameEvent::UNIT_SELECT, a);
    dispatchEvent(answer);
  }
};

/// The stage with a 1.28 scaled holder (the navigator) for the 800 x 600 design.
struct Scene {
  rt::Runtime runtime{1024, 768, 30};
  BenchLibrary lib;
  std::shared_ptr<Navigator> holder = std::make_shared<Navigator>();
  rt::Renderer renderer;
  explicit Scene(const rt::RenderOptions& options = {}) : renderer(options) {
    game_engine::global::Globals::reset();
    game_engine::sound::SoundList::reset();
    holder->setScaleX(1.28);
    holder->setScaleY(1.28);
    runtime.stage().addChild(holder);
  }
  void frame() {
    runtime.tick();
    renderer.renderFrame(runtime.stage());
  }
};

void buildTitle(Scene& s) {
  button(s.lib, "play", "button_play", "game_engine.buttons::MovieButton");
  button(s.lib, "credits", "button_credits", "game_engine.buttons::MovieButton");
  button(s.lib, "more", "button_more_games", "game_engine.buttons::MovieButton");
  auto& music = s.lib.clip("music", 2, "game_engine.buttons::MusicButton");
  s.lib.art(music, "buttons/button_music_on", 1, 1);
  s.lib.art(music, "buttons/button_music_off", 2, 2);
  auto& sounds = s.lib.clip("sounds", 2, "game_engine.buttons::SoundsButton");
  s.lib.art(sounds, "buttons/button_sound_on", 1, 1);
  s.lib.art(sounds, "buttons/button_sound_off", 2, 2);
  auto& logo = s.lib.clip("logo", 1, "game_engine.buttons::BaseButton");
  s.lib.art(logo, "title/title_logo", 1, 1);
  auto& title = s.lib.clip("title", 1, "Tts");
  s.lib.art(title, "title/title_bg", 1, 1);
  s.lib.art(title, "title/title_girl", 1, 1, 610, 360);
  s.lib.place(title, "logo", "logo_button", 1, 1, 330, 150);
  s.lib.place(title, "play", "next_button", 1, 1, 330, 420);
  s.lib.place(title, "credits", "credits_button", 1, 1, 60, 540);
  s.lib.place(title, "more", "more_games_button", 1, 1, 160, 540);
  s.lib.place(title, "music", "Music", 1, 1, 640, 50);
  s.lib.place(title, "sounds", "Music2", 1, 1, 740, 50);
  s.holder->addChild(s.lib.instantiate("title"));
}

/// Builds the level select and plays it until all three levels are open; false if they are not.
bool buildLevelSelect(Scene& s) {
  for (int id = 1; id <= 3; ++id) {
    std::string n = std::to_string(id);
    auto& card = s.lib.clip("card" + n, 1, "game_engine.buttons::BaseButton");
    s.lib.art(card, "level_select/level_choice_" + n + "_active", 1, 1);
    s.lib.art(card, "level_select/body_silhouette", 1, 1, 0, 0, "n_body");
    auto& padlock = s.lib.clip("padlock" + n, 12, "runtime.display::MovieClip");
    s.lib.art(padlock, "level_select/padlock_closed", 1, 4);
    s.lib.art(padlock, "level_select/padlock_open", 5, 8);
    s.lib.art(padlock, "level_select/unlock_burst", 9, 12);
    auto& lock = s.lib.clip("lock" + n, 1, "runtime.display::MovieClip");
    s.lib.place(lock, "padlock" + n, "padlock", 1, 1);
    auto& choice = s.lib.clip("choice" + n, 2, "fclass::MyLevelChoice");
    s.lib.place(choice, "card" + n, "card", 1, 1);
    s.lib.art(choice, "level_select/level_choice_" + n + "_locked", 2, 2);
    s.lib.art(choice, "level_select/body_silhouette", 2, 2, 0, 0, "n_body");
    s.lib.place(choice, "lock" + n, "lockAnimation", 2, 2);
    s.lib.art(choice, "level_select/level_badge_" + n, 1, 2, 0, -140);
  }
  auto& ls = s.lib.clip("ls", 1, "fclass::MyLevelSelect");
  s.lib.art(ls, "level_select/level_select_bg", 1, 1);
  for (int id = 1; id <= 3; ++id)
    s.lib.place(ls, "choice" + std::to_string(id), "level" + std::to_string(id), 1, 1, 160.0 + 240 * (id - 1), 320)
        .properties = {{"id", double(id)}};
  s.holder->addChild(s.lib.instantiate("ls"));
  s.frame();
  // Levels 1 and 2 open at once, level 3 through its unlock animation.
  game_engine::global::Globals::addObject(2.0, "count_for_level", true);
  s.holder->transitionDone();
  for (int i = 0; i < 16; ++i) s.frame();
  auto* screen = dynamic_cast<fclass::MyLevelSelect*>(s.holder->getChildAt(0));
  if (!screen || screen->levels().size() != 3) return false;
  for (auto& level : screen->levels())
    if (!level->active()) return false;
  return true;
}

// The game's own title screen once its buttons have grown, as it stays while nobody clicks:
// the girl sways, the logo floats, hearts and twinkles play their timelines.
void BM_TitleScreenTickRender(benchmark::State& state) {
  // plain_cairo: every frame drawn whole by cairo, without caches (the reference).
  rt::RenderOptions plain;
  plain.caching = false;
  plain.backend = rt::RasterBackend::Cairo;
  Scene s(state.range(0) == 1 ? plain : rt::RenderOptions{});
  rt::MovieLoad load = rt::Movie::load(std::string(ZEN_CONTENT_DIR) + "/game");
  if (!load.ok()) {
    state.SkipWithError(load.errorText().c_str());
    return;
  }
  s.holder->addChild(load.movie->instantiate("TitleScreen"));
  for (int i = 0; i < 20; ++i) s.frame();
  double painted = 0;
  for (auto _ : state) {
    s.frame();
    painted += double(s.renderer.stats().paintedPixels);
  }
  state.counters["painted_px"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TitleScreenTickRender)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("plain_cairo")
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The title's swaying girl at 1024 x 768, one frame of her sway either way: rasterized afresh
// (what every frame cost before kept rasters were resampled), or a kept raster of her resampled.
void BM_TitleGirlSwayFrame(benchmark::State& state) {
  auto imp = rt::SvgImporter::importFile(ART + "title/title_girl.svg");
  if (!imp.ok()) {
    state.SkipWithError(imp.error.c_str());
    return;
  }
  const bool resample = state.range(0) == 1;
  const rt::Graphics& g = *imp.graphics;
  // Placed wholly inside the frame, at a sub-pixel position.
  rt::Rectangle at = g.bounds(true, rt::Matrix::compose(1.28, 1.28, -1.5, 0, 0));
  const double x = 300.3 - at.x, y = 100.6 - at.y;
  rt::Matrix kept = rt::Matrix::compose(1.28, 1.28, -1.5, x, y);
  rt::IntRect rect = rt::IntRect::roundOut(g.bounds(true, kept)).inflated(1);
  rt::Raster raster(rect), frame({0, 0, 1024, 768});
  rt::VectorRasterizer::draw(g, kept, {}, rt::PaintMode::Normal, raster.view(), rect, rt::RasterBackend::Agg);
  auto spans = rt::RasterResampler::spansOf(raster.view());
  int f = 0;
  for (auto _ : state) {
    rt::Matrix now = rt::Matrix::compose(1.28, 1.28 * 1.005, -1.5 + 0.05 * (f++ % 40), x, y);
    if (resample)
      rt::RasterResampler::over(raster.view(), kept.inverted().concat(now), frame.view(), frame.rect(), 1, &spans);
    else
      rt::VectorRasterizer::draw(g, now, {}, rt::PaintMode::Normal, frame.view(), frame.rect(), rt::RasterBackend::Agg);
  }
  state.counters["px"] = double(rect.intersected(frame.rect()).area());
}
BENCHMARK(BM_TitleGirlSwayFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("resampled")
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The title's first half second: six buttons growing, repainted every frame.
void BM_TitleScreenGrowingButtons(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Scene>();
    buildTitle(*s);
    state.ResumeTiming();
    for (int i = 0; i < 15; ++i) s->frame();
    state.PauseTiming();  // the teardown is not part of the frames
    s.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(15, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TitleScreenGrowingButtons)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The level select with every level open and the pointer moving on and off a card every six
// frames, so its glow fades in and out.
void BM_LevelSelectHoverGlow(benchmark::State& state) {
  Scene s;
  if (!buildLevelSelect(s)) {
    state.SkipWithError("the level select did not open its three levels");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    if (n % 12 == 0) s.runtime.pointerMove(400 * 1.28, 320 * 1.28);
    if (n % 12 == 6) s.runtime.pointerMove(5, 5);
    ++n;
    s.frame();
  }
}
BENCHMARK(BM_LevelSelectHoverGlow)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The level select repainted whole each frame (no damage tracking to help).
void BM_LevelSelectFullRepaint(benchmark::State& state) {
  Scene s;
  if (!buildLevelSelect(s)) {
    state.SkipWithError("the level select did not open its three levels");
    return;
  }
  for (auto _ : state) {
    s.renderer.invalidateAll();
    s.frame();
  }
}
BENCHMARK(BM_LevelSelectFullRepaint)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
