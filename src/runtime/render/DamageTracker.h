#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include "runtime/render/DamageRegion.h"
#include "runtime/render/DisplayList.h"
#include "runtime/render/ObjectRecord.h"

namespace rt {

class DisplayObject;

/// Which framebuffer pixels a stage frame must repaint. Each drawn piece of a frame is compared
/// with what its object showed in the last frame (kept in the object's record); what changed,
/// appeared or went away is damaged, and only that is painted again.
class DamageTracker {
 public:
  /// The stage frame being built (from 1).
  uint64_t frame() const { return _frame; }
  /// Starts a stage frame.
  void beginFrame();
  /// Damages a rectangle of the framebuffer.
  void add(const IntRect& r) { _region.add(r); }

  /// Compares a piece with the last frame and damages what changed.
  void track(ObjectRecord& rec, DamageSlot& slot, uint64_t sig, const IntRect& bounds);
  /// The same for an art piece: a drawing that only grew since the last frame, where it stood
  /// then, damages only its grown part.
  void trackArt(ObjectRecord& rec, const DrawNode& node);
  /// The same for a group: when only grown parts of its content or of its opacity mask changed,
  /// only where they grew; else everything it covered and covers.
  void trackGroup(const DisplayList& list, uint32_t groupIndex, uint64_t maskTree);
  /// Children that changed places change pixels even when each looks the same: damages the
  /// span of the common children whose order differs from the last frame.
  void trackOrder(ObjectRecord& rec, std::vector<std::pair<const DisplayObject*, IntRect>> kids);
  /// Damages what a record showed in the last frame (its object is gone from the address).
  void dropShown(const ObjectRecord& rec);

  /// Ends the frame: pieces shown last frame and not this one leave damage behind. Everything
  /// inside `full` is damaged when `everything`. Returns the rectangles to repaint.
  const std::vector<IntRect>& endFrame(const IntRect& full, bool everything);
  /// The rectangles of the last frame.
  const std::vector<IntRect>& rects() const { return _rects; }
  /// Pixels of the last frame's rectangles.
  int64_t area() const { return _region.area(); }
  /// True while a record may sit in the lists of visited records (it must not be freed).
  bool listed(const ObjectRecord& rec) const { return rec.visitFrame != 0 && rec.visitFrame + 1 >= _frame; }

 private:
  void visit(ObjectRecord& rec);

  uint64_t _frame = 0;
  DamageRegion _region;
  std::vector<ObjectRecord*> _visitedPrev, _visitedCur;
  std::vector<IntRect> _rects;
};

}  // namespace rt
