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
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (rects_[i].contains(r)) return;
      if (worthMerging(rects_[i], r)) {
        r = r.united(rects_[i]);
        rects_[i] = rects_.back();
        rects_.pop_back();
        grew = true;
        break;
      }
    }
  }
  // Everything overlapping r has joined it, so the list stays disjoint.
  rects_.push_back(r);
  if (rects_.size() > MAX_RECTS) mergeDown();
}

void DamageRegion::mergeDown() {
  while (rects_.size() > MAX_RECTS) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < rects_.size(); ++i)
      for (size_t j = i + 1; j < rects_.size(); ++j) {
        int64_t waste = rects_[i].united(rects_[j]).area() - rects_[i].area() - rects_[j].area();
        if (waste < best) {
          best = waste;
          bi = i;
          bj = j;
        }
      }
    IntRect u = rects_[bi].united(rects_[bj]);
    rects_.erase(rects_.begin() + bj);
    rects_.erase(rects_.begin() + bi);
    add(u);  // re-adding keeps the list disjoint
  }
}

void DamageRegion::clip(const IntRect& bounds) {
  std::vector<IntRect> out;
  out.reserve(rects_.size());
  for (const IntRect& r : rects_) {
    IntRect c = r.intersected(bounds);
    if (!c.empty()) out.push_back(c);
  }
  rects_.swap(out);
}

int64_t DamageRegion::area() const {
  int64_t a = 0;
  for (const IntRect& r : rects_) a += r.area();
  return a;
}

IntRect DamageRegion::bounds() const {
  IntRect b;
  for (const IntRect& r : rects_) b = b.united(r);
  return b;
}

bool DamageRegion::intersects(const IntRect& r) const {
  for (const IntRect& e : rects_)
    if (e.intersects(r)) return true;
  return false;
}

}  // namespace rt
