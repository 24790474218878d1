#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>
#include "runtime/geom/Matrix.h"
#include "runtime/geom/Rectangle.h"
#include "runtime/render/DamageRegion.h"
#include "runtime/render/Raster.h"
#include "runtime/render/RasterResampler.h"

namespace rt {

class DisplayObject;
struct PreparedArt;

// ----------------------------------------------------------------------------------------------
// Damage: what an object showed in the last stage frame.

/// One drawn piece in the last frame.
struct DamageSlot {
  uint64_t frame = 0, sig = 0;
  IntRect bounds;
  uint64_t base = 0, version = 0;      ///< art: where and how (without the version), and the version
  uint64_t content = 0, maskTree = 0;  ///< groups: content key and mask
  uint64_t maskOwn = 0;                ///< groups: how the mask (one cached group) composited
};

/// The drawn children of a container in the last frame, for changes of their order.
struct ChildOrder {
  uint64_t frame = 0;
  std::vector<std::pair<const DisplayObject*, IntRect>> kids;
};

// ----------------------------------------------------------------------------------------------
// Rasters kept between passes.

/// One raster of a piece of art. Objects that show the same art alike draw from the same one.
struct LeafEntry {
  uint64_t key = 0;
  uint64_t baseKey = 0;    ///< the key without the art's version
  uint64_t linearKey = 0;  ///< the key without the sub-pixel phase
  uint64_t lookKey = 0;    ///< the key without the transform
  uint64_t filedAs = 0;    ///< the lookKey the cache files it under
  uint64_t version = 0;    ///< the art version drawn
  Matrix artToRaster;      ///< how the art was placed in the raster
  IntRect rect;            ///< in the piece's raster space
  Raster raster;
  IntRect opaque;                         ///< fully opaque pixels of the raster (large rasters only), in its space
  int aheadRows = -1;                     ///< rasterized ahead a band at a time: the rows made so far (-1: not so)
  double bandNs = 0;                      ///< and what its last band cost a pixel (ns), to size the next
  std::shared_ptr<PreparedArt> outlines;  ///< and its art's outlines, made once for all its bands
  /// Made in parts (a large raster of which little shows yet): its tiles of PART_TILE pixels,
  /// row by row, 1 while still to be drawn; empty once all are. It paints where it shows.
  std::vector<uint8_t> pending;
  std::vector<uint8_t> solid;  ///< and those of its tiles drawn fully opaque (what it hides)
  uint64_t used = 0;
  uint32_t reused = 0;                          ///< later passes that drew from it (resampled or not)
  std::vector<RasterResampler::RowSpan> spans;  ///< where its rows hold anything (made when resampled)
  bool whole = false;                           ///< it holds all of the art (nothing was cut off)
  bool outgrown = false;  ///< made ahead a band at a time for art about to outgrow the raster it draws from
  bool ready = false;
};

/// The bounds of art under one linear transform, kept while neither changes.
struct BoundsMemo {
  const void* ptr = nullptr;
  uint64_t version = 0;
  double a = 0, b = 0, c = 0, d = 0;
  Rectangle r;
  bool valid = false;
};

/// Where a drawing stood when last seen, to tell whether it has only grown at its end since.
struct AppendMark {
  size_t items = 0, ops = 0, pts = 0;  ///< item count; commands and points of the last item
  uint64_t hash = 0;                   ///< of everything up to there
};

/// Where art stood on the stage in a frame, to tell how fast it moves.
struct SweepMark {
  uint64_t frame = 0;
  double a = 0, b = 0, c = 0, d = 0, x = 0, y = 0;
  bool snapped = false;  ///< it sat on a whole pixel there, for moving (or having just stopped)
};

/// The rasters and memos of one art of an object in one paint mode.
struct LeafCache {
  std::vector<std::shared_ptr<LeafEntry>> entries;  ///< those it drew from lately (maybe with other objects)
  BoundsMemo bounds;
  AppendMark mark;
  uint64_t markVersion = 0;  ///< the art version the mark describes
  uint64_t grewFrom = 0;     ///< that version only added to this earlier one (0: unknown)
  Rectangle grownPart;       ///< and the local box of what it added
  uint64_t lastKey = 0, seenPass = 0;
  uint64_t firstPass = 0;    ///< the pass that first met it
  uint32_t misses = 0;       ///< passes in a row whose drawing, scale or turn differs from the last
  uint64_t madePass = 0;     ///< the last pass that made one of its rasters
  double lastScale = 0;      ///< the largest stretch of its transform in the last pass
  double growth = 0;         ///< the log of how much that stretch grew since the pass before
  double lastGrowth = 0;     ///< and the same a pass earlier (0: not known)
  Matrix lastLinear;         ///< and that transform
  Matrix step;               ///< how it changed from the pass before to that one
  bool growing = false;      ///< that stretch grew since the pass before
  bool scaling = false;      ///< it grew or shrank since the pass before
  bool approximate = false;  ///< the stage shows it resampled from a raster of another transform
  SweepMark sweep;           ///< where it stood in the last stage frame
};

/// What a cached group's direct child was when the group was last drawn.
struct ChildState {
  const void* rec = nullptr;
  uint8_t artIndex = 0;
  bool group = false;
  uint64_t key = 0;          ///< art: its key; group: its tree
  uint64_t baseKey = 0;      ///< art: without the version
  uint64_t version = 0;      ///< art: the version drawn
  uint64_t own = 0;          ///< group: how it composites (and its mask)
  uint64_t tree = 0;         ///< how it and everything inside looked
  uint64_t place = 0;        ///< art: where and how opaque it was placed
  IntRect bounds;            ///< the pixels it could change, in the group's space
  bool approximate = false;  ///< drawn with art resampled from a raster of another transform
};

/// The raster of a group (or of a flattened run).
struct GroupCache {
  uint64_t key = 0;
  uint64_t ownKey = 0;     ///< the key without the children
  uint64_t sourceKey = 0;  ///< the key without the children and the filters
  IntRect rect;
  IntRect content;  ///< what of the raster showed the content when it was drawn
  Raster raster;
  Raster source;   ///< with filters: the pixels before filtering, for partial updates
  IntRect opaque;  ///< flattened runs: fully opaque pixels of the raster, in its space
  std::vector<ChildState> children;
  uint64_t used = 0;
  uint64_t renderedPass = 0;
  bool ready = false;
  bool approximate = false;  ///< some art in it was resampled from a raster of another transform
  /// Drawn without filters: the raster holds the unfiltered pixels (and there is no source).
  bool unfiltered() const { return ownKey == sourceKey; }
};

/// Which kind of pass a group raster was made for: groups are kept per kind.
enum class PassView : uint8_t { Stage, Draw, Probe };
constexpr size_t PASS_VIEWS = 3;

// ----------------------------------------------------------------------------------------------

/// Everything the renderer keeps about one display object between passes.
struct ObjectRecord {
  std::weak_ptr<const void> life;  ///< the object's life token: another object at the address is new
  uint64_t used = 0;               ///< the last pass that met it
  uint64_t visitFrame = 0;         ///< the last stage frame that tracked it (0: none)
  // damage
  DamageSlot art[2], group;
  ChildOrder order;
  // caches
  LeafCache leaf[2][2];                            ///< [art index][paint mode]
  GroupCache groups[PASS_VIEWS];                   ///< [view]
  std::vector<std::unique_ptr<GroupCache>> flats;  ///< flattened runs of its children (stage only)
  // How many stage frames in a row its pieces stayed the same.
  uint64_t stableHash = 0, stableFrame = 0;
  uint32_t stableFrames = 0;
};

/// The records of the objects met, by address.
class ObjectRecords {
 public:
  /// The record of `o`. `stale` is set when the record belonged to an object that lived at
  /// the same address before: the caller lets go of what it showed and kept, then calls renew().
  ObjectRecord& at(const DisplayObject& o, bool& stale);
  /// Makes a stale record that of `o`, empty.
  void renew(ObjectRecord& r, const DisplayObject& o);

  /// Every record, for sweeps.
  std::unordered_map<const DisplayObject*, ObjectRecord>& all() { return _records; }

 private:
  std::unordered_map<const DisplayObject*, ObjectRecord> _records;
};

}  // namespace rt
