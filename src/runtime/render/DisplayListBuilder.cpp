#include "runtime/render/DisplayListBuilder.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/DamageTracker.h"
#include "runtime/render/FilterEffects.h"
#include "runtime/render/ObjectArt.h"
#include "runtime/render/ObjectRecord.h"
#include "runtime/render/RasterCache.h"
#include "runtime/render/RenderHash.h"

namespace rt {

namespace {

constexpr int CULL_MARGIN = 64;           // rasters reach this far past the visible area
constexpr int MAX_DEPTH = 200;            // deeper trees (or mask cycles) are cut off
constexpr uint32_t MIN_FLAT_PIECES = 4;   // fewer pieces are composited as they are
constexpr double SWEEP_AREA = 256 * 256;  // moving art this large sits on whole pixels

ColorTransform ownTint(const DisplayObject& o) {
  ColorTransform t = o.colorTransform();
  t.alphaMultiplier *= o.alpha();
  return t;
}

ColorTransform withoutAlpha(ColorTransform t) {
  t.alphaMultiplier = 1;
  return t;
}

bool finite(const Matrix& m) { return std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty); }

int clampInt(double v) { return int(std::clamp(v, -1e8, 1e8)); }

}  // namespace

void DisplayListBuilder::begin(const RenderPass& pass, RenderStats& stats) {
  _pass = &pass;
  _stats = &stats;
  _escapingErase = false;
  _list.clear();
}

void DisplayListBuilder::buildStage(const DisplayObject& stage, const IntRect& cull, const RenderPass& pass,
                                    RenderStats& stats) {
  begin(pass, stats);
  Context ctx;
  ctx.cull = cull;
  ctx.tracked = true;
  ctx.resampleable = true;
  buildObject(stage, Matrix{}, ColorTransform{}, ctx, Role::Normal);
}

void DisplayListBuilder::buildView(const DisplayObject& source, const Matrix& sourceToTarget,
                                   const ColorTransform& tint, const IntRect& cull, bool ownArtOnly,
                                   const RenderPass& pass, RenderStats& stats) {
  begin(pass, stats);
  Context ctx;
  ctx.stageToTarget = source.concatenatedMatrix().inverted().concat(sourceToTarget);
  ctx.cull = cull;
  ctx.noChildren = ownArtOnly;
  buildObject(source, sourceToTarget, tint, ctx, Role::ViewRoot);
}

ObjectRecord* DisplayListBuilder::record(const DisplayObject& o) {
  bool stale = false;
  ObjectRecord& r = _records.at(o, stale);
  if (stale) {  // what the object that lived here before showed and kept must go
    _damage.dropShown(r);
    _cache.release(r);
    _records.renew(r, o);
  }
  r.used = _pass->number;
  return &r;
}

ObjectRecord* DisplayListBuilder::buildObject(const DisplayObject& o, const Matrix& parentToTarget,
                                              const ColorTransform& tint, const Context& ctx, Role role) {
  if (ctx.depth > MAX_DEPTH) return nullptr;
  if (role == Role::Normal && (!o.visible() || o.isMask())) return nullptr;
  Matrix objectToTarget = role == Role::ViewRoot ? parentToTarget : o.matrix().concat(parentToTarget);
  ColorTransform objectTint = role == Role::ViewRoot ? tint : tint.concat(ownTint(o));
  if (!(objectTint.alphaMultiplier > 0) && objectTint.alphaOffset <= 0) return nullptr;  // shows and erases nothing
  ObjectRecord* rec = record(o);
  BlendMode blend = role == Role::Normal ? o.blendMode() : BlendMode::Normal;
  bool cached = o.cacheAsBitmap();
  bool maskShows = role == Role::Normal || (role == Role::ViewRoot && _pass->ownMask);
  std::shared_ptr<DisplayObject> mask = maskShows ? o.mask() : nullptr;
  if (blend == BlendMode::Normal && !cached && !mask)
    emitContent(o, rec, objectToTarget, objectTint, ctx);
  else
    buildGroup(o, rec, parentToTarget, objectToTarget, objectTint, ctx, blend, cached, mask.get());
  return rec;
}

// --- art -----------------------------------------------------------------------------------------

