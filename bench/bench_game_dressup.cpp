// The dress-up screen of the test movie (a body of 41 items, the panel, the doors, the masks):
// one tick plus render while it is still, while an item is dragged and while the doors play,
// and the time from a click on an item button to the rendered frame that shows the item.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include "game_engine/global/Globals.h"
#include "game_engine/items/IFDrag.h"
#include "game_engine/items/Item.h"
#include "game_engine/sound/SoundList.h"
#include "runtime/display/Runtime.h"
#include "runtime/movie/Movie.h"
#include "runtime/render/Renderer.h"
#include "units/dressup/ButtonsController_2.h"
#include "units/dressup/DressupController.h"
#include "units/dressup/Dressup_2.h"

namespace {

const std::string MOVIE = std::string(ZEN_CONTENT_DIR) + "/../tests/data/movies/dressup";

struct Screen {
  rt::Runtime runtime{640, 480, 30};
  rt::Renderer renderer;
  std::shared_ptr<rt::Movie> movie;
  std::shared_ptr<rt::MovieClip> root;
  units::dressup::Dressup_2* unit = nullptr;

  bool open() {
    game_engine::global::Globals::reset();
    game_engine::sound::SoundList::reset();
    auto load = rt::Movie::load(MOVIE);
    if (!load.ok()) return false;
    movie = load.movie;
    root = movie->instantiateRoot();
    runtime.stage().addChild(root);
    for (int i = 0; i < 3; ++i) frame();
    unit = dynamic_cast<units::dressup::Dressup_2*>(root->getChildByName("dressup"));
    return unit && unit->dressupController();
  }
  void frame() {
    runtime.tick();
    renderer.renderFrame(runtime.stage());
  }
  rt::Point middleOf(const rt::DisplayObject& button) const { return button.localToGlobal({20, 20}); }
  void clickAt(rt::Point p) {
    runtime.pointerMove(p.x, p.y);
    runtime.pointerDown();
    runtime.pointerUp();
  }
  units::dressup::ButtonsController_2& buttons() const {
    return dynamic_cast<units::dressup::ButtonsController_2&>(*unit->buttonsController());
  }
};

// The baseline: the screen standing still.
void BM_DressupStill(benchmark::State& state) {
  Screen s;
  if (!s.open()) return state.SkipWithError("the dress-up movie did not open");
  for (auto _ : state) s.frame();
}
BENCHMARK(BM_DressupStill)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// Hair style 1 dragged around in a circle (it is made draggable for this).
void BM_DressupDraggingAnItem(benchmark::State& state) {
  Screen s;
  if (!s.open()) return state.SkipWithError("the dress-up movie did not open");
  auto* hair = s.unit->dressupController()->itemAt(1);
  for (auto& element : hair->elementArray()) element->addFunctionality(std::make_shared<game_engine::items::IFDrag>());
  s.frame();
  // The front element is on top: the press is its.
  auto* front = hair->getElementAt(hair->length() - 1);
  rt::Point at = front->localToGlobal({20, 20});
  s.runtime.pointerMove(at.x, at.y);
  s.runtime.pointerDown();
  auto* drag = dynamic_cast<game_engine::items::IFDrag*>(front->getFuncByType("drag"));
  if (!drag || !drag->dragging()) return state.SkipWithError("the drag did not start");
  int n = 0;
  for (auto _ : state) {
    double a = (n++ % 60) * 6.283185307179586 / 60;
    s.runtime.pointerMove(at.x + 80 * std::cos(a), at.y + 80 * std::sin(a));
    s.frame();
  }
  s.runtime.pointerUp();
}
BENCHMARK(BM_DressupDraggingAnItem)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The doors always playing: a category click whenever they have come back to rest.
void BM_DressupDoorsPlaying(benchmark::State& state) {
  Screen s;
  if (!s.open()) return state.SkipWithError("the dress-up movie did not open");
  rt::Point fat2 = s.middleOf(*s.unit->getChildByName("fat_2"));
  rt::Point fat3 = s.middleOf(*s.unit->getChildByName("fat_3"));
  int clicks = 0;
  for (auto _ : state) {
    if (!s.buttons().doors()->isPlaying()) s.clickAt(++clicks % 2 ? fat2 : fat3);
    s.frame();
  }
}
BENCHMARK(BM_DressupDoorsPlaying)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// From the click on an item button to the rendered frame that shows the item (each click
// puts the item on or takes it off).
void BM_DressupClickToShownFrame(benchmark::State& state) {
  Screen s;
  if (!s.open()) return state.SkipWithError("the dress-up movie did not open");
  rt::Point button = s.middleOf(*s.buttons().panel()->getChildByName("ftem_3_1"));
  auto* item = s.unit->dressupController()->itemAt(3);
  for (auto _ : state) {
    bool before = item->itemVisibility();
    s.clickAt(button);
    s.frame();
    if (item->itemVisibility() == before) return state.SkipWithError("the click did not change the item");
  }
}
BENCHMARK(BM_DressupClickToShownFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
