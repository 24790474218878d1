/*
 * Collects the pixels that differ between two successive frames into one region. Each slot in an
 * object's record carries the number of the frame that last wrote it, so a stamp one below the
 * current number describes the last frame. The track calls compare against such slots and restamp
 * them, which places them between beginFrame and endFrame. A slot that still has the old stamp at
 * endFrame was not drawn again, and its old bounds are damaged.
 */
#include "runtime/render/DamageTracker.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/render/RenderHash.h"

namespace rt {

void DamageTracker::beginFrame() {
  ++_frame;
  _region.clear();
  _visitedCur.clear();
}

void DamageTracker::visit(ObjectRecord& rec) {
  // A record can come here for several slots and again for its child order, yet it is listed once
  // a frame.
  if (rec.visitFrame == _frame) return;
  rec.visitFrame = _frame;
  _visitedCur.push_back(&rec);
}

void DamageTracker::track(ObjectRecord& rec, DamageSlot& s, uint64_t sig, const IntRect& b) {
  if (s.frame + 1 == _frame) {
    if (s.sig != sig || s.bounds != b) {
      // Both places count: the old one is uncovered, the new one painted.
      _region.add(s.bounds);
      _region.add(b);
    }
  } else {
    _region.add(b);  // new, or (should not happen) seen twice in one frame: be safe
  }
  s.frame = _frame;
  s.sig = sig;
  s.bounds = b;
  visit(rec);
}

void DamageTracker::trackArt(ObjectRecord& rec, const DrawNode& n) {
  const ArtPiece& a = n.art();
  DamageSlot& sl = rec.art[a.artIndex];
  uint64_t place = RenderHash().word(a.baseKey).point(a.rasterX, a.rasterY).real(n.alpha).value;
  // The base key leaves out the version, so an equal place means that at most the version moved
  // on. With the slot at version 5, a grewFrom of 5 damages just the grown part, while 4 falls
  // back to the whole piece.
  bool onlyGrew = a.grewFrom != 0 && sl.frame + 1 == _frame && sl.base == place && sl.version == a.grewFrom;
  if (onlyGrew) {
    _region.add(a.grown.translated(a.rasterX, a.rasterY).intersected(n.bounds));
    sl.frame = _frame;
    sl.sig = n.sig;
    sl.bounds = n.bounds;
    visit(rec);
  } else {
    track(rec, sl, n.sig, n.bounds);
  }
  sl.base = place;
  sl.version = a.ref.version;
}

void DamageTracker::trackGroup(const DisplayList& list, uint32_t gi, uint64_t maskTree) {
  const DrawNode& node = list[gi];
  const GroupPiece& g = node.group();
  DamageSlot& sl = node.rec->group;
  bool sameOwn = sl.frame + 1 == _frame && sl.base == g.own;
  // A changed content key is accepted for a partial group, since `dirty` then covers what changed.
  bool contentOk = !g.snapped || g.contentKey == sl.content || g.partial;
  bool maskOk = maskTree == sl.maskTree;
  IntRect maskDirty;
  // An opacity mask that is one cached group may only have grown.
  const DrawNode* maskNode = nullptr;
  if (g.maskMode == MaskMode::Alpha && g.maskBegin < g.maskEnd && list[g.maskBegin].end == g.maskEnd &&
      !list[g.maskBegin].isArt() && list[g.maskBegin].group().snapped)
    maskNode = &list[g.maskBegin];
  uint64_t maskOwn = maskNode ? list.ownWithMask(*maskNode) : 0;
  if (!maskOk && maskNode && maskNode->group().partial && maskOwn == sl.maskOwn) {
    maskOk = true;
    const GroupPiece& m = maskNode->group();
    maskDirty = m.dirty.translated(m.groupX, m.groupY);
  }
  if (sameOwn && contentOk && maskOk) {
    IntRect area = node.bounds.united(sl.bounds);
    if (g.snapped && g.contentKey != sl.content) _region.add(g.dirty.translated(g.groupX, g.groupY).intersected(area));
    if (maskTree != sl.maskTree) _region.add(maskDirty.intersected(area));
    // (an in-place group's children are tracked themselves)
    sl.frame = _frame;
    sl.sig = node.sig;
    sl.bounds = node.bounds;
    visit(*node.rec);
  } else {
    // A snapped group's children are not tracked one by one, so its tree hash has to stand for
    // them.
    track(*node.rec, sl, g.snapped ? node.tree : node.sig, node.bounds);
  }
  sl.base = g.own;
  sl.content = g.contentKey;
  sl.maskTree = maskTree;
  sl.maskOwn = maskOwn;
}

void DamageTracker::trackOrder(ObjectRecord& rec, std::vector<std::pair<const DisplayObject*, IntRect>> kids) {
  ChildOrder& o = rec.order;
  auto sameObject = [](const auto& a, const auto& b) { return a.first == b.first; };
  if (o.frame + 1 == _frame &&
      (o.kids.size() != kids.size() || !std::equal(o.kids.begin(), o.kids.end(), kids.begin(), sameObject))) {
    std::unordered_map<const DisplayObject*, int> inCur;
    for (size_t i = 0; i < kids.size(); ++i) inCur[kids[i].first] = int(i);
    std::vector<const std::pair<const DisplayObject*, IntRect>*> before, now;
    for (const auto& k : o.kids)
      if (inCur.count(k.first)) before.push_back(&k);
    std::unordered_map<const DisplayObject*, int> inPrev;
    for (const auto& k : o.kids) inPrev[k.first] = 1;
    for (const auto& k : kids)
      if (inPrev.count(k.first)) now.push_back(&k);
    // From A B C D to A C B D, i stops at 1 and j at 3, so only B and C are damaged, where they
    // were and where they are.
    size_t i = 0, j = before.size();
    while (i < before.size() && before[i]->first == now[i]->first) ++i;
    while (j > i && before[j - 1]->first == now[j - 1]->first) --j;
    for (size_t k = i; k < j; ++k) {
      _region.add(before[k]->second);
      _region.add(now[k]->second);
    }
  }
  // `before` points into the old list, so that list is replaced only after the comparison.
  o.kids = std::move(kids);
  o.frame = _frame;
  visit(rec);
}

void DamageTracker::dropShown(const ObjectRecord& rec) {
  for (const DamageSlot* s : {&rec.art[0], &rec.art[1], &rec.group})
    if (s->frame + 1 == _frame) _region.add(s->bounds);
}

const std::vector<IntRect>& DamageTracker::endFrame(const IntRect& full, bool everything) {
  for (ObjectRecord* r : _visitedPrev)
    for (DamageSlot* s : {&r->art[0], &r->art[1], &r->group})
      if (s->frame + 1 == _frame) _region.add(s->bounds);
  // This frame's list becomes the one checked next time; beginFrame clears the other.
  std::swap(_visitedPrev, _visitedCur);
  if (everything) {
    _region.clear();
    _region.add(full);
  }
  _region.clip(full);
  // Copied, so the result outlasts the clearing of the region in beginFrame.
  _rects = _region.rects();
  return _rects;
}

}  // namespace rt