void DisplayListBuilder::emitArt(ObjectRecord* rec, uint8_t index, const ArtRef& ref, const Matrix& artToTarget,
                                 const ColorTransform& tint, const Context& ctx) {
  if (!finite(artToTarget) || artToTarget.determinant() == 0) return;
  DrawNode n;
  n.rec = rec;
  ArtPiece& a = n.piece.emplace<ArtPiece>();
  a.artIndex = index;
  a.ref = ref;
  if (ref.kind == ArtKind::Bitmap) a.ref.smoothing = ref.smoothing || _pass->smoothing;
  a.mode = ctx.coverage ? PaintMode::Coverage : PaintMode::Normal;
  n.alpha = ctx.coverage ? 1 : tint.alphaMultiplier;
  n.tint = ctx.coverage ? ColorTransform{} : withoutAlpha(tint);
  if (!(n.alpha > 0) && n.tint.alphaOffset <= 0) return;
  const Matrix& m = artToTarget;
  LeafCache& lc = rec->leaf[index][size_t(a.mode)];
  // Large art that only moves across the stage (a transition's cover, sweeping fast or easing
  // in slowly) sits on whole pixels while it moves and keeps one raster of all of it: it is not
  // rasterized again at each sub-pixel step (a large raster costs more than a frame has) nor as
  // it comes into view. Once it stands still it stays there until its exact raster, made
  // ahead, is ready (a few frames), unless it moves on first (a cover that closed opens again).
  bool sweeping = false, settling = false;
  if (ctx.tracked && ref.kind == ArtKind::Vector) {
    SweepMark& sw = lc.sweep;
    bool steady = sw.frame + 1 == _damage.frame() && sw.a == m.a && sw.b == m.b && sw.c == m.c && sw.d == m.d;
    double moved = steady ? std::max(std::abs(m.tx - sw.x), std::abs(m.ty - sw.y)) : 0;
    if (moved > 0) {
      Rectangle r = ObjectArt::bounds(lc.bounds, a.ref, Matrix(m.a, m.b, m.c, m.d, 0, 0));
      sweeping = r.width * r.height >= SWEEP_AREA;
    } else if ((sw.frame == 0 || sw.frame + 1 != _damage.frame()) && _pass->useCaches) {
      // Seen for the first time mostly past one edge of the stage and no other, it is about to
      // sweep in (a transition's cover): it enters on a whole pixel, and the raster it enters
      // with serves as it moves (should it stay, it is made exact as when it stops).
      Rectangle r = ObjectArt::bounds(lc.bounds, a.ref, m);
      const IntRect& c = ctx.cull;
      Rectangle shown = r.intersection(Rectangle{double(c.x), double(c.y), double(c.w), double(c.h)});
      // (an edge counts when more than a quarter of the art lies past it)
      int past = int(c.x - r.x > r.width / 4) + int(r.right() - c.right() > r.width / 4) +
                 int(c.y - r.y > r.height / 4) + int(r.bottom() - c.bottom() > r.height / 4);
      double area = r.width * r.height;
      // (a sliver of it, less than an eighth, is cheaper drawn exactly than its whole-pixel
      // raster's first tiles, which the next frame makes anyway)
      sweeping = past == 1 && area >= SWEEP_AREA && shown.width * shown.height * 2 <= area &&
                 shown.width * shown.height * 8 >= area;
    }
    settling = steady && moved == 0 && sw.snapped && _pass->useCaches && lc.markVersion == ref.version;
    sw = {_damage.frame(), m.a, m.b, m.c, m.d, m.tx, m.ty, sweeping};
  }
  DrawNode exact;
  if (settling) {
    exact = n;
    settling = place(exact, m, false, lc, ctx) && !_cache.readyLeaf(exact);
    lc.sweep.snapped = settling;
  }
  if (!place(n, m, sweeping || settling, lc, ctx)) return;
  if (settling) _list.settling.push_back({std::move(exact), a.key});
  n.sig = n.tree = RenderHash().word(a.key).point(a.rasterX, a.rasterY).real(n.alpha).rect(n.bounds).value;
  n.end = _list.size() + 1;
  // Drawings that only grew since the last look (a brush stroke) need only their new part
  // redrawn, and only that part is damaged.
  if (ref.kind == ArtKind::Vector && lc.markVersion != ref.version) {
    AppendMark now;
    Rectangle grown;
    bool grewOnly = lc.markVersion != 0 && ObjectArt::grewLocally(ref.graphics(), lc.mark, now, grown);
    lc.grewFrom = grewOnly ? lc.markVersion : 0;
    lc.grownPart = grown;
    lc.mark = now;
    lc.markVersion = ref.version;
  }
  // Bitmaps drawn into a little at a time (a brush's kept stroke pixels) say where they changed.
  if (ref.kind == ArtKind::Bitmap && lc.markVersion != ref.version) {
    Rectangle changed;
    bool known = lc.markVersion != 0 && ref.bitmap().changedSince(lc.markVersion, changed);
    lc.grewFrom = known ? lc.markVersion : 0;
    lc.grownPart = changed;
    lc.markVersion = ref.version;
  }
  // Only AGG draws a grown drawing with the old part's pixels exactly as before (cairo's
  // tessellation moves a level here and there), so only then is growth drawn and damaged alone.
  if (ref.kind == ArtKind::Vector && lc.grewFrom != 0 && _options.backend == RasterBackend::Agg) {
    a.grewFrom = lc.grewFrom;
    a.grown = IntRect::roundOut(a.artToRaster.transform(lc.grownPart)).inflated(1);
  }
  // A bitmap's pixel shows within its footprint, one pixel around it when it is filtered.
  if (ref.kind == ArtKind::Bitmap && lc.grewFrom != 0) {
    a.grewFrom = lc.grewFrom;
    a.grown = lc.grownPart.isEmpty() ? IntRect{}
                                     : IntRect::roundOut(a.artToRaster.transform(lc.grownPart.inflated(1))).inflated(1);
  }
  a.onStage = ctx.tracked;
  a.resampleable = ctx.resampleable;
  // Resampled while it turned, it is drawn from a raster of its own once it stands still:
  // that changes its pixels although nothing about it did.
  if (ctx.tracked && lc.approximate && a.linearKey == lc.lastKey) _damage.add(n.bounds);
  _list.nodes.push_back(std::move(n));
  if (ctx.tracked) _damage.trackArt(*rec, _list.nodes.back());
}

