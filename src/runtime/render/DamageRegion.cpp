#include "runtime/render/DamageRegion.h"

namespace rt {

namespace {

// Two rectangles are worth merging when their union wastes little compared with painting
// them apart (the fixed cost of a pass is worth about this many pixels).
constexpr int64_t kPassCost = 4096;

bool worthMerging(const IntRect& a, const IntRect& b) {
  if (a.intersects(b)) return true;
  return a.united(b).area() <= a.area() + b.area() + kPassCost;
}

}  // namespace

void DamageRegion::add(const IntRect& in) {
  if (in.empty()) return;
  IntRect r = in;
  // Grow r by everything it should merge with, until nothing more joins.
  bool grew = true;
  while (grew) {
    grew = false;
    for (size_t i = 0; i < _rects.size(); ++i) {
      if (_rects[i].contains(r)) return;
      if (worthMerging(_rects[i], r)) {
        r = r.united(_rects[i]);
        _rects[i] = _rects.back();
        _rects.pop_back();
        grew = true;
        break;
      }
    }
  }
  // Everything overlapping r has joined it, so the list stays disjoint.
  _rects.push_back(r);
  if (_rects.size() > MAX_RECTS) mergeDown();
}

void DamageRegion::mergeDown() {
  while (_rects.size() > MAX_RECTS) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < _rects.size(); ++i)
      for (size_t j = i + 1; j < _rects.size(); ++j) {
        int64_t waste = _rects[i].united(_rects[j]).area() - _rects[i].area() - _rects[j].area();
        if (waste < best) {
          best = waste;
          bi = i;
          bj = j;
        }
      }
    IntRect u = _rects[bi].united(_rects[bj]);
    _rects.erase(_rects.begin() + bj);
    _rects.erase(_rects.begin() + bi);
    add(u);  // re-adding keeps the list disjoint
  }
}

void DamageRegion::clip(const IntRect& bounds) {
  std::vector<IntRect> out;
  out.reserve(_rects.size());
  for (const IntRect& r : _rects) {
    IntRect c = r.intersected(bounds);
    if (!c.empty()) out.push_back(c);
  }
  _rects.swap(out);
}

int64_t DamageRegion::area() const {
  int64_t a = 0;
  for (const IntRect& r : _rects) a += r.area();
  return a;
}

IntRect DamageRegion::bounds() const {
  IntRect b;
  for (const IntRect& r : _rects) b = b.united(r);
  return b;
}

bool DamageRegion::intersects(const IntRect& r) const {
  for (const IntRect& e : _rects)
    if (e.intersects(r)) return true;
  return false;
}

}  // namespace rt
