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
class Painter {
 public:
  Painter(DisplayList& list, RasterCache& cache, WorkerPool& pool, RasterBackend backend)
      : _list(list), _cache(cache), _pool(pool), _backend(backend) {}

  /// Makes everything that painting `rects` needs; returns how many art pieces were rasterized
  /// and adds to the counts of groups drawn and patched.
  size_t prepare(const std::vector<IntRect>& rects, const RenderPass& pass, size_t& groupsRendered,
                 size_t& groupsPatched);
  /// Paints the whole list into `dst` (the target's space), within `clip`.
  void paint(const RasterView& dst, const IntRect& clip) const { paintRange(0, _list.size(), dst, clip); }
  /// Splits rectangles into bands for the helper threads when there is enough to paint.
  std::vector<IntRect> bands(const std::vector<IntRect>& rects) const;
  /// Paints `premultiplied` behind what the pixels of `r` hold.
  static void fillBehind(const RasterView& v, const IntRect& r, uint32_t premultiplied);

 private:
  void collect(uint32_t begin, uint32_t end, const IntRect& clip);
  void prepareGroups(uint32_t begin, uint32_t end, const IntRect& clip);
  void ensureGroup(DrawNode& group);
  void redrawGroup(DrawNode& group, GroupCache& gc);
  void patchGroup(DrawNode& group, GroupCache& gc);

  void paintRange(uint32_t begin, uint32_t end, const RasterView& dst, const IntRect& clip) const;
  void paintArt(const DrawNode& node, const RasterView& dst, const IntRect& r) const;
  void paintGroup(const DrawNode& node, const RasterView& dst, const IntRect& r) const;

  DisplayList& _list;
  RasterCache& _cache;
  WorkerPool& _pool;
  RasterBackend _backend;
  // while preparing
  const RenderPass* _pass = nullptr;
  size_t _groupsRendered = 0, _groupsPatched = 0;
};

}  // namespace rt
