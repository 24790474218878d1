#include "runtime/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/DamageTracker.h"
#include "runtime/render/DisplayList.h"
#include "runtime/render/DisplayListBuilder.h"
#include "runtime/render/ObjectRecord.h"
#include "runtime/render/Painter.h"
#include "runtime/render/RasterCache.h"
#include "runtime/render/WorkerPool.h"

namespace rt {

namespace {

int clampInt(double v) { return int(std::clamp(v, -1e8, 1e8)); }

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// A look ahead is built only when the frame leaves at least this much of the ahead budget.
constexpr double LOOK_MIN_MS = 0.25;

// Where a stage frame puts the objects of a clip: the transform and tint that the display list
// builder gives them, made from the stage down as it makes them (the keys of rasters hang on
// every bit). False when the clip is not on the stage, does not show, or lies in a group: its
// art is then drawn in the group's space.
bool placeOnStage(const DisplayObject& clip, const Stage& stage, Matrix& m, ColorTransform& tint) {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* o = &clip; o; o = o->parent()) chain.push_back(o);
  if (chain.back() != &stage) return false;
  m = Matrix{};
  tint = ColorTransform{};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const DisplayObject& o = **it;
    if (!o.visible() || o.isMask() || o.blendMode() != BlendMode::Normal || o.cacheAsBitmap() || o.mask()) return false;
    m = o.matrix().concat(m);
    ColorTransform own = o.colorTransform();
    own.alphaMultiplier *= o.alpha();
    tint = tint.concat(own);
  }
  return true;
}

RenderOptions resolved(RenderOptions o) {
  if (o.subpixelSteps < 1) o.subpixelSteps = 1;
  if (o.threads < 0) o.threads = std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 3);
  return o;
}

}  // namespace

// The parts of a renderer, and the passes that run them: a pass builds the display list of what
// it draws (tracking damage on the stage), prepares the rasters the damaged or drawn rectangles
// need, paints, and then keeps the caches within their budget.
struct Renderer::Impl {
  RenderOptions options;
  WorkerPool pool;
  ObjectRecords records;
  DisplayList list;
  DamageTracker damage;
  RasterCache cache;
  DisplayListBuilder builder;
  Painter painter;
  RenderPass pass;
  RenderStats stats;
  std::unique_ptr<BitmapData> framebuffer;
  bool repaintAll = true;

  explicit Impl(const RenderOptions& o)
      : options(resolved(o)),
        pool(options.threads),
        cache(records, options.cacheBudgetBytes),
        builder(list, records, damage, cache, options),
        painter(list, cache, pool, options.backend, options.aheadMs) {
    // AGG draws a tile as it draws the whole there (within a level at the tile's edges).
    cache.allowParts(options.backend == RasterBackend::Agg);
  }

  void beginPass(PassView view, bool useCaches, bool smoothing, bool ownMask) {
    pass.number++;
    pass.view = int(view);
    pass.useCaches = useCaches;
    pass.smoothing = smoothing;
    pass.ownMask = ownMask;
    stats = RenderStats{};
    list.clear();
  }

  void prepare(const std::vector<IntRect>& rects, bool occlude = false) {
    auto t0 = std::chrono::steady_clock::now();
    size_t resampledBefore = cache.resampledPieces();
    int64_t pixelsBefore = cache.rasterizedPixels();
    stats.rasterized += painter.prepare(rects, pass, stats.groupsRendered, stats.groupsPatched, occlude, stats.buildMs);
    stats.aheadPieces += painter.rasterizedAhead();
    stats.drawnOnce += painter.drawnOnce();
    stats.resampled += cache.resampledPieces() - resampledBefore;
    stats.rasterizedPixels += cache.rasterizedPixels() - pixelsBefore;
    stats.prepareMs += msSince(t0);
  }

  // Paints the bands on the helper threads. Uncached passes draw text and bitmaps straight
  // from shared surfaces: one thread then.
  template <class PaintBand>
  void paintBands(const std::vector<IntRect>& rects, PaintBand paintBand) {
    std::vector<IntRect> work = painter.bands(rects);
    if (pass.useCaches)
      pool.run(work.size(), [&](size_t i) { paintBand(work[i]); });
    else
      for (const IntRect& r : work) paintBand(r);
  }

  void finishPass() {
    cache.maintain(damage, pass.number);
    stats.cacheBytes = cache.bytes();
  }

