/*
 * Picks random circle centres from the non-zero pixels of a bitmap and blocks the surroundings of
 * each pick. initValues builds the candidate bitset and the visiting order; until it has run, run
 * finds nothing. run then alternates between takeNext, which finds a centre, and removeSquare,
 * which clears bits around it. Visiting order and radii draw on one generator, so the order of
 * calls affects the outcome for a given seed.
 */
#include "funcs/drawing/CirclePlacer.h"
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace funcs::drawing {

CirclePlacer::CirclePlacer(std::shared_ptr<const rt::BitmapData> bitmapData, rt::Point radiusLimits,
                           double neededCircleNumber, double density, uint32_t seed)
    : _bitmapData(std::move(bitmapData)),
      _minRadius(static_cast<int>(radiusLimits.x)),
      _maxRadius(static_cast<int>(radiusLimits.y)),
      _neededCircleNumber(neededCircleNumber),
      _density(density),
      _random(seed) {
  // Written as a negation so that NaN is refused too.
  if (!(density > 0)) throw std::invalid_argument("circle placer: the density must be above 0");
}

void CirclePlacer::initValues() {
  if (!_bitmapData) return;
  _width = _bitmapData->width();
  _height = _bitmapData->height();
  size_t n = size_t(_width) * _height;
  _pixelsHolder.assign((n + 63) / 64, 0);
  auto pixels = _bitmapData->getPixels(_bitmapData->rect());
  _free = 0;
  for (size_t i = 0; i < pixels.size() && i < n; ++i)
    if (pixels[i] != 0) {
      // The upper part of the index picks the word and the low six bits the bit: index 203 is bit
      // 11 of word 3.
      _pixelsHolder[i >> 6] |= uint64_t(1) << (i & 63);
      ++_free;
    }
  // A stride coprime to the number of positions visits each once, in an order that follows
  // neither rows nor columns.
  if (n > 0) {
    std::uniform_int_distribution<size_t> pick(0, n - 1);
    _start = pick(_random);
    // The stride starts odd and grows by 2, so it stays odd, as an even n requires. For n = 15 it
    // starts at 9, shares the factor 3 and becomes 11.
    _stride = std::max<size_t>(1, size_t(double(n) * 0.6180339887)) | 1;
    while (std::gcd(_stride, n) != 1) _stride += 2;
    _stride %= n;
    if (_stride == 0) _stride = 1;
  }
  _visited = 0;
}

bool CirclePlacer::isFree(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return false;
  size_t i = size_t(y) * _width + x;
  return (_pixelsHolder[i >> 6] >> (i & 63)) & 1;
}

bool CirclePlacer::takeNext(int& index) {
  size_t n = size_t(_width) * _height;
  while (_free > 0 && _visited < n) {
    size_t i = (_start + (_visited++ % n) * _stride) % n;
    if ((_pixelsHolder[i >> 6] >> (i & 63)) & 1) {
      index = static_cast<int>(i);
      return true;
    }
  }
  // Every position was looked at once; what remains (freed again by initValues) is found by a scan.
  for (size_t w = 0; _free > 0 && w < _pixelsHolder.size(); ++w)
    if (_pixelsHolder[w]) {
      index = static_cast<int>(w * 64 + size_t(__builtin_ctzll(_pixelsHolder[w])));
      return true;
    }
  return false;
}

void CirclePlacer::removeSquare(int cx, int cy, int half) {
  int x0 = std::max(0, cx - half), x1 = std::min(_width - 1, cx + half);
  int y0 = std::max(0, cy - half), y1 = std::min(_height - 1, cy + half);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      size_t i = size_t(y) * _width + x;
      uint64_t bit = uint64_t(1) << (i & 63);
      // Squares may overlap; counting only bits still set keeps _free equal to the number of set
      // bits.
      if (_pixelsHolder[i >> 6] & bit) {
        _pixelsHolder[i >> 6] &= ~bit;
        --_free;
      }
    }
}

const std::vector<CirclePlacer::Circle>& CirclePlacer::run() {
  _result.clear();
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (double k = 0; k < _neededCircleNumber; ++k) {
    int index = 0;
    if (!takeNext(index)) break;
    int cx = index % _width, cy = index / _width;
    double u = unit(_random);
    if (u >= 1) u = std::nextafter(1.0, 0.0);
    // The added 1 gives each whole radius an equal share: limits 5 and 10 with u = 0.99 give
    // 10.94, so 10.
    int radius = static_cast<int>(std::floor(_minRadius + (_maxRadius + 1 - _minRadius) * u));
    _result.push_back({rt::Point(cx, cy), radius});
    double h = radius / _density;
    // The limit keeps centre plus half within an int.
    int half = std::isfinite(h) ? static_cast<int>(std::clamp(h, -1e9, 1e9)) : 0;
    // Even at 0 the square covers the centre itself, so no centre is used twice.
    if (half < 0) half = 0;
    removeSquare(cx, cy, half);
  }
  return _result;
}

}  // namespace funcs::drawing