// Places art in its raster space: on whole pixels, or with a sub-pixel phase of
// 1/subpixelSteps; false when none of it shows.
bool DisplayListBuilder::place(DrawNode& n, const Matrix& m, bool wholePixel, LeafCache& lc, const Context& ctx) {
  ArtPiece& a = n.art();
  const ArtRef& ref = a.ref;
  // The raster space sits on whole pixels; the art keeps a sub-pixel phase of 1/steps.
  const double steps = wholePixel ? 1 : _options.subpixelSteps;
  double qx = std::round(std::clamp(m.tx, -1e8, 1e8) * steps) / steps;
  double qy = std::round(std::clamp(m.ty, -1e8, 1e8) * steps) / steps;
  a.rasterX = int(std::floor(qx));
  a.rasterY = int(std::floor(qy));
  a.artToRaster = Matrix(m.a, m.b, m.c, m.d, qx - a.rasterX, qy - a.rasterY);
  IntRect local = IntRect::roundOut(ObjectArt::bounds(lc.bounds, a.ref, a.artToRaster)).inflated(1);
  n.bounds = local.translated(a.rasterX, a.rasterY).intersected(ctx.cull);
  if (n.bounds.empty()) return false;
  a.need = n.bounds.translated(-a.rasterX, -a.rasterY);
  if (ref.kind == ArtKind::Bitmap && a.mode == PaintMode::Normal && n.tint.isIdentity() && a.artToRaster == Matrix{})
    a.direct = viewOf(a.ref.bitmap());
  int margin = wholePixel ? 2 * std::max(ctx.cull.w, ctx.cull.h) : CULL_MARGIN;  // what sweeps in soon
  a.coverLimit = ctx.cull.inflated(margin).translated(-a.rasterX, -a.rasterY);
  if (wholePixel) a.coverLimit = a.coverLimit.intersected(local);  // it moves, but does not grow
  a.cover = local.intersected(a.coverLimit);
  a.extent = local;
  RenderHash k;
  k.word(uint64_t(ref.kind)).pointer(ref.ptr).tint(n.tint).word(uint64_t(a.mode)).word(a.ref.smoothing);
  a.lookKey = RenderHash(k).word(ref.version).value;
  k.linear(a.artToRaster);
  a.linearKey = RenderHash(k).word(ref.version).value;
  k.real(a.artToRaster.tx).real(a.artToRaster.ty);
  a.baseKey = k.value;
  a.key = k.word(ref.version).value;
  return true;
}

