// The navigator's protocol: a memory query answered during its dispatch, and a move between
// two screens without transition (unit done, frame change, the next tick and its notice).
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include "game_engine/body/Body.h"
#include "game_engine/events/GameEvent.h"
#include "game_engine/units/Game.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Runtime.h"

namespace {

namespace ev = game_engine::events;
using game_engine::units::Game;

/// The navigator ("nav", 4 frames, an entity screen on each, the cover on all) made in code.
class Library : public rt::SymbolLibrary {
 public:
  // Timelines here are only data: each place call appends a span to a definition, and no display
  // object exists until instantiate is called. The two halves inside the cover share one symbol
  // and are told apart by their names and depths 0 and 1.
  Library() {
    add("half", 3, "runtime.display::MovieClip");
    auto& cover = add("cover", 1, "game_engine.elements::Transition");
    place(cover, "half", "start_animation", 1, 1, 0);
    place(cover, "half", "end_animation", 1, 1, 1);
    add("screen", 1, "game_engine.entity::Entity");
    auto& nav = add("nav", 4, "game_engine.units::Game");
    // Frame f shows the span that starts and ends on f, so the four screens never share a frame.
    // They all carry the name "screen", which lets one lookup find whichever is current.
    for (int f = 1; f <= 4; ++f) place(nav, "screen", "screen", f, f, f);
    // Depth 10 lies above the screens' depths 1 to 4, and frames 1 to 4 keep the same cover
    // through every move.
    place(nav, "cover", "cover", 1, 4, 10);
  }
  std::shared_ptr<rt::DisplayObject> instantiate(const std::string& symbol) override {
    // A symbol that was never added makes at() throw std::out_of_range.
    auto& s = _symbols.at(symbol);
    // The scope has to be alive while createObject runs, because that call receives only the class
    // name and neither the definition nor this library.
    rt::ClipConstruction scope(s.def, this);
    return std::dynamic_pointer_cast<rt::DisplayObject>(rt::createObject(s.cls));
  }

 private:
  struct Sym {
    std::shared_ptr<rt::ClipDefinition> def;
    std::string cls;
  };
  rt::ClipDefinition& add(const std::string& name, int frames, const std::string& cls) {
    auto d = std::make_shared<rt::ClipDefinition>();
    d->symbol = name;
    d->totalFrames = frames;
    _symbols[name] = {d, cls};
    return *d;
  }
  static void place(rt::ClipDefinition& d, const std::string& symbol, const std::string& name, int first, int last,
                    int depth) {
    rt::TimelineSpan s;
    s.symbol = symbol;
    s.name = name;
    s.firstFrame = first;
    s.lastFrame = last;
    s.depth = depth;
    d.spans.push_back(s);
  }
  std::map<std::string, Sym> _symbols;
};

struct Navigator {
  Navigator() {
    nav = std::dynamic_pointer_cast<Game>(lib.instantiate("nav"));
    runtime.stage().addChild(nav);
    runtime.tick();
  }
  // Looked up afresh for every send, since a frame change replaces the screen and a kept reference
  // would go stale.
  rt::DisplayObject& screen() { return *nav->getChildByName("screen"); }
  void send(const std::string& type, std::shared_ptr<ev::GameEventParameter> p) {
    ev::GameEvent e(type, std::move(p), true);
    screen().dispatchEvent(e);
  }
  rt::Runtime runtime{800, 600, 30};
  Library lib;
  std::shared_ptr<Game> nav;
};

void BM_MemoryQueryAnswered(benchmark::State& state) {
  Navigator n;
  auto q = std::make_shared<ev::GameEventUnitMemoryParameter>();
  q->requests = {4, 5, 6};
  for (auto _ : state) n.send(ev::GameEvent::UNIT_MEMORY, q);
}
BENCHMARK(BM_MemoryQueryAnswered);

void BM_ScreenChangeWithoutTransition(benchmark::State& state) {
  Navigator n;
  auto forward = std::make_shared<ev::GameEventUnitDoneParameter>();
  forward->next_frame = 2;
  auto back = std::make_shared<ev::GameEventUnitDoneParameter>(ev::GameEventUnitDoneParameter::TYPE_BACK);
  for (auto _ : state) {
    n.send(ev::GameEvent::UNIT_DONE, forward);  // title -> 2
    n.runtime.tick();                           // second half and the notice
    n.send(ev::GameEvent::UNIT_DONE, back);     // 2 -> title
    n.runtime.tick();
  }
  // One pass makes two moves, there and back, so 1000 iterations count as 2000 items.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ScreenChangeWithoutTransition);

}  // namespace
