#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <vector>
#include "runtime/geom/Point.h"
#include "runtime/graphics/BitmapData.h"

namespace funcs::drawing {

/// Scatters circles over a shape drawn on a fully transparent bitmap: centres are picked among
/// the shape's pixels, each circle gets a random whole radius between two limits, and later
/// centres keep out of a square around earlier ones whose half-width is radius / density. It
/// returns the circles and draws nothing.
///
/// The free candidates are a bitset over the bitmap, visited in a scrambled order (a stride
/// through all positions from a random start), so removing a square costs its area clamped to
/// the bitmap and taking the next free centre costs nothing in the usual case.
class CirclePlacer {
 public:
  struct Circle {
    rt::Point centre;  ///< whole pixel coordinates of the bitmap
    int radius = 0;
  };

  /// Limits: x the smallest radius, y the largest, both cut toward zero. A density of 0 or
  /// less cannot keep centres apart and is refused (std::invalid_argument).
  CirclePlacer(std::shared_ptr<const rt::BitmapData> bitmapData, rt::Point radiusLimits, double neededCircleNumber,
               double density = 1, uint32_t seed = std::random_device{}());

  /// Collects the candidate centres: every pixel whose 32-bit value is not 0. Again: all come back.
  void initValues();
  /// Places up to the wanted number of circles among the candidates left; the list may be shorter.
  const std::vector<Circle>& run();

  const std::vector<Circle>& result() const { return _result; }
  size_t freeCandidates() const { return _free; }
  /// Whether the pixel is still a free candidate.
  bool isFree(int x, int y) const;
  void seed(uint32_t value) { _random.seed(value); }

 private:
  bool takeNext(int& index);
  void removeSquare(int cx, int cy, int half);

  std::shared_ptr<const rt::BitmapData> _bitmapData;
  int _minRadius, _maxRadius;
  double _neededCircleNumber;
  double _density;
  int _width = 0, _height = 0;
  std::vector<uint64_t> _pixelsHolder;  ///< one bit per pixel: still a free candidate
  size_t _free = 0;
  size_t _visited = 0;  ///< positions of the scrambled order looked at so far
  size_t _start = 0, _stride = 1;
  std::vector<Circle> _result;
  std::mt19937 _random;
};

}  // namespace funcs::drawing
