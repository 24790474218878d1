#pragma once
#include <cstdint>
#include <variant>
#include <vector>
#include "runtime/display/DisplayTypes.h"
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/render/DamageRegion.h"
#include "runtime/render/Raster.h"

namespace rt {

class BitmapData;
class TextBlock;
struct GroupCache;
struct LeafEntry;
struct ObjectRecord;

/// What kind of art a piece draws.
enum class ArtKind : uint8_t { Vector, Bitmap, Text };

/// The art an object draws itself: a drawing, a bitmap or a text, with the version drawn.
struct ArtRef {
  ArtKind kind = ArtKind::Vector;
  const void* ptr = nullptr;
  uint64_t version = 0;
  bool smoothing = false;  ///< bitmaps: filtered when scaled
  const Graphics& graphics() const { return *static_cast<const Graphics*>(ptr); }
  const BitmapData& bitmap() const { return *static_cast<const BitmapData*>(ptr); }
  const TextBlock& text() const { return *static_cast<const TextBlock*>(ptr); }
};

/// How a group's mask applies: none, its drawn shape, or its opacity (both cached as bitmaps).
enum class MaskMode : uint8_t { None, Clip, Alpha };

/// A piece of art composited in place. Its raster space is the target's space moved by
/// (rasterX, rasterY), so that a raster serves every position with the same sub-pixel phase.
struct ArtPiece {
  ArtRef ref;
  uint8_t artIndex = 0;  ///< which of its object's (at most two) arts
  PaintMode mode = PaintMode::Normal;
  Matrix artToRaster;  ///< the linear part and the sub-pixel phase
  int rasterX = 0, rasterY = 0;
  uint64_t key = 0;        ///< everything that decides the raster's pixels
  uint64_t baseKey = 0;    ///< the key without the art's version
  uint64_t linearKey = 0;  ///< the key without the sub-pixel phase
  uint64_t lookKey = 0;    ///< the key without the transform: what is drawn and how it is painted
  uint64_t grewFrom = 0;   ///< the art only grew since this version, within `grown` (raster space)
  IntRect grown;
  IntRect need, cover;         ///< raster space: pixels needed now, pixels worth rasterizing
  IntRect coverLimit;          ///< raster space: pixels that could ever be needed here
  IntRect extent;              ///< raster space: every pixel the art touches
  LeafEntry* entry = nullptr;  ///< the raster that draws it (none: drawn straight)
  bool resampled = false;      ///< the entry was made under another transform and is resampled
  bool onStage = false;        ///< straight on the stage (damage tracked)
  bool resampleable = false;   ///< may be drawn from a raster of another transform (on the stage or
                               ///< in a cached group on it)
  RasterView direct;           ///< an untransformed, untinted bitmap: composited from its own pixels
};

/// An object drawn into a layer of its own first (blend modes, cache-as-bitmap, filters, masks)
/// or a flattened run of still siblings. Its mask nodes are [maskBegin, maskEnd), its content
/// nodes [maskEnd, end of the node).
struct GroupPiece {
  BlendMode blend = BlendMode::Normal;
  MaskMode maskMode = MaskMode::None;
  bool snapped = false;      ///< kept as a bitmap on whole device pixels (cache-as-bitmap, filters)
  bool flat = false;         ///< a run of unchanging siblings drawn from one raster, in place
  bool opacityOnly = false;  ///< part of a mask: filters may skip colours
  uint32_t maskBegin = 0, maskEnd = 0;
  const FilterList* filters = nullptr;
  int groupX = 0, groupY = 0;                 ///< snapped: group space origin in the target's space
  IntRect content;                            ///< snapped: the raster rectangle, in group space
  IntRect coverLimit;                         ///< snapped: the most of group space that can matter
  double filterScaleX = 1, filterScaleY = 1;  ///< device scale that filter amounts follow
  uint64_t contentKey = 0;                    ///< everything that decides the group's raster
  uint64_t own = 0;                           ///< how the group composites: blend, alpha, tint, place
  uint64_t ownKey = 0;                        ///< snapped: the content key without the children
  uint64_t sourceKey = 0;                     ///< snapped: the own key without the filters
  GroupCache* cache = nullptr;                ///< prepared raster (snapped and flat groups)
  int padX = 0, padY = 0;                     ///< filter reach
  bool partial = false;                       ///< snapped: only `dirty` changed since the cache was drawn
  IntRect contentDirty;                       ///< group space: changed pixels before filters
  IntRect dirty;                              ///< group space: changed pixels after filters
};

/// What kind of pass is made, and how.
struct RenderPass {
  uint64_t number = 0;  ///< counts frames, draws and probes
  int view = 0;         ///< PassView: groups keep a raster per kind of pass
  bool useCaches = true;
  bool smoothing = false;  ///< draws: scaled bitmaps are filtered
  bool ownMask = true;     ///< draws: the source's own mask applies
};

/// One drawable piece of a pass.
struct DrawNode {
  ObjectRecord* rec = nullptr;  ///< the object it comes from (a flattened run: their container)
  uint32_t end = 0;             ///< index after its subtree
  IntRect bounds;               ///< pixels it may change, in its target's space
  uint64_t sig = 0;             ///< how it looks itself (damage)
  uint64_t tree = 0;            ///< how it and everything inside look
  double alpha = 1;
  ColorTransform tint;  ///< art: baked into the raster; group: applied when compositing
  std::variant<ArtPiece, GroupPiece> piece;

  bool isArt() const { return piece.index() == 0; }
  ArtPiece& art() { return std::get<ArtPiece>(piece); }
  const ArtPiece& art() const { return std::get<ArtPiece>(piece); }
  GroupPiece& group() { return std::get<GroupPiece>(piece); }
  const GroupPiece& group() const { return std::get<GroupPiece>(piece); }
};

/// The pieces of one pass in pre-order: a group is followed by its mask nodes, then by its
/// content; siblings are walked with `i = nodes[i].end`.
class DisplayList {
 public:
  /// Large art that stopped moving, still shown on the whole pixel it moved on: the piece as it
  /// is to be drawn exactly, whose raster is made ahead, and the key of the raster shown meanwhile.
  struct Settling {
    DrawNode exact;
    uint64_t shownKey = 0;
  };
  std::vector<DrawNode> nodes;
  std::vector<Settling> settling;

  uint32_t size() const { return uint32_t(nodes.size()); }
  DrawNode& operator[](uint32_t i) { return nodes[i]; }
  const DrawNode& operator[](uint32_t i) const { return nodes[i]; }
  void clear() {
    nodes.clear();
    settling.clear();
  }

  /// The union of the bounds of the siblings [begin, end).
  IntRect siblingsBounds(uint32_t begin, uint32_t end) const;
  /// A hash of the trees of the siblings [begin, end).
  uint64_t siblingsTree(uint32_t begin, uint32_t end) const;
  /// A hash of a group's mask nodes (0 without a mask).
  uint64_t maskTreeOf(const DrawNode& group) const;
  /// How a group composites with its mask, as a cached parent remembers it.
  uint64_t ownWithMask(const DrawNode& group) const;
  /// Puts `group` before node `at`, enclosing the siblings [at, end); indexes after `at` move.
  void enclose(uint32_t at, uint32_t end, DrawNode group);
};

}  // namespace rt