// --- content -------------------------------------------------------------------------------------

// Own art and children, drawn in place.
void DisplayListBuilder::emitContent(const DisplayObject& o, ObjectRecord* rec, const Matrix& objectToTarget,
                                     const ColorTransform& tint, const Context& ctx) {
  ArtRef arts[2];
  uint8_t idx[2];
  int na = ObjectArt::of(o, arts, idx);
  for (int i = 0; i < na; ++i) emitArt(rec, idx[i], arts[i], objectToTarget, tint, ctx);
  const DisplayObjectContainer* c = o.asContainer();
  if (!c || ctx.noChildren) return;
  Context childCtx = ctx;
  childCtx.depth++;
  if (!ctx.tracked) {
    for (const auto& ch : c->children())
      if (ch->visible() && !ch->isMask()) buildObject(*ch, objectToTarget, tint, childCtx, Role::Normal);
    return;
  }
  std::vector<std::pair<const DisplayObject*, IntRect>> kids;
  std::vector<Kid> built;
  for (const auto& ch : c->children()) {
    if (!ch->visible() || ch->isMask()) continue;
    uint32_t before = _list.size();
    bool erasedBefore = _escapingErase;
    _escapingErase = false;
    ObjectRecord* kr = buildObject(*ch, objectToTarget, tint, childCtx, Role::Normal);
    bool erases = _escapingErase;
    _escapingErase = erasedBefore || erases;
    uint32_t after = _list.size();
    IntRect kb = _list.siblingsBounds(before, after);
    kids.emplace_back(ch.get(), kb);
    if (kr && after > before) built.push_back(noteStability(kr, before, after, kb, erases));
  }
  _damage.trackOrder(*rec, std::move(kids));
  flattenRuns(rec, built);
}

DisplayListBuilder::Kid DisplayListBuilder::noteStability(ObjectRecord* kr, uint32_t b, uint32_t e,
                                                          const IntRect& bounds, bool erases) {
  RenderHash h;
  int64_t area = 0;
  for (uint32_t i = b; i < e; i = _list[i].end) {
    h.word(_list[i].tree);
    area += _list[i].bounds.area();
  }
  uint64_t frame = _damage.frame();
  if (kr->stableFrame + 1 == frame && kr->stableHash == h.value)
    ++kr->stableFrames;
  else
    kr->stableFrames = 0;
  kr->stableHash = h.value;
  kr->stableFrame = frame;
  bool steady = _pass->useCaches && _options.flattenAfterFrames > 0 && !erases &&
                kr->stableFrames >= uint32_t(_options.flattenAfterFrames);
  return {b, e, h.value, area, bounds, steady};
}

// Runs of consecutive children that have not changed for a while are drawn from one raster:
// a damaged rectangle then costs one composite for the whole run instead of one per piece.
// Only where pieces overlap enough for that to pay.
void DisplayListBuilder::flattenRuns(ObjectRecord* rec, const std::vector<Kid>& kids) {
  struct Run {
    uint32_t begin, end;
    uint64_t key;
    IntRect bounds;
  };
  std::vector<Run> runs;
  size_t i = 0;
  while (i < kids.size()) {
    if (!kids[i].steady) {
      ++i;
      continue;
    }
    size_t j = i;
    RenderHash key;
    IntRect u;
    int64_t area = 0;
    uint32_t pieces = 0;
    while (j < kids.size() && kids[j].steady) {
      key.word(kids[j].hash);
      u = u.united(kids[j].bounds);
      area += kids[j].area;
      for (uint32_t n = kids[j].begin; n < kids[j].end; n = _list[n].end) ++pieces;
      ++j;
    }
    if (pieces >= MIN_FLAT_PIECES && area * 2 >= u.area() * 3)
      runs.push_back({kids[i].begin, kids[j - 1].end, key.rect(u).value, u});
    i = j;
  }
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {  // from the back: earlier indexes stay
    DrawNode g;
    g.rec = rec;
    GroupPiece& gp = g.piece.emplace<GroupPiece>();
    gp.flat = true;
    gp.content = it->bounds;
    gp.contentKey = it->key;
    g.bounds = it->bounds;
    g.sig = g.tree = it->key;
    _list.enclose(it->begin, it->end, std::move(g));
    _stats->flattenedRuns++;
  }
}