  const BitmapData& renderFrame(Stage& stage) {
    beginPass(PassView::Stage, options.caching, false, true);
    auto t0 = std::chrono::steady_clock::now();
    damage.beginFrame();
    int w = std::max(1, stage.stageWidth()), h = std::max(1, stage.stageHeight());
    if (!framebuffer || framebuffer->width() != w || framebuffer->height() != h) {
      framebuffer = std::make_unique<BitmapData>(w, h, true, 0);
      repaintAll = true;
    }
    IntRect full{0, 0, w, h};
    // Looks of frames that now show (or never will) have done their part: what they made is
    // taken up by the objects that show it.
    std::erase_if(stage.looksAhead(), [](const LookAhead& l) {
      auto clip = l.clip.lock();
      return !clip || clip->currentFrame() == l.frame;
    });
    builder.buildStage(stage, full, pass, stats);
    stats.nodes = list.size();
    const std::vector<IntRect>& rects = damage.endFrame(full, repaintAll || !pass.useCaches);
    repaintAll = false;
    stats.buildMs = msSince(t0);
    if (!rects.empty()) {
      prepare(rects, true);
      auto t1 = std::chrono::steady_clock::now();
      RasterView fb = viewOf(*framebuffer);
      uint32_t background = Compositor::premultiply(options.background);
      bool erasesStage = builder.escapingErase();
      std::vector<Painter::PaintJob> work = painter.bands(painter.plan());
      auto paintJob = [&](const Painter::PaintJob& job) {
        // An erase outside any layer removes the stage's content: the background goes behind.
        // (Where an opaque piece hides everything under it, it paints every pixel itself.)
        if (!job.covered) {
          if (erasesStage)
            Compositor::clear(fb, job.rect);
          else
            Compositor::fill(fb, job.rect, background);
        }
        painter.paint(fb, job);
        if (erasesStage) Painter::fillBehind(fb, job.rect, background);
      };
      if (pass.useCaches)
        pool.run(work.size(), [&](size_t i) { paintJob(work[i]); });
      else
        for (const Painter::PaintJob& job : work) paintJob(job);
      for (const Painter::PaintJob& job : painter.plan()) stats.occludedJobs += job.covered;
      framebuffer->markDirty();
      stats.paintedPixels = damage.area();
      stats.paintMs = msSince(t1);
      int64_t planned = 0;
      for (const Painter::PaintJob& job : painter.plan()) planned += job.rect.area();
      painter.learnPaint(stats.paintMs, planned);
    } else if (!list.settling.empty()) {
      prepare({});  // nothing to repaint, but large art that stopped moving is made exact ahead
    }
    prepareLooks(stage, full, t0);
    finishPass();
    return *framebuffer;
  }

  // Frames that are to show soon get their art made with what this frame leaves of the ahead
  // budget, each built in place of the stage's list (painted by now).
  void prepareLooks(Stage& stage, const IntRect& full, std::chrono::steady_clock::time_point frameStart) {
    if (!pass.useCaches || options.aheadMs <= 0 || options.lookAheadMs <= 0) return;
    auto looksStart = std::chrono::steady_clock::now();
    for (const LookAhead& l : stage.looksAhead()) {
      double left = std::min(options.aheadMs - msSince(frameStart), options.lookAheadMs - msSince(looksStart));
      if (left < LOOK_MIN_MS) break;
      auto clip = l.clip.lock();
      Matrix m;
      ColorTransform tint;
      if (!clip || !placeOnStage(*clip, stage, m, tint)) continue;
      auto t0 = std::chrono::steady_clock::now();
      int64_t pixelsBefore = cache.rasterizedPixels();
      builder.buildView(*l.look, m, tint, full, false, pass, stats);
      painter.prepareAhead(pass, left - msSince(t0));
      stats.aheadPieces += painter.rasterizedAhead();
      stats.rasterizedPixels += cache.rasterizedPixels() - pixelsBefore;
      stats.prepareMs += msSince(t0);
    }
  }

