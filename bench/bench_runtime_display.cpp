// Frame tick over a large tree and event dispatch through a deep chain.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "runtime/display/MovieClip.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Sprite.h"

namespace {

struct Counter : rt::Object {
  int n = 0;
  void on(rt::Event&) { ++n; }
};

// 5000 objects in nested groups of 10, 1000 of them with a tick listener.
void BM_TickLargeTree(benchmark::State& state) {
  rt::Runtime runtime(1024, 768, 60);
  Counter counter;
  int made = 0;
  std::vector<rt::DisplayObjectContainer*> level{&runtime.stage()};
  while (made < 5000) {
    std::vector<rt::DisplayObjectContainer*> next;
    for (auto* parent : level) {
      for (int i = 0; i < 10 && made < 5000; ++i, ++made) {
        auto clip = std::make_shared<rt::MovieClip>();
        if (made % 5 == 0) clip->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(&counter, &Counter::on));
        next.push_back(clip.get());
        parent->addChild(clip);
      }
    }
    level = next;
  }
  runtime.tick();
  for (auto _ : state) runtime.tick();
  state.counters["listeners_called_per_tick"] = double(counter.n) / double(state.iterations() + 1);
}
BENCHMARK(BM_TickLargeTree)->Unit(benchmark::kMicrosecond);

// A bubbling event dispatched from the bottom of a 20-level chain with a listener on each level.
void BM_DispatchThroughTwentyLevels(benchmark::State& state) {
  rt::Runtime runtime;
  Counter counter;
  std::vector<std::shared_ptr<rt::Sprite>> chain;
  std::shared_ptr<rt::Sprite> top = std::make_shared<rt::Sprite>();
  runtime.stage().addChild(top);
  rt::Sprite* cur = top.get();
  for (int i = 0; i < 20; ++i) {
    auto s = std::make_shared<rt::Sprite>();
    s->addEventListener("ping", rt::Listener(&counter, &Counter::on));
    s->addEventListener("ping", rt::Listener(&counter, &Counter::on), true);
    cur->addChild(s);
    cur = s.get();
  }
  for (auto _ : state) {
    rt::Event e("ping", true);
    cur->dispatchEvent(e);
  }
  benchmark::DoNotOptimize(counter.n);
}
BENCHMARK(BM_DispatchThroughTwentyLevels);

}  // namespace