// --- groups --------------------------------------------------------------------------------------

// A clip mask: shapes only, every paint opaque; alpha, tints, blend modes and filters ignored.
void DisplayListBuilder::buildCoverage(const DisplayObject& o, const Matrix& objectToTarget, const Context& ctx,
                                       bool isRoot) {
  if (ctx.depth > MAX_DEPTH) return;
  if (!isRoot && (!o.visible() || o.isMask())) return;
  ObjectRecord* rec = record(o);
  ArtRef arts[2];
  uint8_t idx[2];
  int na = ObjectArt::of(o, arts, idx);
  for (int i = 0; i < na; ++i) emitArt(rec, idx[i], arts[i], objectToTarget, ColorTransform{}, ctx);
  if (const DisplayObjectContainer* c = o.asContainer()) {
    Context childCtx = ctx;
    childCtx.depth++;
    for (const auto& ch : c->children()) buildCoverage(*ch, ch->matrix().concat(objectToTarget), childCtx, false);
  }
}

void DisplayListBuilder::buildGroup(const DisplayObject& o, ObjectRecord* rec, const Matrix& parentToTarget,
                                    const Matrix& objectToTarget, const ColorTransform& tint, const Context& ctx,
                                    BlendMode blend, bool snapped, const DisplayObject* mask) {
  if (!finite(objectToTarget)) return;
  uint32_t gi = _list.size();
  {
    DrawNode node;
    node.rec = rec;
    GroupPiece& g = node.piece.emplace<GroupPiece>();
    g.blend = blend;
    g.snapped = snapped;
    _list.nodes.push_back(std::move(node));
  }
  auto abandon = [&] { _list.nodes.resize(gi); };

  // The mask, in the target's space.
  MaskMode maskMode = MaskMode::None;
  IntRect maskBounds;
  uint64_t maskTree = 0;
  uint32_t maskBegin = _list.size();
  if (mask) {
    maskMode = snapped && mask->cacheAsBitmap() ? MaskMode::Alpha : MaskMode::Clip;
    Context maskCtx = ctx;
    maskCtx.tracked = false;
    maskCtx.resampleable = false;
    maskCtx.coverage = maskMode == MaskMode::Clip;
    maskCtx.isolated = true;
    maskCtx.noChildren = false;
    maskCtx.opacityOnly = true;
    maskCtx.depth++;
    Matrix maskParentToTarget =
        mask->parent() ? mask->parent()->concatenatedMatrix().concat(ctx.stageToTarget) : ctx.stageToTarget;
    if (maskCtx.coverage)
      buildCoverage(*mask, mask->matrix().concat(maskParentToTarget), maskCtx, true);
    else
      buildObject(*mask, maskParentToTarget, ColorTransform{}, maskCtx, Role::MaskRoot);
    uint32_t maskEnd = _list.size();
    maskBounds = _list.siblingsBounds(maskBegin, maskEnd);
    if (maskBounds.empty()) return abandon();  // nothing of the object shows
    maskTree = _list.siblingsTree(maskBegin, maskEnd);
  }
  uint32_t maskEnd = _list.size();

  // The content, in group space: the target's space, or for a snapped group a space whose
  // origin is the object's, so that its raster serves wherever the object moves.
  Context contentCtx = ctx;
  contentCtx.isolated = true;
  contentCtx.depth++;
  Matrix contentToGroup = objectToTarget;
  int groupX = 0, groupY = 0, padX = 0, padY = 0;
  double filterScaleX = std::hypot(parentToTarget.a, parentToTarget.b);
  double filterScaleY = std::hypot(parentToTarget.c, parentToTarget.d);
  if (snapped) {
    groupX = clampInt(std::round(objectToTarget.tx));
    groupY = clampInt(std::round(objectToTarget.ty));
    contentToGroup = Matrix(objectToTarget.a, objectToTarget.b, objectToTarget.c, objectToTarget.d, 0, 0);
    contentCtx.stageToTarget = ctx.stageToTarget.concat(Matrix::translation(-objectToTarget.tx, -objectToTarget.ty));
    FilterEffects::padding(o.filters(), filterScaleX, filterScaleY, padX, padY);
    contentCtx.cull = ctx.cull.translated(-groupX, -groupY).inflated(std::max(padX, padY) + CULL_MARGIN);
    // Art resampled in the group's raster is redrawn exactly once it stands still: the group
    // keeps note of it (below), so only a group that lies on the stage, where its damage is
    // tracked, lets its art be resampled.
    contentCtx.resampleable = ctx.tracked;
    contentCtx.tracked = false;
  }
  uint32_t contentBegin = _list.size();
  emitContent(o, rec, contentToGroup, ColorTransform{}, contentCtx);
  uint32_t contentEnd = _list.size();
  IntRect contentBounds = _list.siblingsBounds(contentBegin, contentEnd);
  if (contentBounds.empty()) return abandon();

  DrawNode& node = _list[gi];
  GroupPiece& g = node.group();
  g.maskBegin = maskBegin;
  g.maskEnd = maskEnd;
  g.maskMode = maskMode;
  node.end = contentEnd;
  g.filterScaleX = filterScaleX;
  g.filterScaleY = filterScaleY;
  g.filters = o.filters().empty() ? nullptr : &o.filters();
  g.opacityOnly = ctx.opacityOnly;
  node.alpha = tint.alphaMultiplier;
  node.tint = blend == BlendMode::Erase ? ColorTransform{} : withoutAlpha(tint);
  uint64_t children = _list.siblingsTree(contentBegin, contentEnd);
  if (snapped) {
    g.groupX = groupX;
    g.groupY = groupY;
    g.padX = padX;
    g.padY = padY;
    g.content =
        IntRect{contentBounds.x - padX, contentBounds.y - padY, contentBounds.w + 2 * padX, contentBounds.h + 2 * padY}
            .intersected(contentCtx.cull);
    node.bounds = g.content.translated(groupX, groupY);
    g.coverLimit = contentCtx.cull;
    RenderHash ck;
    ck.linear(contentToGroup).real(filterScaleX).real(filterScaleY).word(ctx.opacityOnly);
    g.sourceKey = ck.value;
    if (g.filters) ck.filters(*g.filters);
    g.ownKey = ck.value;
    g.contentKey = ck.rect(g.content).word(children).value;
  } else {
    node.bounds = contentBounds;
  }
  if (maskMode != MaskMode::None) node.bounds = node.bounds.intersected(maskBounds);
  node.bounds = node.bounds.intersected(ctx.cull);
  if (node.bounds.empty() || (snapped && g.content.empty())) return abandon();
  RenderHash own;
  own.word(uint64_t(blend)).word(snapped).word(uint64_t(maskMode)).real(node.alpha).tint(node.tint);
  if (snapped) own.point(groupX, groupY);
  g.own = own.value;
  RenderHash sig;
  sig.word(g.own).word(maskTree).rect(node.bounds);
  if (snapped) sig.word(g.contentKey);
  node.sig = sig.value;
  node.tree = RenderHash().word(node.sig).word(children).value;
  if (snapped) _cache.findPartial(_list, gi, *_pass);
  // A group drawn with resampled art is drawn again (exactly, if its art stands still now),
  // where that art was when only it is drawn again.
  if (snapped && ctx.tracked && rec->groups[size_t(_pass->view)].approximate)
    _damage.add(g.partial ? g.dirty.translated(groupX, groupY).intersected(node.bounds) : node.bounds);
  if (blend == BlendMode::Erase && !ctx.isolated) _escapingErase = true;
  if (ctx.tracked) _damage.trackGroup(_list, gi, maskTree);
}

}  // namespace rt
