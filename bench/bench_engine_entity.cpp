// Child lookup by class through a tree of entities, and the class-filtered pointer query, on a
// tree of about 2000 display objects.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "game_engine/entity/Entity.h"
#include "game_engine/util/Util.h"
#include "runtime/display/Runtime.h"

namespace {

using game_engine::entity::Entity;
using game_engine::util::Util;

/// The class the searches look for.
class Piece : public rt::MovieClip {
  RT_CLASS(Piece, rt::MovieClip)
};

/// 1 root, 20 groups, 10 rows per group, 9 leaves per row: 2021 objects. Two leaves of three
/// are pieces; every leaf draws a 10 x 10 square, all of them over the point (5, 5).
struct Tree {
  Tree() {
    root = std::make_shared<Entity>();
    runtime.stage().addChild(root);
    for (int g = 0; g < 20; ++g) {
      auto group = std::make_shared<Entity>();
      root->addChild(group);
      for (int r = 0; r < 10; ++r) {
        auto row = std::make_shared<Entity>();
        row->setX(r % 3);
        group->addChild(row);
        for (int l = 0; l < 9; ++l) {
          std::shared_ptr<rt::MovieClip> leaf =
              l % 3 == 2 ? std::make_shared<rt::MovieClip>()
                         : std::static_pointer_cast<rt::MovieClip>(std::make_shared<Piece>());
          leaf->graphics().beginFill(0x224466);
          leaf->graphics().drawRect(0, 0, 10, 10);
          leaf->graphics().endFill();
          leaf->setY(l % 4);
          row->addChild(leaf);
          ++count;
        }
        ++count;
      }
      ++count;
    }
    ++count;
  }
  rt::Runtime runtime{800, 600, 30};
  std::shared_ptr<Entity> root;
  int count = 0;
};

Tree& tree() {
  static Tree t;
  return t;
}

void BM_GetChildrenByTypeRecursively(benchmark::State& state) {
  Tree& t = tree();
  size_t found = 0;
  for (auto _ : state) {
    auto pieces = t.root->container.getChildrenByTypeRecursively(Piece::staticClass());
    found = pieces.size();
    benchmark::DoNotOptimize(pieces.data());
  }
  state.counters["objects"] = t.count;
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_GetChildrenByTypeRecursively)->Unit(benchmark::kMicrosecond);

/// Arg 0: max (0 = all); arg 1: noAncestors.
void BM_GetObjectsUnderPointByClass(benchmark::State& state) {
  Tree& t = tree();
  unsigned max = static_cast<unsigned>(state.range(0));
  bool noAncestors = state.range(1) != 0;
  size_t found = 0;
  for (auto _ : state) {
    auto hits =
        Util::getObjectsUnderPointByClass(t.root.get(), {5, 5}, Piece::staticClass(), max, nullptr, noAncestors);
    found = hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["objects"] = t.count;
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_GetObjectsUnderPointByClass)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMicrosecond);

/// The same query at a point that no leaf covers: the cost of asking the stage alone.
void BM_GetObjectsUnderEmptyPoint(benchmark::State& state) {
  Tree& t = tree();
  for (auto _ : state) {
    auto hits = Util::getObjectsUnderPointByClass(t.root.get(), {500, 500}, Piece::staticClass());
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["objects"] = t.count;
}
BENCHMARK(BM_GetObjectsUnderEmptyPoint)->Unit(benchmark::kMicrosecond);

}  // namespace

RT_DEFINE_CLASS(Piece, "bench.engine::Piece")
