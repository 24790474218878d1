#include "runtime/render/Painter.h"

#include <algorithm>

#include "runtime/render/ArtRasterizer.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/FilterEffects.h"
#include "runtime/render/RasterResampler.h"
#include "runtime/render/WorkerPool.h"

namespace rt {

namespace {

constexpr int64_t BAND_MIN_PIXELS = 1 << 16;  // less is painted by one thread

}  // namespace

// --- preparing -----------------------------------------------------------------------------------

size_t Painter::prepare(const std::vector<IntRect>& rects, const RenderPass& pass, size_t& groupsRendered,
                        size_t& groupsPatched) {
  _pass = &pass;
  _groupsRendered = _groupsPatched = 0;
  for (const IntRect& r : rects) collect(0, _list.size(), r);
  size_t rasterized = _cache.runJobs(_pool, _backend);
  for (const IntRect& r : rects) prepareGroups(0, _list.size(), r);
  groupsRendered += _groupsRendered;
  groupsPatched += _groupsPatched;
  _pass = nullptr;
  return rasterized;
}

// The art that the rectangle needs, inside stale groups too, gets its raster.
void Painter::collect(uint32_t b, uint32_t e, const IntRect& clip) {
  for (uint32_t i = b; i < e; i = _list[i].end) {
    DrawNode& n = _list[i];
    IntRect r = n.bounds.intersected(clip);
    if (r.empty()) continue;
    if (n.isArt()) {
      if (_pass->useCaches && n.art().direct.empty()) _cache.requestLeaf(n, *_pass);
      continue;
    }
    const GroupPiece& g = n.group();
    if (g.maskMode != MaskMode::None) collect(g.maskBegin, g.maskEnd, r);
    if (g.snapped || g.flat) {
      if (!_cache.groupFresh(n, *_pass)) collect(g.maskEnd, n.end, g.content);
    } else {
      collect(g.maskEnd, n.end, r);
    }
  }
}

void Painter::prepareGroups(uint32_t b, uint32_t e, const IntRect& clip) {
  for (uint32_t i = b; i < e; i = _list[i].end) {
    DrawNode& n = _list[i];
    if (n.isArt()) continue;
    IntRect r = n.bounds.intersected(clip);
    if (r.empty()) continue;
    const GroupPiece& g = n.group();
    if (g.maskMode != MaskMode::None) prepareGroups(g.maskBegin, g.maskEnd, r);
    if (g.snapped || g.flat)
      ensureGroup(n);
    else
      prepareGroups(g.maskEnd, n.end, r);
  }
}

void Painter::ensureGroup(DrawNode& n) {
  GroupPiece& g = n.group();
  if (g.cache) return;
  GroupCache& gc = _cache.cacheFor(n, *_pass);
  gc.used = _pass->number;
  if (!_cache.groupFresh(n, *_pass)) {
    prepareGroups(g.maskEnd, n.end, g.content);
    bool partial = g.partial && _pass->useCaches && gc.ready && gc.rect.contains(g.content) &&
                   gc.raster.rect() == gc.rect && (!g.filters || gc.source.rect() == gc.rect);
    if (partial) {
      patchGroup(n, gc);
      _groupsPatched++;
    } else {
      redrawGroup(n, gc);
      _groupsRendered++;
    }
    gc.key = g.contentKey;
    gc.ownKey = g.ownKey;
    gc.rect = gc.raster.empty() ? g.content : gc.raster.rect();
    gc.ready = true;
    gc.renderedPass = _pass->number;
    gc.children.clear();
    for (uint32_t i = g.maskEnd; i < n.end; i = _list[i].end) {
      const DrawNode& c = _list[i];
      ChildState st;
      st.rec = c.rec;
      st.group = !c.isArt();
      if (c.isArt()) {
        st.artIndex = c.art().artIndex;
        st.key = c.art().key;
        st.baseKey = c.art().baseKey;
        st.version = c.art().ref.version;
      } else {
        st.key = c.tree;
        st.own = _list.ownWithMask(c);
      }
      gc.children.push_back(st);
    }
  }
  g.cache = &gc;
}

void Painter::redrawGroup(DrawNode& n, GroupCache& gc) {
  const GroupPiece& g = n.group();
  // A group whose content changes may grow: leave it room, so that growth can be patched.
  IntRect rect = g.content;
  if (_pass->useCaches && !g.flat && gc.ready && gc.ownKey == g.ownKey && gc.key != g.contentKey)
    rect = (gc.raster.rect().contains(g.content) ? gc.raster.rect() : RasterCache::withRoom(g.content))
               .intersected(g.coverLimit.united(g.content));
  _cache.reset(gc.raster, rect);
  RasterView v = gc.raster.view();
  if (!g.filters) {
    if (!gc.source.empty()) _cache.free(gc.source);
    paintRange(g.maskEnd, n.end, v, rect);
    return;
  }
  // Filtered groups keep what they drew before filtering, so that a later change can be
  // filtered again where it is.
  _cache.reset(gc.source, rect);
  RasterView src = gc.source.view();
  paintRange(g.maskEnd, n.end, src, rect);
  Compositor::composite(CompositeOp::Source, src, v, rect);
  FilterEffects::apply(*g.filters, v, g.filterScaleX, g.filterScaleY, g.opacityOnly);
}

// Draws only where the group's children grew. Filters reach padX/padY, so the filtered pixels
// of `dirty` come from the source within dirty grown by that reach.
void Painter::patchGroup(DrawNode& n, GroupCache& gc) {
  const GroupPiece& g = n.group();
  if (g.contentDirty.empty()) return;
  RasterView target = g.filters ? gc.source.view() : gc.raster.view();
  Compositor::clear(target, g.contentDirty);
  paintRange(g.maskEnd, n.end, target, g.contentDirty);
  if (!g.filters) return;
  IntRect from =
      IntRect{g.dirty.x - g.padX, g.dirty.y - g.padY, g.dirty.w + 2 * g.padX, g.dirty.h + 2 * g.padY}.intersected(
          gc.rect);
  Raster tmp(from);
  RasterView tv = tmp.view();
  Compositor::composite(CompositeOp::Source, gc.source.view(), tv, from);
  FilterEffects::apply(*g.filters, tv, g.filterScaleX, g.filterScaleY, g.opacityOnly);
  Compositor::composite(CompositeOp::Source, tv, gc.raster.view(), g.dirty);
}

// --- painting ------------------------------------------------------------------------------------

void Painter::paintRange(uint32_t b, uint32_t e, const RasterView& dst, const IntRect& clip) const {
  for (uint32_t i = b; i < e; i = _list[i].end) {
    const DrawNode& n = _list[i];
    IntRect r = n.bounds.intersected(clip);
    if (r.empty()) continue;
    if (n.isArt())
      paintArt(n, dst, r);
    else
      paintGroup(n, dst, r);
  }
}

void Painter::paintArt(const DrawNode& n, const RasterView& dst, const IntRect& r) const {
  const ArtPiece& a = n.art();
  if (!a.direct.empty()) {
    RasterView v = a.direct;
    v.x = a.rasterX;
    v.y = a.rasterY;
    Compositor::composite(CompositeOp::Over, v, dst, r, n.alpha);
    return;
  }
  if (a.entry && a.entry->ready && a.resampled) {
    Matrix artToTarget = a.artToRaster.concat(Matrix::translation(a.rasterX, a.rasterY));
    RasterResampler::over(a.entry->raster.view(), a.entry->artToRaster.inverted().concat(artToTarget), dst, r, n.alpha);
    return;
  }
  if (a.entry && a.entry->ready) {
    RasterView v = a.entry->raster.view();
    v.x += a.rasterX;
    v.y += a.rasterY;
    Compositor::composite(CompositeOp::Over, v, dst, r, n.alpha);
    return;
  }
  Matrix artToTarget = a.artToRaster;
  artToTarget.tx += a.rasterX;
  artToTarget.ty += a.rasterY;
  if (n.alpha >= 1 && a.ref.kind == ArtKind::Vector) {  // straight onto the target
    ArtRasterizer::draw(a, n.tint, artToTarget, dst, r, _backend);
    return;
  }
  Raster tmp(r);
  RasterView tv = tmp.view();
  ArtRasterizer::draw(a, n.tint, artToTarget, tv, r, _backend);
  Compositor::composite(CompositeOp::Over, tv, dst, r, n.alpha);
}

void Painter::paintGroup(const DrawNode& n, const RasterView& dst, const IntRect& r) const {
  const GroupPiece& g = n.group();
  if (g.flat) {
    if (g.cache && g.cache->ready) Compositor::composite(CompositeOp::Over, g.cache->raster.view(), dst, r);
    return;
  }
  Raster tmp;
  RasterView src;
  if (g.snapped) {
    if (!g.cache || !g.cache->ready) return;  // not prepared: nothing to show
    src = g.cache->raster.view();
    src.x += g.groupX;
    src.y += g.groupY;
  } else {
    tmp = Raster(r);
    src = tmp.view();
    paintRange(g.maskEnd, n.end, src, r);
  }
  if (!n.tint.isIdentity()) {
    if (g.snapped) {  // tint a copy, the cached raster stays as drawn
      tmp = Raster(r);
      RasterView tv = tmp.view();
      Compositor::composite(CompositeOp::Source, src, tv, r);
      src = tv;
    }
    Compositor::tint(src, r, n.tint);
  }
  Raster maskRaster;
  RasterView mv;
  if (g.maskMode != MaskMode::None) {
    maskRaster = Raster(r);
    mv = maskRaster.view();
    paintRange(g.maskBegin, g.maskEnd, mv, r);
  }
  CompositeOp op = g.blend == BlendMode::Erase ? CompositeOp::DestOut : CompositeOp::Over;
  Compositor::composite(op, src, dst, r, n.alpha, g.maskMode != MaskMode::None ? &mv : nullptr);
}

std::vector<IntRect> Painter::bands(const std::vector<IntRect>& rects) const {
  int64_t area = 0;
  for (const IntRect& r : rects) area += r.area();
  int workers = _pool.threads() + 1;
  if (workers <= 1 || area < BAND_MIN_PIXELS) return rects;
  int64_t target = std::max<int64_t>(area / (workers * 2), 1 << 14);
  std::vector<IntRect> out;
  for (const IntRect& r : rects) {
    int rows = int(std::clamp<int64_t>(target / std::max(r.w, 1), 8, r.h));
    for (int y = r.y; y < r.bottom(); y += rows) out.push_back({r.x, y, r.w, std::min(rows, r.bottom() - y)});
  }
  return out;
}

void Painter::fillBehind(const RasterView& v, const IntRect& r, uint32_t premul) {
  IntRect c = r.intersected(v.rect());
  if (c.empty() || premul == 0) return;
  for (int y = c.y; y < c.bottom(); ++y) {
    uint32_t* p = v.row32(y) + (c.x - v.x);
    for (int i = 0; i < c.w; ++i) {
      uint32_t q = p[i], k = 255 - (q >> 24);
      if (k == 0) continue;
      auto ch = [&](int sh) {
        uint32_t t = ((premul >> sh) & 0xFF) * k + 128;
        return (((q >> sh) & 0xFF) + ((t + (t >> 8)) >> 8)) << sh;
      };
      p[i] = ch(24) | ch(16) | ch(8) | ch(0);
    }
  }
}

}  // namespace rt
