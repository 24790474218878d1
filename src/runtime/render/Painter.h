#pragma once
#include <cstdint>
#include <vector>
#include "runtime/render/DisplayList.h"
#include "runtime/render/Raster.h"
#include "runtime/render/RasterCache.h"
#include "runtime/render/VectorRasterizer.h"

namespace rt {

class WorkerPool;

/// Turns a display list into pixels. First prepare() walks what the rectangles need: it finds
/// or queues the rasters of art, rasterizes them, then draws the cached groups that are stale
/// (or only their grown parts). Then paint() composites the list into any rectangle from those
/// rasters; it only reads, so bands of a frame may be painted on several threads at once.
///
/// With occlusion on (stage frames), what lies under a large fully opaque raster is neither
/// prepared nor painted: each rectangle is cut into tiles, and a tile that a piece hides
/// whole is painted from that piece up. Art hidden this way is rasterized ahead, a little
/// each frame within a time budget, so that it is ready when it shows (a screen built under
/// a transition's cover, for instance). Art that has no raster (it changes every frame) and
/// shows in several of the rectangles or tiles is drawn once per pass for all of them.
class Painter {
 public:
  /// A rectangle to paint, from the top-level node `start` up; `covered`: that node and the
  /// opaque ones above it hide everything under it there, the background included.
  struct PaintJob {
    IntRect rect;
    uint32_t start = 0;
    bool covered = false;
  };
  /// Side of the tiles that occlusion works on; smaller opaque rasters hide nothing.
  static constexpr int OCCLUSION_TILE = 64;

  Painter(DisplayList& list, RasterCache& cache, WorkerPool& pool, RasterBackend backend, double aheadMs = 0)
      : _list(list), _cache(cache), _pool(pool), _backend(backend), _aheadMs(aheadMs) {}

  /// Makes everything that painting `rects` needs; returns how many art pieces were rasterized
  /// and adds to the counts of groups drawn and patched. `occlude`: leave out what opaque
  /// rasters hide, and rasterize hidden art ahead.
  /// `spentMs`: what the frame took before (walking the tree), counted against the ahead budget.
  size_t prepare(const std::vector<IntRect>& rects, const RenderPass& pass, size_t& groupsRendered,
                 size_t& groupsPatched, bool occlude = false, double spentMs = 0);
  /// Rasterizes the art of the whole list ahead (a look that is to show soon, never painted)
  /// within `leftMs`, as hidden art is; keeps what is made from being let go meanwhile.
  /// Returns the time left.
  double prepareAhead(const RenderPass& pass, double leftMs);
  /// Learns what painting costs from a frame that painted `pixels` in `ms` (all threads' work),
  /// to foresee the painting left when the ahead budget is shared out.
  void learnPaint(double ms, int64_t pixels);
  /// What the last prepare() planned to paint.
  const std::vector<PaintJob>& plan() const { return _plan; }
  /// Hidden art pieces rasterized ahead by the last prepare().
  size_t rasterizedAhead() const { return _ahead; }
  /// Art pieces without a raster that the last prepare() drew once for several jobs, or for
  /// what their opaque part hides.
  size_t drawnOnce() const { return _once.size(); }
  /// Paints the whole list into `dst` (the target's space), within `clip`.
  void paint(const RasterView& dst, const IntRect& clip) const { paintRange(0, _list.size(), dst, clip); }
  /// Paints a planned job (or a band of one).
  void paint(const RasterView& dst, const PaintJob& job) const { paintRange(job.start, _list.size(), dst, job.rect); }
  /// Splits rectangles into bands for the helper threads when there is enough to paint.
  std::vector<IntRect> bands(const std::vector<IntRect>& rects) const;
  /// The same for planned jobs.
  std::vector<PaintJob> bands(const std::vector<PaintJob>& jobs) const;
  /// True when a raster is large enough to be worth testing for what it hides.
  static bool mayOcclude(const RasterView& v) { return v.width >= OCCLUSION_TILE && v.height >= OCCLUSION_TILE; }
  /// Paints `premultiplied` behind what the pixels of `r` hold.
  static void fillBehind(const RasterView& v, const IntRect& r, uint32_t premultiplied);

 private:
  void collect(uint32_t begin, uint32_t end, const IntRect& clip, bool onTop = true);
  void planOcclusion(const std::vector<IntRect>& rects, size_t& rasterized);
  IntRect occluderRect(DrawNode& node);
  int64_t costlyUnder(uint32_t below, const IntRect& box) const;
  static IntRect resampledOpaque(const ArtPiece& art);
  void collectHidden(uint32_t begin, uint32_t end, const IntRect& clip);
  double rasterizeAhead(double leftMs, bool inSteps = false);
  double settle(double leftMs);
  double growAhead(double leftMs);
  void finishParts(double leftMs);
  void learnRate(double ms, int64_t pixels);
  void prepareGroups(uint32_t begin, uint32_t end, const IntRect& clip);
  bool patchable(const DrawNode& group, const GroupCache& gc) const;
  void ensureGroup(DrawNode& group);
  void redrawGroup(DrawNode& group, GroupCache& gc);
  void patchGroup(DrawNode& group, GroupCache& gc);

  void drawStraightOnce();
  void drawOnce(const DrawNode& node, const IntRect& box);
  void meetStraight(uint32_t begin, uint32_t end, const IntRect& clip, std::vector<IntRect>& box,
                    std::vector<int64_t>& area, std::vector<uint32_t>& jobs) const;
  static bool straight(const DrawNode& node);

  void paintRange(uint32_t begin, uint32_t end, const RasterView& dst, const IntRect& clip) const;
  void paintContent(const DrawNode& group, const RasterView& dst, const IntRect& clip, bool banded) const;
  void paintArt(const DrawNode& node, const RasterView& dst, const IntRect& r) const;
  void paintGroup(const DrawNode& node, const RasterView& dst, const IntRect& r) const;

  DisplayList& _list;
  RasterCache& _cache;
  WorkerPool& _pool;
  RasterBackend _backend;
  double _aheadMs;
  std::vector<PaintJob> _plan;
  double _nsPerPixel = 20;      // rasterizing cost, learnt from the jobs run
  double _paintNsPerPixel = 2;  // painting cost (one thread's), learnt from the frames painted
  size_t _ahead = 0;
  // while preparing
  const RenderPass* _pass = nullptr;
  size_t _groupsRendered = 0, _groupsPatched = 0;
  std::vector<uint32_t> _hidden;   // art nodes under occluders, not requested
  std::vector<uint8_t> _isHidden;  // by node index
  // Art without a raster that several jobs of a pass paint: drawn once, for all of them, into
  // part of a scratch raster. The scratch rasters are kept (grown when too small) while passes
  // need them, so that art growing frame by frame does not make new memory every frame.
  struct Once {
    const DrawNode* node;
    RasterView view;
    IntRect opaque;  // drawn before the occlusion was planned: what it hides
  };
  struct Scratch {
    Raster raster;
    uint64_t used = 0;  // pass
  };
  std::vector<Once> _once;
  std::vector<Scratch> _scratch;
};

}  // namespace rt