  void drawInto(const RasterView& target, bool transparent, const DisplayObject& source, const Matrix& sourceToTarget,
                const ColorTransform* tint, BlendMode blend, const IntRect& clip, bool smoothing, PassView view,
                bool useCaches, bool ownArtOnly = false, bool ownMask = true) {
    beginPass(view, useCaches, smoothing, ownMask);
    IntRect area = clip.intersected(target.rect());
    if (area.empty() || !std::isfinite(sourceToTarget.a + sourceToTarget.b + sourceToTarget.c + sourceToTarget.d +
                                       sourceToTarget.tx + sourceToTarget.ty))
      return;
    builder.buildView(source, sourceToTarget, tint ? *tint : ColorTransform{}, area, ownArtOnly, pass, stats);
    stats.nodes = list.size();
    if (list.size() == 0) return;
    std::vector<IntRect> rects{area};
    prepare(rects);
    if (blend == BlendMode::Erase) {
      if (!transparent) return;  // opaque bitmaps keep their opacity
      Raster tmp(area);
      RasterView t = tmp.view();
      painter.paint(t, area);
      Compositor::composite(CompositeOp::DestOut, t, target, area);
    } else {
      paintBands(rects, [&](const IntRect& r) { painter.paint(target, r); });
    }
    stats.paintedPixels = area.area();
    if (!transparent) {  // an opaque bitmap stays opaque (erase inside the drawing cannot pierce it)
      for (int y = area.y; y < area.bottom(); ++y) {
        uint32_t* p = target.row32(y) + (area.x - target.x);
        for (int i = 0; i < area.w; ++i) p[i] = Compositor::premultiply(Compositor::unpremultiply(p[i]) | 0xFF000000u);
      }
    }
    finishPass();
  }
};

// ================================================================================================

Renderer::Renderer(RenderOptions options) : _impl(std::make_unique<Impl>(options)) {}
Renderer::~Renderer() = default;

const RenderOptions& Renderer::options() const { return _impl->options; }
const BitmapData& Renderer::renderFrame(Stage& stage) { return _impl->renderFrame(stage); }
const BitmapData* Renderer::framebuffer() const { return _impl->framebuffer.get(); }
const std::vector<IntRect>& Renderer::damage() const { return _impl->damage.rects(); }
void Renderer::invalidateAll() { _impl->repaintAll = true; }
const RenderStats& Renderer::stats() const { return _impl->stats; }

void Renderer::clearCaches() {
  _impl->cache.clear();
  _impl->repaintAll = true;
}

void Renderer::draw(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                    const ColorTransform* colorTransform, BlendMode blend, const Rectangle* clipRect, bool smoothing) {
  DrawOptions o;
  if (colorTransform) o.colorTransform = *colorTransform;
  o.blend = blend;
  if (clipRect) o.clipRect = *clipRect;
  o.smoothing = smoothing;
  draw(target, source, matrix, o);
}

void Renderer::draw(BitmapData& target, const DisplayObject& source, const Matrix& matrix, const DrawOptions& options) {
  RasterView tv = viewOf(target);
  if (tv.empty()) return;
  IntRect clip = tv.rect();
  if (const Rectangle* c = options.clipRect ? &*options.clipRect : nullptr) {
    if (!(c->width > 0) || !(c->height > 0)) return;
    double x0 = std::round(c->x), y0 = std::round(c->y);
    double x1 = std::round(c->right()), y1 = std::round(c->bottom());
    clip = clip.intersected({clampInt(x0), clampInt(y0), clampInt(x1 - x0), clampInt(y1 - y0)});
  }
  const ColorTransform* ct = options.colorTransform ? &*options.colorTransform : nullptr;
  _impl->drawInto(tv, target.transparent(), source, matrix, ct, options.blend, clip, options.smoothing, PassView::Draw,
                  _impl->options.caching, false, options.ownMask);
  target.markDirty();
}

int Renderer::opacityAt(const DisplayObject& object, Point stagePoint, bool ownContentOnly) {
  if (!std::isfinite(stagePoint.x) || !std::isfinite(stagePoint.y)) return 0;
  Raster probe(IntRect{0, 0, 1, 1});
  // The point lands on the centre of the probe pixel.
  Matrix m = object.concatenatedMatrix().concat(Matrix::translation(0.5 - stagePoint.x, 0.5 - stagePoint.y));
  _impl->drawInto(probe.view(), true, object, m, nullptr, BlendMode::Normal, probe.rect(), false, PassView::Probe,
                  false, ownContentOnly);
  return int(probe.view().row32(0)[0] >> 24);
}

}  // namespace rt
