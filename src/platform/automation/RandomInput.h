#pragma once
#include <cstdint>
#include <vector>
#include "runtime/display/Runtime.h"
#include "runtime/geom/Point.h"

namespace platform {

/// Seeded random player input, one tick at a time, for soaking the whole game: pointer moves
/// (small steps, jumps, and jumps onto visible objects that react to the pointer, so that the
/// game's screens are really walked), presses, releases and keys. The same seed on the same
/// game gives the same input. The menu key, which quits the program, is never pressed.
class RandomInput {
 public:
  RandomInput(rt::Runtime& runtime, std::uint64_t seed);

  /// The input of one tick; call before every tick.
  void beforeTick();

  struct Counts {
    long moves = 0, presses = 0, releases = 0, keys = 0, onTargets = 0;
  };
  const Counts& counts() const { return _counts; }

  /// The keys it presses.
  static const std::vector<unsigned>& keys();

 private:
  std::uint64_t next();
  /// A whole number in [0, n).
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  bool chance(unsigned percent) { return below(100) < percent; }
  /// Centres of the visible objects that listen to the pointer, in stage pixels.
  std::vector<rt::Point> targets();

  rt::Runtime& _runtime;
  std::uint64_t _state;
  rt::Point _at;
  Counts _counts;
};

}  // namespace platform
