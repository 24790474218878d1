#pragma once
#include <cstdint>
#include <vector>
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"
#include "runtime/render/DisplayList.h"
#include "runtime/render/Renderer.h"

namespace rt {

class DamageTracker;
class DisplayObject;
class ObjectRecords;
class RasterCache;
struct LeafCache;
struct ObjectRecord;

/// Walks a display tree and makes the display list of a pass: one art node per piece of art
/// an object draws, one group node per object drawn into a layer of its own (blend modes,
/// cache-as-bitmap, filters, masks), each with everything that decides its pixels hashed into
/// keys. On the stage each piece is also compared with the last frame (damage), and runs of
/// siblings that stayed the same for a while become one flattened group.
class DisplayListBuilder {
 public:
  DisplayListBuilder(DisplayList& list, ObjectRecords& records, DamageTracker& damage, RasterCache& cache,
                     const RenderOptions& options)
      : _list(list), _records(records), _damage(damage), _cache(cache), _options(options) {}

  /// The list of the stage, in framebuffer pixels, with damage tracked.
  void buildStage(const DisplayObject& stage, const IntRect& cull, const RenderPass& pass, RenderStats& stats);
  /// The list of `source` drawn into a target by `sourceToTarget` (its own transform, alpha,
  /// blend mode and visibility left out), tinted by `tint`; `ownArtOnly` leaves its children out.
  void buildView(const DisplayObject& source, const Matrix& sourceToTarget, const ColorTransform& tint,
                 const IntRect& cull, bool ownArtOnly, const RenderPass& pass, RenderStats& stats);
  /// True when the last list has an "erase" outside any group: it removes what lies below
  /// from the target itself.
  bool escapingErase() const { return _escapingErase; }

 private:
  enum class Role : uint8_t { Normal, ViewRoot, MaskRoot };
  // Where and how a subtree is built.
  struct Context {
    Matrix stageToTarget;       // stage space to the target (a snapped group's content: to group space)
    IntRect cull;               // target space: nothing outside matters
    bool tracked = false;       // pieces are damage-tracked (straight on the stage)
    bool resampleable = false;  // art may stand in from a raster of another transform: on the
                                // stage, or in a cached group that lies on the stage
    bool coverage = false;      // building a clip mask: shapes only
    bool isolated = false;      // inside a group (erase stays in it)
    bool noChildren = false;    // the view root's own art only
    bool opacityOnly = false;   // inside an opacity mask: colours never show
    int depth = 0;
  };
  // One drawn child of a container, for flattening runs of unchanging ones.
  struct Kid {
    uint32_t begin, end;
    uint64_t hash;
    int64_t area;  // sum of its pieces' areas
    IntRect bounds;
    bool steady;
  };

  void begin(const RenderPass& pass, RenderStats& stats);
  ObjectRecord* record(const DisplayObject& o);
  ObjectRecord* buildObject(const DisplayObject& o, const Matrix& parentToTarget, const ColorTransform& tint,
                            const Context& ctx, Role role);
  void buildGroup(const DisplayObject& o, ObjectRecord* rec, const Matrix& parentToTarget, const Matrix& objectToTarget,
                  const ColorTransform& tint, const Context& ctx, BlendMode blend, bool snapped,
                  const DisplayObject* mask);
  void buildCoverage(const DisplayObject& o, const Matrix& objectToTarget, const Context& ctx, bool isRoot);
  void emitContent(const DisplayObject& o, ObjectRecord* rec, const Matrix& objectToTarget, const ColorTransform& tint,
                   const Context& ctx);
  void emitArt(ObjectRecord* rec, uint8_t index, const ArtRef& art, const Matrix& artToTarget,
               const ColorTransform& tint, const Context& ctx);
  bool place(DrawNode& n, const Matrix& artToTarget, bool wholePixel, LeafCache& lc, const Context& ctx);
  Kid noteStability(ObjectRecord* kid, uint32_t begin, uint32_t end, const IntRect& bounds, bool erases);
  void flattenRuns(ObjectRecord* rec, const std::vector<Kid>& kids);

  DisplayList& _list;
  ObjectRecords& _records;
  DamageTracker& _damage;
  RasterCache& _cache;
  const RenderOptions& _options;
  // the pass being built
  const RenderPass* _pass = nullptr;
  RenderStats* _stats = nullptr;
  bool _escapingErase = false;
};

}  // namespace rt
