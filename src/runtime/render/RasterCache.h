#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>
#include "runtime/render/DisplayList.h"
#include "runtime/render/ObjectRecord.h"
#include "runtime/render/VectorRasterizer.h"

namespace rt {

class DamageTracker;
class WorkerPool;

/// The rasters kept between passes and their memory: rasters of art pieces (one per scale,
/// turn and sub-pixel phase, a few per piece; art that keeps turning or scaling a little is
/// drawn from the raster of a nearby transform, resampled), rasters of groups (per kind of
/// pass) and of flattened runs. Art rasters are shared: a piece draws from a raster made for
/// another object that shows the same art painted alike (the two halves of a transition, one
/// graphic in several places), and each is counted once. Rasters unused for long are dropped,
/// so are those no object has drawn from for a while, and the least recently used go first
/// when the memory passes the budget.
class RasterCache {
 public:
  RasterCache(ObjectRecords& records, size_t budgetBytes) : _records(records), _budget(budgetBytes) {}

  /// Memory held by the rasters.
  size_t bytes() const { return _bytes; }
  /// How many pieces have been given a raster of a nearby transform to resample (a count).
  size_t resampledPieces() const { return _resampled; }
  /// Pixels of art rasters drawn so far (a count).
  int64_t rasterizedPixels() const { return _rasterizedPixels; }
  /// How many art rasters are kept (each once, however many objects draw from it).
  size_t leafRasters() const;

  /// Finds the raster of an art piece, or makes an entry and queues it for rasterizing; leaves
  /// art that changes every pass without one (it is drawn straight). `inParts`: a large raster
  /// of which little shows may be made in parts, those that show queued now: those in `shows`
  /// (target space), or all that the piece needs when none are given.
  void requestLeaf(DrawNode& node, const RenderPass& pass, bool inParts = false, std::span<const IntRect> shows = {});
  /// The ready raster that would draw an art piece now, if one is kept; queues nothing.
  const LeafEntry* readyLeaf(const DrawNode& node) const;
  /// Rasterizes up to `rows` more rows of a hidden art piece's raster, making the raster first:
  /// a large piece is made over several frames. True when its raster is ready.
  bool rasterizeRows(DrawNode& node, const RenderPass& pass, int rows, RasterBackend backend);
  /// Art growing fast (a burst of light opening) that will soon outgrow the raster it is drawn
  /// from this pass: the raster it will need next, at twice that one's scale, begun (or going
  /// on: one begun for another object growing alike is shared) so that it can be made a band at
  /// a time while the one it draws from still serves. None when none is needed.
  LeafEntry* outgrowing(DrawNode& node, const RenderPass& pass);
  /// Draws up to `rows` more rows of such a raster; true when it is ready.
  bool rasterizeOutgrowing(const DrawNode& node, LeafEntry& e, const RenderPass& pass, int rows, RasterBackend backend);
  /// Keeps the ready raster of the piece's art with `key` from being taken for another this pass.
  void keep(const DrawNode& node, uint64_t key, uint64_t pass);
  /// The raster of an art piece begun a band at a time (for it, or for another object that
  /// shows the same art alike), if there is one.
  const LeafEntry* inProgressLeaf(const DrawNode& node, uint64_t pass) { return inProgress(node, pass); }
  /// Large rasters of which only a part shows are made in tiles of this size: those that show
  /// at once, the rest as they come into view or when a frame has time left.
  static constexpr int PART_TILE = 128;
  /// Lets large rasters be made in parts (the scan converter must draw a tile as the whole
  /// draws it there, within a level).
  void allowParts(bool allow) { _parts = allow; }
  /// Queues up to `pixels` pixels more of the tiles still missing from the raster of an art
  /// piece made in parts, those nearest to what shows first; true when any were queued.
  bool queueMoreParts(DrawNode& node, int64_t pixels);
  /// Pixels of the rasters queued for the next runJobs().
  int64_t queuedArea() const;
  /// Rasterizes the queued entries (vector art on the pool's threads); returns how many.
  size_t runJobs(WorkerPool& pool, RasterBackend backend);

  /// The raster a group draws into: per kind of pass for objects' own groups; for flattened
  /// runs, the container's entry with the run's key (or one to reuse).
  GroupCache& cacheFor(const DrawNode& group, const RenderPass& pass);
  /// True when the group's raster shows its content as it is now.
  bool groupFresh(const DrawNode& group, const RenderPass& pass);
  /// Whether a cached group changed only where some of its children grew since it was drawn;
  /// sets the group's dirty rectangles (group space) when so.
  void findPartial(DisplayList& list, uint32_t groupIndex, const RenderPass& pass);
  /// Where and how opaque an art piece is placed, as a cached group remembers it.
  static uint64_t placeOf(const DrawNode& art);
  /// Makes `r` a transparent raster of `rect`, reusing its memory when the size is the same.
  void reset(Raster& r, const IntRect& rect);
  /// Frees a raster.
  void free(Raster& r);
  /// Room for something that grows: half its size on every side, at least a margin, so that a
  /// steadily growing drawing gets a new raster only every so often.
  static IntRect withRoom(const IntRect& r);

  /// Lets go of everything a record keeps (its object is gone).
  void release(ObjectRecord& rec);
  /// Frees every raster.
  void clear();
  /// Forgets the records of dead objects and the rasters unused for long (every so many
  /// passes), then keeps the memory within the budget.
  void maintain(const DamageTracker& damage, uint64_t pass);

 private:
  struct Job {
    DrawNode* node;
    LeafEntry* entry;
    IntRect only;  ///< with partial: redraw just these pixels of the kept raster
    bool partial;
    bool part = false;  ///< tiles of a raster made in parts
  };
  void queueParts(DrawNode& node, LeafEntry& e, const std::vector<uint8_t>& take);
  using LeafList = std::vector<std::shared_ptr<LeafEntry>>;
  static IntRect childChange(const DisplayList& list, const ChildState& was, const DrawNode& now);
  LeafEntry* findLeaf(const DrawNode& node, uint64_t pass);
  LeafEntry* inProgress(const DrawNode& node, uint64_t pass);
  LeafEntry* nearestLeaf(const DrawNode& node, bool fast, uint64_t pass);
  LeafEntry* outgrownFor(const DrawNode& node, uint64_t pass);
  static bool mayGoFast(const DrawNode& node);
  bool drawRows(const DrawNode& node, LeafEntry& e, int rows, RasterBackend backend);
  LeafEntry* adopt(LeafCache& lc, const std::shared_ptr<LeafEntry>& e, size_t limit, uint64_t pass);
  LeafEntry* newEntry(LeafCache& lc);
  LeafEntry* unshared(LeafCache& lc, LeafEntry* e);
  void fileAs(LeafEntry& e, const ArtPiece& a, uint64_t salt, const Matrix& artToRaster);
  void refile(LeafEntry& e);
  void dropPixels(ObjectRecord& rec);
  void reap(uint64_t pass);
  void evict(uint64_t pass);

  ObjectRecords& _records;
  size_t _budget;
  size_t _bytes = 0;
  size_t _resampled = 0;
  int64_t _rasterizedPixels = 0;
  uint64_t _lastSweep = 0, _lastReap = 0;
  std::vector<Job> _jobs;
  bool _parts = false;
  // Every art raster, filed by what it draws and how (its lookKey); the records hold those they
  // draw from. One that no record holds lingers a little for another object to take up.
  std::unordered_map<uint64_t, LeafList> _leaves;
};

}  // namespace rt
