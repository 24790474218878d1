#include "runtime/render/Renderer.h"
#include "runtime/graphics/PathDots.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "runtime/display/Bitmap.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/display/StaticText.h"
#include "runtime/display/Timeline.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/TextBlock.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/FilterEffects.h"
#include "runtime/render/WorkerPool.h"

namespace rt {

namespace {

constexpr int kCullMargin = 64;  // rasters reach this far past the visible area
constexpr int kMaxDepth = 200;   // deeper trees (or mask cycles) are cut off
// Rasters kept per piece of art (sub-pixel positions, scales): many for small pieces, so that
// something moving at any speed soon finds all its positions made; few for big ones.
constexpr size_t kLeafEntriesSmall = 16, kLeafEntriesBig = 4;
constexpr int64_t kSmallRaster = 256 * 256;
constexpr int kGrowRoom = 48;            // extra pixels around art that changes
constexpr uint32_t kVolatileFrames = 3;  // art changing this many frames in a row is drawn directly
constexpr uint32_t kMinFlatPieces = 4;   // fewer pieces are composited as they are
constexpr size_t kFlatsPerContainer = 4;
constexpr int64_t kBandMinPixels = 1 << 16;
constexpr uint64_t kSweepEvery = 120;  // passes between sweeps of the records of dead objects
constexpr int kViewStage = 0, kViewDraw = 1, kViewProbe = 2;

// ----------------------------------------------------------------------------------------------
// Hashing of everything that decides a piece's pixels.

inline uint64_t mix64(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

struct Hash {
  uint64_t h = 0x243F6A8885A308D3ULL;
  Hash& u(uint64_t v) {
    h = mix64(h ^ (v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2)));
    return *this;
  }
  Hash& d(double v) {
    if (v == 0) v = 0;  // -0 and 0 draw alike
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return u(b);
  }
  Hash& p(const void* ptr) { return u(reinterpret_cast<uintptr_t>(ptr)); }
  Hash& r(const IntRect& rc) {
    return u(uint64_t(uint32_t(rc.x)) << 32 | uint32_t(rc.y)).u(uint64_t(uint32_t(rc.w)) << 32 | uint32_t(rc.h));
  }
  Hash& lin(const Matrix& m) { return d(m.a).d(m.b).d(m.c).d(m.d); }
  Hash& ct(const ColorTransform& c) {
    return d(c.redMultiplier)
        .d(c.greenMultiplier)
        .d(c.blueMultiplier)
        .d(c.alphaMultiplier)
        .d(c.redOffset)
        .d(c.greenOffset)
        .d(c.blueOffset)
        .d(c.alphaOffset);
  }
  Hash& filters(const FilterList& fl) {
    u(fl.size());
    for (const Filter& f : fl) {
      if (auto* b = std::get_if<BlurFilter>(&f))
        u(1).d(b->blurX).d(b->blurY).u(uint64_t(b->quality));
      else if (auto* g = std::get_if<GlowFilter>(&f))
        u(2).u(g->color)
            .d(g->alpha)
            .d(g->blurX)
            .d(g->blurY)
            .d(g->strength)
            .u(uint64_t(g->quality))
            .u(g->inner)
            .u(g->knockout);
    }
    return *this;
  }
};

// ----------------------------------------------------------------------------------------------
// What is drawn, and what is kept between frames.

enum class ArtKind : uint8_t { Vector, Bitmap, Text };

struct ArtRef {
  ArtKind kind = ArtKind::Vector;
  const void* ptr = nullptr;
  uint64_t version = 0;
  bool smoothing = false;
  const Graphics& graphics() const { return *static_cast<const Graphics*>(ptr); }
  const BitmapData& bitmap() const { return *static_cast<const BitmapData*>(ptr); }
  const TextBlock& text() const { return *static_cast<const TextBlock*>(ptr); }
};

// The state of one drawn piece in the last frame, for damage.
struct Slot {
  uint64_t frame = 0, sig = 0;
  IntRect bounds;
  uint64_t base = 0, version = 0;      // art pieces: where and how (without the version), and the version
  uint64_t content = 0, maskTree = 0;  // groups: content key and mask
  uint64_t maskOwn = 0;                // groups: how the mask (one cached group) composited
};

struct LeafEntry {
  uint64_t key = 0;
  uint64_t baseKey = 0;  // the key without the art's version
  uint64_t linKey = 0;   // the key without the sub-pixel position
  uint64_t version = 0;  // the art version drawn
  IntRect rect;          // in the piece's raster space
  Raster raster;
  uint64_t used = 0;
  bool ready = false;
};

struct BoundsMemo {
  const void* ptr = nullptr;
  uint64_t version = 0;
  double a = 0, b = 0, c = 0, d = 0;
  Rectangle r;
  bool valid = false;
};

// Where a drawing stood when last seen, to tell whether it has only grown at its end since.
struct AppendMark {
  size_t items = 0, ops = 0, pts = 0;  // item count; commands and points of the last item
  uint64_t hash = 0;                   // of everything up to there
};

struct LeafCache {
  std::vector<std::unique_ptr<LeafEntry>> entries;
  BoundsMemo bounds;
  AppendMark mark;
  uint64_t markVersion = 0;  // the art version the mark describes
  uint64_t grewFrom = 0;     // that version only added to this earlier one (0: unknown)
  Rectangle grownPart;       // and the local box of what it added
  uint64_t lastKey = 0, seenPass = 0;
  uint32_t misses = 0;  // frames in a row whose drawing, scale or turn differs from the last
};

// What a cached group's direct child was when the group was last drawn.
struct ChildState {
  const void* rec = nullptr;
  uint8_t artIndex = 0;
  bool group = false;
  uint64_t key = 0;      // art: its key; group: its tree
  uint64_t baseKey = 0;  // art: without the version
  uint64_t version = 0;  // art: the version drawn
  uint64_t own = 0;      // group: how it composites (and its mask)
};

struct GroupCache {
  uint64_t key = 0;
  uint64_t ownKey = 0;  // the key without the children
  IntRect rect;
  Raster raster;
  Raster source;  // with filters: the pixels before filtering, for partial updates
  std::vector<ChildState> children;
  uint64_t used = 0;
  uint64_t renderedPass = 0;
  bool ready = false;
};

// The drawn children of a container in the last frame, for changes of their order.
struct ChildOrder {
  uint64_t frame = 0;
  std::vector<std::pair<const DisplayObject*, IntRect>> kids;
};

struct ObjRec {
  std::weak_ptr<const void> life;
  uint64_t visitFrame = 0;
  Slot art[2], group;
  ChildOrder order;
  LeafCache leaf[2][2];  // [art index][paint mode]
  GroupCache groups[3];  // [view]
  // Flattened runs of this container's unchanging children (stage frames only).
  std::vector<std::unique_ptr<GroupCache>> flats;
  // How many frames in a row this object's pieces stayed the same.
  uint64_t stableHash = 0, stableFrame = 0;
  uint32_t stableFrames = 0;
  uint64_t used = 0;
};

enum class NodeType : uint8_t { Art, Group };
enum class MaskMode : uint8_t { None, Clip, Alpha };
enum class Role : uint8_t { Normal, ViewRoot, MaskRoot };

// One drawable piece of a frame, in pre-order: a group's mask nodes follow it, then its content.
struct Node {
  NodeType type = NodeType::Art;
  uint8_t artIndex = 0;
  PaintMode mode = PaintMode::Normal;
  BlendMode blend = BlendMode::Normal;
  MaskMode maskMode = MaskMode::None;
  bool snapped = false;
  bool flat = false;         // a run of unchanging siblings drawn from one raster, in place
  bool opacityOnly = false;  // part of a mask: filters may skip colours
  ObjRec* rec = nullptr;
  uint32_t end = 0, maskBegin = 0, maskEnd = 0;
  IntRect bounds;  // pixels it may change, in its target's space
  uint64_t sig = 0, tree = 0;
  double alpha = 1;
  ColorTransform tint;  // art: baked into the raster; group: applied when compositing
  // art
  ArtRef art;
  Matrix m;            // art to raster space (linear part and sub-pixel phase)
  int ox = 0, oy = 0;  // raster space origin in the target's space
  uint64_t key = 0, baseKey = 0, linKey = 0;
  uint64_t grewFrom = 0;  // the art only grew since this version, within `grown` (raster space)
  IntRect grown;
  IntRect need, cover;  // raster space: pixels needed now, pixels worth rasterizing
  IntRect coverLimit;   // raster (or group) space: pixels that could ever be needed here
  LeafEntry* entry = nullptr;
  RasterView direct;  // an untransformed, untinted bitmap: composited from its own pixels
  // group
  const FilterList* filters = nullptr;
  int gx = 0, gy = 0;  // group space origin in the target's space (snapped groups)
  IntRect content;     // snapped groups: raster rectangle in group space (coverLimit: the most
                       // of group space that can matter)
  double fsx = 1, fsy = 1;
  uint64_t contentKey = 0;
  GroupCache* gc = nullptr;
  uint64_t own = 0;        // how the group composites: blend, alpha, tint, place
  uint64_t ownKey = 0;     // snapped: the content key without the children
  int padX = 0, padY = 0;  // filter reach
  bool partial = false;    // snapped: only `dirty` changed since the cache was drawn
  IntRect contentDirty;    // group space: changed pixels before filters
  IntRect dirty;           // group space: changed pixels after filters
};

struct Ctx {
  Matrix W;                  // view space (stage, or the drawn source) to target space
  IntRect cull;              // target space: nothing outside matters
  bool root = false;         // pieces are damage-tracked
  bool coverage = false;     // building a clip mask: shapes only
  bool isolated = false;     // inside a group (erase stays in it)
  bool noChildren = false;   // the view root's own art only
  bool opacityOnly = false;  // inside an opacity mask: colours never show
  int depth = 0;
};

ColorTransform ownTint(const DisplayObject& o) {
  ColorTransform t = o.colorTransform();
  t.alphaMultiplier *= o.alpha();
  return t;
}

ColorTransform withoutAlpha(ColorTransform t) {
  t.alphaMultiplier = 1;
  return t;
}

// Subpaths that never leave their start point still show their caps (a click of the brush
// leaves a dot), but Graphics::bounds gives them no extent: adds the cap boxes.
Rectangle withDegenerateCaps(const Graphics& g, const Matrix& lin, Rectangle r) {
  for (const PathItem& it : g.items()) {
    if (it.line.paint.kind == Paint::Kind::None || it.line.caps == CapStyle::Butt) continue;
    double h = std::max(it.line.thickness, 0.0) / 2 * (it.line.caps == CapStyle::Square ? std::sqrt(2.0) : 1.0);
    forEachDot(it, [&](Point start) {
      r = r.united(lin.transform(Rectangle{start.x - h, start.y - h, 2 * h, 2 * h}));
    });
  }
  return r;
}

void hashPaint(Hash& h, const Paint& p) { h.u(uint64_t(p.kind)).u(p.color.rgb).d(p.color.alpha).p(p.gradient.get()); }

// Compares a drawing with the mark of an earlier version. When everything up to the mark is
// unchanged and what follows changes only pixels near itself, returns true with the local box
// of those pixels. Either way `now` becomes the mark of the drawing as it is.
//
// A stroke grows locally (its pixels are the union of its segments' pens); extending an open
// fill moves its closing edge, which is not local.
bool grewLocally(const Graphics& g, const AppendMark& old, AppendMark& now, Rectangle& grown) {
  const auto& items = g.items();
  Hash h;
  bool prefixOk = old.items > 0 && items.size() >= old.items;
  bool local = prefixOk;
  Rectangle box;
  for (size_t i = 0; i < items.size(); ++i) {
    const PathItem& it = items[i];
    h.u(uint64_t(it.fillRule))
        .d(it.opacity)
        .d(it.line.thickness)
        .u(uint64_t(it.line.caps))
        .u(uint64_t(it.line.joints))
        .d(it.line.miterLimit);
    hashPaint(h, it.fill);
    hashPaint(h, it.line.paint);
    bool stroked = it.line.paint.kind != Paint::Kind::None;
    double reach = !stroked ? 0
                            : std::max(it.line.thickness, 1.0) / 2 *
                                  (it.line.joints == JointStyle::Miter ? std::max(it.line.miterLimit, 1.5) : 1.5);
    bool inOld = i + 1 < old.items, lastOld = i + 1 == old.items;
    size_t k = 0;
    Point pen, start;
    auto addPoint = [&](Point p) { box = box.united(Rectangle{p.x - reach, p.y - reach, 2 * reach, 2 * reach}); };
    for (size_t j = 0; j < it.ops.size(); ++j) {
      if (lastOld && j == old.ops) {  // the end of what the mark covers
        if (h.h != old.hash || k != old.pts) prefixOk = local = false;
        if (it.fill.kind != Paint::Kind::None) local = false;
        addPoint(pen);  // the join where the new part starts
      }
      PathOp op = it.ops[j];
      h.u(uint64_t(op));
      int n = op == PathOp::MoveTo || op == PathOp::LineTo ? 1
              : op == PathOp::QuadTo                       ? 2
              : op == PathOp::CubicTo                      ? 3
                                                           : 0;
      bool added = !inOld && !(lastOld && j < old.ops);
      for (int q = 0; q < n; ++q) {
        Point p = it.pts[k++];
        h.d(p.x).d(p.y);
        if (added) addPoint(p);
      }
      if (n) pen = it.pts[k - 1];
      if (op == PathOp::MoveTo) start = pen;
      if (op == PathOp::Close) {
        if (added) addPoint(start);  // the closing segment runs back to the subpath's start
        pen = start;
      }
    }
    if (lastOld && it.ops.size() == old.ops) {
      if (h.h != old.hash || k != old.pts) prefixOk = local = false;
    }
    if (lastOld && it.ops.size() < old.ops) prefixOk = local = false;
  }
  now.items = items.size();
  now.ops = items.empty() ? 0 : items.back().ops.size();
  now.pts = items.empty() ? 0 : items.back().pts.size();
  now.hash = h.h;
  grown = box;
  return prefixOk && local;
}

// Room for something that grows: half its size on every side, at least kGrowRoom, so that a
// steadily growing drawing gets a new raster only every so often.
IntRect withRoom(const IntRect& r) { return r.inflated(std::max(kGrowRoom, std::max(r.w, r.h) / 2)); }

bool finite(const Matrix& m) { return std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty); }

int clampInt(double v) { return int(std::clamp(v, -1e8, 1e8)); }

// The art an object draws itself, bottom first; returns how many (at most two).
int artsOf(const DisplayObject& o, ArtRef out[2], uint8_t index[2]) {
  int n = 0;
  if (auto* s = dynamic_cast<const Shape*>(&o)) {
    const Graphics& g = s->art();
    if (!g.isEmpty()) {
      out[n] = {ArtKind::Vector, &g, g.version(), false};
      index[n++] = 0;
    }
    return n;
  }
  if (o.asContainer()) {
    if (auto* mc = dynamic_cast<const MovieClip*>(&o)) {
      const ClipDefinition* def = mc->definition();
      if (def && def->art && !def->art->isEmpty()) {
        out[n] = {ArtKind::Vector, def->art.get(), def->art->version(), false};
        index[n++] = 0;
      }
    }
    if (auto* sp = dynamic_cast<const Sprite*>(&o)) {
      const Graphics& g = sp->graphics();
      if (!g.isEmpty()) {
        out[n] = {ArtKind::Vector, &g, g.version(), false};
        index[n++] = 1;
      }
    }
    return n;
  }
  if (auto* b = dynamic_cast<const Bitmap*>(&o)) {
    const BitmapData* bd = b->bitmapData().get();
    if (bd && !bd->disposed()) {
      out[n] = {ArtKind::Bitmap, bd, bd->version(), b->smoothing()};
      index[n++] = 0;
    }
    return n;
  }
  if (auto* t = dynamic_cast<const StaticText*>(&o)) {
    const TextBlock& tb = t->block();
    if (!tb.text().empty()) {
      out[n] = {ArtKind::Text, &tb, tb.version(), false};
      index[n++] = 0;
    }
  }
  return n;
}

RasterView viewOf(const BitmapData& b) {
  cairo_surface_t* s = b.surface();
  if (!s) return {};
  return RasterView{cairo_image_surface_get_data(s),
                    cairo_image_surface_get_stride(s),
                    b.width(),
                    b.height(),
                    0,
                    0,
                    PixelFormat::ARGB32};
}

// Paints the background behind what is there.
void fillBehind(const RasterView& v, const IntRect& r, uint32_t premul) {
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

}  // namespace

// ================================================================================================

struct Renderer::Impl {
  RenderOptions opt;
  std::unique_ptr<WorkerPool> pool;
  std::unordered_map<const DisplayObject*, ObjRec> recs;
  std::vector<Node> nodes;
  std::vector<ObjRec*> visitedPrev, visitedCur;
  uint64_t frame = 0;  // stage frames
  uint64_t pass = 0;   // frames, draws and probes
  uint64_t lastSweep = 0;
  DamageRegion region;
  std::vector<IntRect> damageRects;
  std::unique_ptr<BitmapData> fb;
  bool fullRepaint = true;
  size_t cacheBytes = 0;
  RenderStats stats;

  // per pass
  bool useCaches = true;
  int view = kViewStage;
  bool drawSmoothing = false;
  bool viewMask = true;  // the drawn source's own mask applies
  bool escapingErase = false;
  struct Job {
    Node* node;
    LeafEntry* entry;
    IntRect only;  // with partial: redraw just these pixels of the kept raster
    bool partial;
  };
  std::vector<Job> jobs;

  explicit Impl(RenderOptions o) : opt(o) {
    if (opt.subpixelSteps < 1) opt.subpixelSteps = 1;
    int t = opt.threads;
    if (t < 0) t = std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 3);
    opt.threads = t;
    pool = std::make_unique<WorkerPool>(t);
  }

  // --- records -------------------------------------------------------------------------------

  static bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
  }

  void forget(ObjRec& r) {
    for (auto& byIndex : r.leaf)
      for (auto& lc : byIndex)
        for (auto& e : lc.entries) cacheBytes -= e->raster.bytes();
    for (auto& g : r.groups) cacheBytes -= g.raster.bytes() + g.source.bytes();
    for (auto& f : r.flats) cacheBytes -= f->raster.bytes();
  }

  ObjRec* record(const DisplayObject& o) {
    auto [it, inserted] = recs.try_emplace(&o);
    ObjRec& r = it->second;
    std::weak_ptr<const void> tok = o.lifeToken();
    if (!inserted && !sameOwner(r.life, tok)) {
      // Another object now lives at this address: what the old one showed must go.
      for (Slot* s : {&r.art[0], &r.art[1], &r.group})
        if (s->frame + 1 == frame) region.add(s->bounds);
      forget(r);
      uint64_t visit = r.visitFrame;
      r = ObjRec{};
      r.visitFrame = visit;  // it may sit in the visited list; its slots are empty now
      inserted = true;
    }
    if (inserted) r.life = std::move(tok);
    r.used = pass;
    return &r;
  }

  // Compares a piece with the last frame and adds the damage.
  void track(ObjRec* rec, Slot& s, uint64_t sig, const IntRect& b) {
    if (s.frame + 1 == frame) {
      if (s.sig != sig || s.bounds != b) {
        region.add(s.bounds);
        region.add(b);
      }
    } else if (s.frame != frame) {
      region.add(b);
    } else {
      region.add(b);  // seen twice in one frame (should not happen): be safe
    }
    s.frame = frame;
    s.sig = sig;
    s.bounds = b;
    if (rec->visitFrame != frame) {
      rec->visitFrame = frame;
      visitedCur.push_back(rec);
    }
  }

  // --- building ------------------------------------------------------------------------------

  Rectangle artBounds(ObjRec* rec, const Node& n) {
    BoundsMemo& bm = rec->leaf[n.artIndex][size_t(n.mode)].bounds;
    const Matrix& m = n.m;
    if (!(bm.valid && bm.ptr == n.art.ptr && bm.version == n.art.version && bm.a == m.a && bm.b == m.b && bm.c == m.c &&
          bm.d == m.d)) {
      Matrix lin(m.a, m.b, m.c, m.d, 0, 0);
      Rectangle r;
      switch (n.art.kind) {
        case ArtKind::Vector: {
          const Graphics& g = n.art.graphics();
          r = lin.isAxisAligned() ? lin.transform(g.bounds(true)) : g.bounds(true, lin);
          r = withDegenerateCaps(g, lin, r);
          break;
        }
        case ArtKind::Bitmap:
          r = lin.transform(Rectangle{0, 0, double(n.art.bitmap().width()), double(n.art.bitmap().height())});
          break;
        case ArtKind::Text: {
          const TextBlock& t = n.art.text();
          // Glyphs may reach past the line boxes (italics, accents).
          r = lin.transform(t.bounds().inflated(t.size() * 0.35 + 1));
          break;
        }
      }
      bm = {n.art.ptr, n.art.version, m.a, m.b, m.c, m.d, r, true};
    }
    Rectangle r = bm.r;
    r.x += m.tx;
    r.y += m.ty;
    return r;
  }

  void emitArt(const DisplayObject& o, ObjRec* rec, uint8_t index, const ArtRef& art, const Matrix& M,
               const ColorTransform& C, const Ctx& ctx) {
    if (!finite(M) || M.determinant() == 0) return;
    Node n;
    n.type = NodeType::Art;
    n.artIndex = index;
    n.rec = rec;
    n.art = art;
    if (art.kind == ArtKind::Bitmap) n.art.smoothing = art.smoothing || drawSmoothing;
    n.mode = ctx.coverage ? PaintMode::Coverage : PaintMode::Normal;
    n.alpha = ctx.coverage ? 1 : C.alphaMultiplier;
    n.tint = ctx.coverage ? ColorTransform{} : withoutAlpha(C);
    if (!(n.alpha > 0) && n.tint.alphaOffset <= 0) return;
    const double S = opt.subpixelSteps;
    double qx = std::round(std::clamp(M.tx, -1e8, 1e8) * S) / S, qy = std::round(std::clamp(M.ty, -1e8, 1e8) * S) / S;
    n.ox = int(std::floor(qx));
    n.oy = int(std::floor(qy));
    n.m = Matrix(M.a, M.b, M.c, M.d, qx - n.ox, qy - n.oy);
    IntRect local = IntRect::roundOut(artBounds(rec, n)).inflated(1);
    n.bounds = local.translated(n.ox, n.oy).intersected(ctx.cull);
    if (n.bounds.empty()) return;
    n.need = n.bounds.translated(-n.ox, -n.oy);
    if (art.kind == ArtKind::Bitmap && n.mode == PaintMode::Normal && n.tint.isIdentity() && n.m == Matrix{})
      n.direct = viewOf(n.art.bitmap());
    n.coverLimit = ctx.cull.inflated(kCullMargin).translated(-n.ox, -n.oy);
    n.cover = local.intersected(n.coverLimit);
    Hash k;
    k.u(uint64_t(art.kind)).p(art.ptr).lin(n.m).ct(n.tint).u(uint64_t(n.mode)).u(n.art.smoothing);
    n.linKey = Hash(k).u(art.version).h;
    k.d(n.m.tx).d(n.m.ty);
    n.baseKey = k.h;
    n.key = k.u(art.version).h;
    Hash s;
    s.u(n.key).u(uint64_t(uint32_t(n.ox)) << 32 | uint32_t(n.oy)).d(n.alpha).r(n.bounds);
    n.sig = n.tree = s.h;
    n.end = uint32_t(nodes.size() + 1);
    // Drawings that only grew since the last look (a brush stroke) need only their new part
    // redrawn, and only that part is damaged.
    LeafCache& lc = rec->leaf[index][size_t(n.mode)];
    if (art.kind == ArtKind::Vector && lc.markVersion != art.version) {
      AppendMark now;
      Rectangle grown;
      bool grewOnly = lc.markVersion != 0 && grewLocally(art.graphics(), lc.mark, now, grown);
      lc.grewFrom = grewOnly ? lc.markVersion : 0;
      lc.grownPart = grown;
      lc.mark = now;
      lc.markVersion = art.version;
    }
    // Only AGG draws a grown drawing with the old part's pixels exactly as before (cairo's
    // tessellation moves a level here and there), so only then is growth drawn and damaged alone.
    if (art.kind == ArtKind::Vector && lc.grewFrom != 0 && opt.backend == RasterBackend::Agg) {
      n.grewFrom = lc.grewFrom;
      Matrix lm = n.m;
      n.grown = IntRect::roundOut(lm.transform(lc.grownPart)).inflated(1);
    }
    nodes.push_back(n);
    if (ctx.root) {
      Slot& sl = rec->art[index];
      Hash place;
      place.u(n.baseKey).u(uint64_t(uint32_t(n.ox)) << 32 | uint32_t(n.oy)).d(n.alpha);
      bool onlyGrew = n.grewFrom != 0 && sl.frame + 1 == frame && sl.base == place.h && sl.version == n.grewFrom;
      if (onlyGrew) {
        region.add(n.grown.translated(n.ox, n.oy).intersected(n.bounds));
        sl.frame = frame;
        sl.sig = n.sig;
        sl.bounds = n.bounds;
        if (rec->visitFrame != frame) {
          rec->visitFrame = frame;
          visitedCur.push_back(rec);
        }
      } else {
        track(rec, sl, n.sig, n.bounds);
      }
      sl.base = place.h;
      sl.version = art.version;
    }
    (void)o;
  }

  IntRect siblingsBounds(uint32_t b, uint32_t e) const {
    IntRect u;
    for (uint32_t i = b; i < e; i = nodes[i].end) u = u.united(nodes[i].bounds);
    return u;
  }

  // Own art and children, drawn in place.
  void emitContent(const DisplayObject& o, ObjRec* rec, const Matrix& M, const ColorTransform& C, const Ctx& ctx) {
    ArtRef arts[2];
    uint8_t idx[2];
    int na = artsOf(o, arts, idx);
    for (int i = 0; i < na; ++i) emitArt(o, rec, idx[i], arts[i], M, C, ctx);
    const DisplayObjectContainer* c = o.asContainer();
    if (!c || ctx.noChildren) return;
    Ctx cc = ctx;
    cc.depth++;
    if (!ctx.root) {
      for (const auto& ch : c->children())
        if (ch->visible() && !ch->isMask()) buildObject(*ch, M, C, cc, Role::Normal);
      return;
    }
    std::vector<std::pair<const DisplayObject*, IntRect>> kids;
    std::vector<Kid> built;
    for (const auto& ch : c->children()) {
      if (!ch->visible() || ch->isMask()) continue;
      uint32_t before = uint32_t(nodes.size());
      bool erasedBefore = escapingErase;
      escapingErase = false;
      ObjRec* kr = buildObject(*ch, M, C, cc, Role::Normal);
      bool erases = escapingErase;
      escapingErase = erasedBefore || erases;
      uint32_t after = uint32_t(nodes.size());
      IntRect kb = siblingsBounds(before, after);
      kids.emplace_back(ch.get(), kb);
      if (kr && after > before) built.push_back(noteStability(kr, before, after, kb, erases));
    }
    trackOrder(rec, std::move(kids));
    flattenRuns(rec, built);
  }

  // One drawn child of a container, for flattening runs of unchanging ones.
  struct Kid {
    uint32_t begin, end;
    uint64_t hash;
    int64_t area;  // sum of its pieces' areas
    IntRect bounds;
    bool steady;
  };

  Kid noteStability(ObjRec* kr, uint32_t b, uint32_t e, const IntRect& bounds, bool erases) {
    Hash h;
    int64_t area = 0;
    for (uint32_t i = b; i < e; i = nodes[i].end) {
      h.u(nodes[i].tree);
      area += nodes[i].bounds.area();
    }
    if (kr->stableFrame + 1 == frame && kr->stableHash == h.h)
      ++kr->stableFrames;
    else
      kr->stableFrames = 0;
    kr->stableHash = h.h;
    kr->stableFrame = frame;
    bool steady =
        useCaches && opt.flattenAfterFrames > 0 && !erases && kr->stableFrames >= uint32_t(opt.flattenAfterFrames);
    return {b, e, h.h, area, bounds, steady};
  }

  // Runs of consecutive children that have not changed for a while are drawn from one raster:
  // a damaged rectangle then costs one composite for the whole run instead of one per piece.
  // Only where pieces overlap enough for that to pay.
  void flattenRuns(ObjRec* rec, const std::vector<Kid>& kids) {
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
      Hash key;
      IntRect u;
      int64_t area = 0;
      uint32_t pieces = 0;
      while (j < kids.size() && kids[j].steady) {
        key.u(kids[j].hash);
        u = u.united(kids[j].bounds);
        area += kids[j].area;
        for (uint32_t n = kids[j].begin; n < kids[j].end; n = nodes[n].end) ++pieces;
        ++j;
      }
      if (pieces >= kMinFlatPieces && area * 2 >= u.area() * 3)
        runs.push_back({kids[i].begin, kids[j - 1].end, key.r(u).h, u});
      i = j;
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
      uint32_t p = it->begin;
      for (size_t k = p; k < nodes.size(); ++k) {
        nodes[k].end += 1;
        if (nodes[k].type == NodeType::Group) {
          nodes[k].maskBegin += 1;
          nodes[k].maskEnd += 1;
        }
      }
      Node g;
      g.type = NodeType::Group;
      g.flat = true;
      g.rec = rec;
      g.maskBegin = g.maskEnd = p + 1;
      g.end = it->end + 1;
      g.bounds = g.content = it->bounds;
      g.contentKey = it->key;
      g.sig = g.tree = it->key;
      nodes.insert(nodes.begin() + p, g);
      stats.flattenedRuns++;
    }
  }

  // Children that changed places change pixels even when each looks the same: damages the
  // span of the common children whose order differs from the last frame.
  void trackOrder(ObjRec* rec, std::vector<std::pair<const DisplayObject*, IntRect>> kids) {
    ChildOrder& o = rec->order;
    if (o.frame + 1 == frame && (o.kids.size() != kids.size() ||
                                 !std::equal(o.kids.begin(), o.kids.end(), kids.begin(),
                                             [](const auto& a, const auto& b) { return a.first == b.first; }))) {
      std::unordered_map<const DisplayObject*, int> inCur;
      for (size_t i = 0; i < kids.size(); ++i) inCur[kids[i].first] = int(i);
      std::vector<const std::pair<const DisplayObject*, IntRect>*> a, b;
      for (const auto& k : o.kids)
        if (inCur.count(k.first)) a.push_back(&k);
      std::unordered_map<const DisplayObject*, int> inPrev;
      for (const auto& k : o.kids) inPrev[k.first] = 1;
      for (const auto& k : kids)
        if (inPrev.count(k.first)) b.push_back(&k);
      size_t i = 0, j = a.size();
      while (i < a.size() && a[i]->first == b[i]->first) ++i;
      while (j > i && a[j - 1]->first == b[j - 1]->first) --j;
      for (size_t k = i; k < j; ++k) {
        region.add(a[k]->second);
        region.add(b[k]->second);
      }
    }
    o.kids = std::move(kids);
    o.frame = frame;
    if (rec->visitFrame != frame) {
      rec->visitFrame = frame;
      visitedCur.push_back(rec);
    }
  }

  // A clip mask: shapes only, every paint opaque; alpha, tints, blend modes and filters ignored.
  void buildCoverage(const DisplayObject& o, const Matrix& M, const Ctx& ctx, bool isRoot) {
    if (ctx.depth > kMaxDepth) return;
    if (!isRoot && (!o.visible() || o.isMask())) return;
    ObjRec* rec = record(o);
    ArtRef arts[2];
    uint8_t idx[2];
    int na = artsOf(o, arts, idx);
    for (int i = 0; i < na; ++i) emitArt(o, rec, idx[i], arts[i], M, ColorTransform{}, ctx);
    if (const DisplayObjectContainer* c = o.asContainer()) {
      Ctx cc = ctx;
      cc.depth++;
      for (const auto& ch : c->children()) buildCoverage(*ch, ch->matrix().concat(M), cc, false);
    }
  }

  ObjRec* buildObject(const DisplayObject& o, const Matrix& P, const ColorTransform& C, const Ctx& ctx, Role role) {
    if (ctx.depth > kMaxDepth) return nullptr;
    if (role == Role::Normal && (!o.visible() || o.isMask())) return nullptr;
    Matrix M = role == Role::ViewRoot ? P : o.matrix().concat(P);
    ColorTransform Ct = role == Role::ViewRoot ? C : C.concat(ownTint(o));
    if (!(Ct.alphaMultiplier > 0) && Ct.alphaOffset <= 0) return nullptr;  // shows nothing, erases nothing
    ObjRec* rec = record(o);
    BlendMode blend = role == Role::Normal ? o.blendMode() : BlendMode::Normal;
    bool cached = o.cacheAsBitmap();
    bool maskShows = role == Role::Normal || (role == Role::ViewRoot && viewMask);
    std::shared_ptr<DisplayObject> mask = maskShows ? o.mask() : nullptr;
    if (blend == BlendMode::Normal && !cached && !mask)
      emitContent(o, rec, M, Ct, ctx);
    else
      buildGroup(o, rec, P, M, Ct, ctx, blend, cached, mask.get());
    return rec;
  }

  void buildGroup(const DisplayObject& o, ObjRec* rec, const Matrix& P, const Matrix& M, const ColorTransform& Ct,
                  const Ctx& ctx, BlendMode blend, bool snapped, const DisplayObject* mask) {
    if (!finite(M)) return;
    uint32_t gi = uint32_t(nodes.size());
    nodes.emplace_back();
    {
      Node& g = nodes[gi];
      g.type = NodeType::Group;
      g.rec = rec;
      g.blend = blend;
      g.snapped = snapped;
    }
    auto abandon = [&] { nodes.resize(gi); };

    // Mask, in the target's space.
    MaskMode mm = MaskMode::None;
    IntRect maskBounds;
    uint64_t maskTree = 0;
    uint32_t maskBegin = uint32_t(nodes.size());
    if (mask) {
      mm = snapped && mask->cacheAsBitmap() ? MaskMode::Alpha : MaskMode::Clip;
      Ctx mc = ctx;
      mc.root = false;
      mc.coverage = mm == MaskMode::Clip;
      mc.isolated = true;
      mc.noChildren = false;
      mc.opacityOnly = true;
      mc.depth++;
      Matrix MP = mask->parent() ? mask->parent()->concatenatedMatrix().concat(ctx.W) : ctx.W;
      if (mc.coverage)
        buildCoverage(*mask, mask->matrix().concat(MP), mc, true);
      else
        buildObject(*mask, MP, ColorTransform{}, mc, Role::MaskRoot);
      uint32_t me = uint32_t(nodes.size());
      maskBounds = siblingsBounds(maskBegin, me);
      if (maskBounds.empty()) return abandon();  // nothing of the object shows
      Hash mt;
      for (uint32_t i = maskBegin; i < me; i = nodes[i].end) mt.u(nodes[i].tree);
      maskTree = mt.h;
    }
    uint32_t maskEnd = uint32_t(nodes.size());

    // Content, in group space.
    Ctx cc = ctx;
    cc.isolated = true;
    cc.depth++;
    Matrix Pc = M;
    int gx = 0, gy = 0, padX = 0, padY = 0;
    double fsx = std::hypot(P.a, P.b), fsy = std::hypot(P.c, P.d);
    if (snapped) {
      gx = clampInt(std::round(M.tx));
      gy = clampInt(std::round(M.ty));
      Pc = Matrix(M.a, M.b, M.c, M.d, 0, 0);
      cc.W = ctx.W.concat(Matrix::translation(-M.tx, -M.ty));
      FilterEffects::padding(o.filters(), fsx, fsy, padX, padY);
      cc.cull = ctx.cull.translated(-gx, -gy).inflated(std::max(padX, padY) + kCullMargin);
      cc.root = false;
    }
    uint32_t cstart = uint32_t(nodes.size());
    emitContent(o, rec, Pc, ColorTransform{}, cc);
    uint32_t cend = uint32_t(nodes.size());
    IntRect cb = siblingsBounds(cstart, cend);
    if (cb.empty()) return abandon();

    Node& g = nodes[gi];
    g.maskBegin = maskBegin;
    g.maskEnd = maskEnd;
    g.maskMode = mm;
    g.end = cend;
    g.fsx = fsx;
    g.fsy = fsy;
    g.filters = o.filters().empty() ? nullptr : &o.filters();
    g.opacityOnly = ctx.opacityOnly;
    g.alpha = Ct.alphaMultiplier;
    g.tint = blend == BlendMode::Erase ? ColorTransform{} : withoutAlpha(Ct);
    Hash children;
    for (uint32_t i = cstart; i < cend; i = nodes[i].end) children.u(nodes[i].tree);
    if (snapped) {
      g.gx = gx;
      g.gy = gy;
      g.padX = padX;
      g.padY = padY;
      g.content = IntRect{cb.x - padX, cb.y - padY, cb.w + 2 * padX, cb.h + 2 * padY}.intersected(cc.cull);
      g.bounds = g.content.translated(gx, gy);
      g.coverLimit = cc.cull;
      Hash ck;
      ck.lin(Pc).d(fsx).d(fsy).u(ctx.opacityOnly);
      if (g.filters) ck.filters(*g.filters);
      g.ownKey = ck.h;
      g.contentKey = ck.r(g.content).u(children.h).h;
    } else {
      g.bounds = cb;
    }
    if (mm != MaskMode::None) g.bounds = g.bounds.intersected(maskBounds);
    g.bounds = g.bounds.intersected(ctx.cull);
    if (g.bounds.empty() || (snapped && g.content.empty())) return abandon();
    Hash own;
    own.u(uint64_t(blend)).u(snapped).u(uint64_t(mm)).d(g.alpha).ct(g.tint);
    if (snapped) own.u(uint64_t(uint32_t(gx)) << 32 | uint32_t(gy));
    g.own = own.h;
    Hash s;
    s.u(g.own).u(maskTree).r(g.bounds);
    if (snapped) s.u(g.contentKey);
    g.sig = s.h;
    g.tree = Hash().u(g.sig).u(children.h).h;
    if (snapped) findPartial(gi);
    if (blend == BlendMode::Erase && !ctx.isolated) escapingErase = true;
    if (ctx.root) trackGroup(gi, maskTree);
  }

  // Whether a cached group changed only where some of its children grew since it was drawn;
  // sets the group's dirty rectangles (group space) when so.
  void findPartial(uint32_t gi) {
    Node& g = nodes[gi];
    if (!useCaches || g.flat) return;
    const GroupCache& gc = g.rec->groups[view];
    if (!gc.ready || gc.ownKey != g.ownKey || !gc.rect.contains(g.content) || gc.key == g.contentKey) return;
    IntRect d;
    size_t k = 0;
    for (uint32_t i = g.maskEnd; i < g.end; i = nodes[i].end, ++k) {
      if (k >= gc.children.size()) return;
      const Node& c = nodes[i];
      const ChildState& st = gc.children[k];
      if (st.rec != c.rec || st.artIndex != c.artIndex || st.group != (c.type == NodeType::Group)) return;
      if (c.type == NodeType::Art) {
        if (c.key == st.key) continue;
        if (c.baseKey != st.baseKey || c.grewFrom == 0 || c.grewFrom != st.version) return;
        d = d.united(c.grown.translated(c.ox, c.oy));
      } else {
        if (c.tree == st.key) continue;
        if (!c.snapped || !c.partial || Hash().u(c.own).u(maskTreeOf(c)).h != st.own) return;
        d = d.united(c.dirty.translated(c.gx, c.gy));
      }
    }
    if (k != gc.children.size()) return;
    g.partial = true;
    g.contentDirty = d.intersected(g.content);
    g.dirty = IntRect{d.x - g.padX, d.y - g.padY, d.w + 2 * g.padX, d.h + 2 * g.padY}.intersected(g.content);
    if (d.empty()) g.dirty = g.contentDirty = {};
  }

  uint64_t maskTreeOf(const Node& g) const {
    Hash mt;
    for (uint32_t i = g.maskBegin; i < g.maskEnd; i = nodes[i].end) mt.u(nodes[i].tree);
    return g.maskMode == MaskMode::None ? 0 : mt.h;
  }

  // Damage of a group on the stage: where it changed when only grown parts of its content or of
  // its opacity mask changed, else everything it covered and covers.
  void trackGroup(uint32_t gi, uint64_t maskTree) {
    Node& g = nodes[gi];
    Slot& sl = g.rec->group;
    bool sameOwn = sl.frame + 1 == frame && sl.base == g.own;
    bool contentOk = !g.snapped || g.contentKey == sl.content || g.partial;
    bool maskOk = maskTree == sl.maskTree;
    IntRect maskDirty;
    const Node* maskGroup = g.maskMode == MaskMode::Alpha && g.maskBegin < g.maskEnd &&
                                    g.maskEnd == nodes[g.maskBegin].end && nodes[g.maskBegin].type == NodeType::Group &&
                                    nodes[g.maskBegin].snapped
                                ? &nodes[g.maskBegin]
                                : nullptr;
    uint64_t maskOwn = maskGroup ? Hash().u(maskGroup->own).u(maskTreeOf(*maskGroup)).h : 0;
    if (!maskOk && maskGroup && maskGroup->partial && maskOwn == sl.maskOwn) {
      maskOk = true;  // the mask only grew
      maskDirty = maskGroup->dirty.translated(maskGroup->gx, maskGroup->gy);
    }
    if (sameOwn && contentOk && maskOk) {
      IntRect area = g.bounds.united(sl.bounds);
      if (g.snapped && g.contentKey != sl.content) region.add(g.dirty.translated(g.gx, g.gy).intersected(area));
      if (maskTree != sl.maskTree) region.add(maskDirty.intersected(area));
      // (an in-place group's children are tracked themselves)
      sl.frame = frame;
      sl.sig = g.sig;
      sl.bounds = g.bounds;
      if (g.rec->visitFrame != frame) {
        g.rec->visitFrame = frame;
        visitedCur.push_back(g.rec);
      }
    } else {
      track(g.rec, sl, g.snapped ? g.tree : g.sig, g.bounds);
    }
    sl.base = g.own;
    sl.content = g.contentKey;
    sl.maskTree = maskTree;
    sl.maskOwn = maskOwn;
  }

  // --- caches --------------------------------------------------------------------------------

  LeafEntry* findLeaf(Node& n) {
    LeafCache& lc = n.rec->leaf[n.artIndex][size_t(n.mode)];
    for (auto& e : lc.entries)
      if (e->key == n.key && e->rect.contains(n.need) && (e->ready || e->used == pass)) return e.get();
    return nullptr;
  }

  // The raster of an art node: a kept one, or a new entry queued for rasterizing.
  void requestLeaf(Node& n) {
    if (n.entry) return;
    LeafCache& lc = n.rec->leaf[n.artIndex][size_t(n.mode)];
    if (lc.seenPass != pass) {  // how long the art has been changing from frame to frame
      // (moving alone does not count: its sub-pixel positions repeat and are kept)
      lc.seenPass = pass;
      lc.misses = lc.lastKey != n.linKey && !n.grewFrom ? lc.misses + 1 : 0;
      lc.lastKey = n.linKey;
    }
    if (LeafEntry* e = findLeaf(n)) {
      e->used = pass;
      n.entry = e;
      return;
    }
    if (n.grewFrom)
      for (auto& e : lc.entries)
        if (e->ready && e->baseKey == n.baseKey && e->version == n.grewFrom && e->used != pass &&
            e->rect.contains(n.need)) {
          // Only the grown part is drawn again, over what the raster holds.
          e->key = n.key;
          e->version = n.art.version;
          e->used = pass;
          e->ready = false;
          cacheBytes -= e->raster.bytes();  // counted again when the job is done
          n.entry = e.get();
          jobs.push_back({&n, e.get(), n.grown.intersected(e->rect), true});
          return;
        }
    // Art that looks different every frame (turning, scaling, redrawn) gains nothing from a
    // raster: it is drawn straight into the target, as plain cairo would.
    if (lc.misses >= kVolatileFrames && n.alpha >= 1 && n.art.kind == ArtKind::Vector) {
      for (auto& e : lc.entries) cacheBytes -= e->raster.bytes();
      lc.entries.clear();
      return;
    }
    LeafEntry* victim = nullptr;
    for (auto& e : lc.entries)  // the same art whose raster no longer covers enough, or older
      if (e->baseKey == n.baseKey && e->used != pass) victim = e.get();
    bool changing = victim != nullptr;
    // Several rasters pay for one scale and turn at several sub-pixel positions; rasters of
    // other scales, turns or versions are the first to go.
    if (!victim)
      for (auto& e : lc.entries)
        if (e->linKey != n.linKey && e->used != pass && (!victim || e->used < victim->used)) victim = e.get();
    size_t limit = n.cover.area() <= kSmallRaster ? kLeafEntriesSmall : kLeafEntriesBig;
    if (!victim && lc.entries.size() < limit) victim = lc.entries.emplace_back(std::make_unique<LeafEntry>()).get();
    if (!victim)
      for (auto& e : lc.entries)
        if (e->used != pass && (!victim || e->used < victim->used)) victim = e.get();
    if (!victim) victim = lc.entries.emplace_back(std::make_unique<LeafEntry>()).get();
    cacheBytes -= victim->raster.bytes();  // its memory may serve the new raster
    victim->key = n.key;
    victim->baseKey = n.baseKey;
    victim->linKey = n.linKey;
    victim->version = n.art.version;
    // Art that changes may grow: leave it room, so that growing in place stays incremental.
    victim->rect = changing ? n.cover.united(withRoom(n.need)).intersected(n.coverLimit) : n.cover;
    victim->used = pass;
    victim->ready = false;
    n.entry = victim;
    jobs.push_back({&n, victim, {}, false});
  }

  // Draws an art node into `dst` (raster space given by `m`: art to dst space), within clip.
  void rasterizeArt(const Node& n, const Matrix& m, const RasterView& dst, const IntRect& clip) const {
    switch (n.art.kind) {
      case ArtKind::Vector:
        VectorRasterizer::draw(n.art.graphics(), m, n.tint, n.mode, dst, clip, opt.backend);
        break;
      case ArtKind::Bitmap: {
        const BitmapData& bd = n.art.bitmap();
        cairo_surface_t* src = bd.surface();
        if (!src) return;
        cairo_surface_t* s =
            cairo_image_surface_create_for_data(dst.data, CAIRO_FORMAT_ARGB32, dst.width, dst.height, dst.stride);
        cairo_t* cr = cairo_create(s);
        cairo_rectangle(cr, clip.x - dst.x, clip.y - dst.y, clip.w, clip.h);
        cairo_clip(cr);
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx - dst.x, m.ty - dst.y);
        cairo_set_matrix(cr, &cm);
        cairo_rectangle(cr, 0, 0, bd.width(), bd.height());
        cairo_clip(cr);
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), n.art.smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        bool tinted = !n.tint.isIdentity();
        if (tinted) cairo_push_group(cr);
        cairo_paint(cr);
        if (tinted) {
          cairo_pattern_t* grp = cairo_pop_group(cr);
          cairo_surface_t* gs = nullptr;
          cairo_pattern_get_surface(grp, &gs);
          cairo_surface_flush(gs);
          // The group surface covers the clip; tint its pixels and paint it back.
          double x0 = 0, y0 = 0;
          cairo_surface_get_device_offset(gs, &x0, &y0);
          RasterView gv{cairo_image_surface_get_data(gs),
                        cairo_image_surface_get_stride(gs),
                        cairo_image_surface_get_width(gs),
                        cairo_image_surface_get_height(gs),
                        0,
                        0,
                        PixelFormat::ARGB32};
          Compositor::tint(gv, gv.rect(), n.tint);
          cairo_surface_mark_dirty(gs);
          cairo_set_source(cr, grp);
          cairo_identity_matrix(cr);
          cairo_reset_clip(cr);
          cairo_rectangle(cr, clip.x - dst.x, clip.y - dst.y, clip.w, clip.h);
          cairo_clip(cr);
          cairo_paint(cr);
          cairo_pattern_destroy(grp);
        }
        cairo_destroy(cr);
        cairo_surface_flush(s);
        cairo_surface_destroy(s);
        break;
      }
      case ArtKind::Text: {
        // Text has one colour: draw it alone, then tint and composite.
        Raster tmp(clip.intersected(dst.rect()));
        if (tmp.empty()) return;
        cairo_t* cr = cairo_create(tmp.surface());
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx - tmp.rect().x, m.ty - tmp.rect().y);
        cairo_set_matrix(cr, &cm);
        n.art.text().render(cr);
        cairo_destroy(cr);
        cairo_surface_flush(tmp.surface());
        RasterView tv = tmp.view();
        if (n.mode == PaintMode::Normal) Compositor::tint(tv, tv.rect(), n.tint);
        Compositor::composite(CompositeOp::Over, tv, dst, tv.rect());
        break;
      }
    }
  }

  void runJobs() {
    if (jobs.empty()) return;
    // Text and bitmaps go through cairo paths that are kept on this thread.
    std::vector<Job> parallel, here;
    for (const Job& j : jobs) (j.node->art.kind == ArtKind::Vector ? parallel : here).push_back(j);
    auto work = [&](const Job& j) {
      Raster& r = j.entry->raster;
      const IntRect& want = j.entry->rect;
      if (j.partial) {
        Compositor::clear(r.view(), j.only);
        rasterizeArt(*j.node, j.node->m, r.view(), j.only);
        return;
      }
      if (r.rect().w == want.w && r.rect().h == want.h && !r.empty()) {
        r.moveTo(want.x, want.y);
        Compositor::clear(r.view(), want);
      } else {
        r = Raster(want);
      }
      RasterView v = r.view();
      rasterizeArt(*j.node, j.node->m, v, v.rect());
    };
    pool->run(parallel.size(), [&](size_t i) { work(parallel[i]); });
    for (const Job& j : here) work(j);
    for (const Job& j : jobs) {
      j.entry->ready = true;
      cacheBytes += j.entry->raster.bytes();
    }
    stats.rasterized += jobs.size();
    jobs.clear();
  }

  // The cache a group draws into: per view for objects' own groups; for flattened runs, the
  // container's entry with the run's key (or one to reuse).
  GroupCache& cacheFor(const Node& g) {
    if (!g.flat) return g.rec->groups[view];
    auto& flats = g.rec->flats;
    for (auto& f : flats)
      if (f->key == g.contentKey && f->rect == g.content) return *f;
    GroupCache* victim = nullptr;
    for (auto& f : flats)
      if (f->used != pass && (!victim || f->used < victim->used)) victim = f.get();
    if (!victim || flats.size() < kFlatsPerContainer) victim = flats.emplace_back(std::make_unique<GroupCache>()).get();
    victim->ready = false;
    victim->key = g.contentKey;
    victim->rect = g.content;
    victim->used = pass;
    return *victim;
  }

  bool groupFresh(const Node& g) {
    const GroupCache& gc = cacheFor(g);
    if (!useCaches) return gc.renderedPass == pass;
    return gc.ready && gc.key == g.contentKey && gc.rect.contains(g.content);
  }

  // --- the three walks over what a region needs: leaves, groups, pixels -------------------------

  void collect(uint32_t b, uint32_t e, const IntRect& clip) {
    for (uint32_t i = b; i < e; i = nodes[i].end) {
      Node& n = nodes[i];
      IntRect r = n.bounds.intersected(clip);
      if (r.empty()) continue;
      if (n.type == NodeType::Art) {
        if (useCaches && n.direct.empty()) requestLeaf(n);
        continue;
      }
      if (n.maskMode != MaskMode::None) collect(n.maskBegin, n.maskEnd, r);
      if (n.snapped || n.flat) {
        if (!groupFresh(n)) collect(n.maskEnd, n.end, n.content);
      } else {
        collect(n.maskEnd, n.end, r);
      }
    }
  }

  void prepareGroups(uint32_t b, uint32_t e, const IntRect& clip) {
    for (uint32_t i = b; i < e; i = nodes[i].end) {
      Node& n = nodes[i];
      if (n.type != NodeType::Group) continue;
      IntRect r = n.bounds.intersected(clip);
      if (r.empty()) continue;
      if (n.maskMode != MaskMode::None) prepareGroups(n.maskBegin, n.maskEnd, r);
      if (n.snapped || n.flat)
        ensureGroup(n);
      else
        prepareGroups(n.maskEnd, n.end, r);
    }
  }

  void ensureGroup(Node& g) {
    if (g.gc) return;
    GroupCache& gc = cacheFor(g);
    gc.used = pass;
    if (!groupFresh(g)) {
      prepareGroups(g.maskEnd, g.end, g.content);
      bool partial = g.partial && useCaches && gc.ready && gc.rect.contains(g.content) && gc.raster.rect() == gc.rect &&
                     (!g.filters || gc.source.rect() == gc.rect);
      if (partial) {
        patchGroup(g, gc);
        stats.groupsPatched++;
      } else {
        redrawGroup(g, gc);
        stats.groupsRendered++;
      }
      gc.key = g.contentKey;
      gc.ownKey = g.ownKey;
      gc.rect = gc.raster.empty() ? g.content : gc.raster.rect();
      gc.ready = true;
      gc.renderedPass = pass;
      gc.children.clear();
      for (uint32_t i = g.maskEnd; i < g.end; i = nodes[i].end) {
        const Node& c = nodes[i];
        ChildState st;
        st.rec = c.rec;
        st.artIndex = c.artIndex;
        st.group = c.type == NodeType::Group;
        st.key = st.group ? c.tree : c.key;
        st.baseKey = c.baseKey;
        st.version = c.art.version;
        st.own = st.group ? Hash().u(c.own).u(maskTreeOf(c)).h : 0;
        gc.children.push_back(st);
      }
    }
    g.gc = &gc;
  }

  // A raster of the group's rectangle, reused when it has the size already.
  void fresh(Raster& r, const IntRect& rect) {
    if (r.rect() == rect && !r.empty()) {
      Compositor::clear(r.view(), rect);
      return;
    }
    cacheBytes -= r.bytes();
    r = Raster(rect);
    cacheBytes += r.bytes();
  }

  void redrawGroup(Node& g, GroupCache& gc) {
    // A group whose content changes may grow: leave it room, so that growth can be patched.
    IntRect rect = g.content;
    if (useCaches && !g.flat && gc.ready && gc.ownKey == g.ownKey && gc.key != g.contentKey)
      rect = (gc.raster.rect().contains(g.content) ? gc.raster.rect() : withRoom(g.content))
                 .intersected(g.coverLimit.united(g.content));
    fresh(gc.raster, rect);
    RasterView v = gc.raster.view();
    if (!g.filters) {
      if (!gc.source.empty()) {
        cacheBytes -= gc.source.bytes();
        gc.source = Raster();
      }
      paintRange(g.maskEnd, g.end, v, rect);
      return;
    }
    // Filtered groups keep what they drew before filtering, so that a later change can be
    // filtered again where it is.
    fresh(gc.source, rect);
    RasterView src = gc.source.view();
    paintRange(g.maskEnd, g.end, src, rect);
    Compositor::composite(CompositeOp::Source, src, v, rect);
    FilterEffects::apply(*g.filters, v, g.fsx, g.fsy, g.opacityOnly);
  }

  // Draws only where the group's children grew. Filters reach padX/padY, so the filtered
  // pixels of `dirty` come from the source within dirty grown by that reach.
  void patchGroup(Node& g, GroupCache& gc) {
    if (g.contentDirty.empty()) return;
    RasterView target = g.filters ? gc.source.view() : gc.raster.view();
    Compositor::clear(target, g.contentDirty);
    paintRange(g.maskEnd, g.end, target, g.contentDirty);
    if (!g.filters) return;
    IntRect from =
        IntRect{g.dirty.x - g.padX, g.dirty.y - g.padY, g.dirty.w + 2 * g.padX, g.dirty.h + 2 * g.padY}.intersected(
            gc.rect);
    Raster tmp(from);
    RasterView tv = tmp.view();
    Compositor::composite(CompositeOp::Source, gc.source.view(), tv, from);
    FilterEffects::apply(*g.filters, tv, g.fsx, g.fsy, g.opacityOnly);
    Compositor::composite(CompositeOp::Source, tv, gc.raster.view(), g.dirty);
  }

  // Paints the sibling nodes [b, e) into dst (their target space) within clip. Reads only what
  // collect() and prepareGroups() made, so bands may run on several threads.
  void paintRange(uint32_t b, uint32_t e, const RasterView& dst, const IntRect& clip) const {
    for (uint32_t i = b; i < e; i = nodes[i].end) {
      const Node& n = nodes[i];
      IntRect r = n.bounds.intersected(clip);
      if (r.empty()) continue;
      if (n.type == NodeType::Art)
        paintArt(n, dst, r);
      else
        paintGroup(n, dst, r);
    }
  }

  void paintArt(const Node& n, const RasterView& dst, const IntRect& r) const {
    if (!n.direct.empty()) {
      RasterView v = n.direct;
      v.x = n.ox;
      v.y = n.oy;
      Compositor::composite(CompositeOp::Over, v, dst, r, n.alpha);
      return;
    }
    if (n.entry && n.entry->ready) {
      RasterView v = n.entry->raster.view();
      v.x += n.ox;
      v.y += n.oy;
      Compositor::composite(CompositeOp::Over, v, dst, r, n.alpha);
      return;
    }
    Matrix m = n.m;
    m.tx += n.ox;
    m.ty += n.oy;
    if (n.alpha >= 1 && n.art.kind == ArtKind::Vector) {  // straight onto the target
      rasterizeArt(n, m, dst, r);
      return;
    }
    Raster tmp(r);
    RasterView tv = tmp.view();
    rasterizeArt(n, m, tv, r);
    Compositor::composite(CompositeOp::Over, tv, dst, r, n.alpha);
  }

  void paintGroup(const Node& g, const RasterView& dst, const IntRect& r) const {
    if (g.flat) {
      if (g.gc && g.gc->ready) Compositor::composite(CompositeOp::Over, g.gc->raster.view(), dst, r);
      return;
    }
    Raster tmp;
    RasterView src;
    if (g.snapped) {
      if (!g.gc || !g.gc->ready) return;  // not prepared: nothing to show
      src = g.gc->raster.view();
      src.x += g.gx;
      src.y += g.gy;
    } else {
      tmp = Raster(r);
      src = tmp.view();
      paintRange(g.maskEnd, g.end, src, r);
    }
    if (!g.tint.isIdentity()) {
      if (g.snapped) {  // tint a copy, the cached raster stays as drawn
        tmp = Raster(r);
        RasterView tv = tmp.view();
        Compositor::composite(CompositeOp::Source, src, tv, r);
        src = tv;
      }
      Compositor::tint(src, r, g.tint);
    }
    Raster maskRaster;
    RasterView mv;
    if (g.maskMode != MaskMode::None) {
      maskRaster = Raster(r);
      mv = maskRaster.view();
      paintRange(g.maskBegin, g.maskEnd, mv, r);
    }
    CompositeOp op = g.blend == BlendMode::Erase ? CompositeOp::DestOut : CompositeOp::Over;
    Compositor::composite(op, src, dst, r, g.alpha, g.maskMode != MaskMode::None ? &mv : nullptr);
  }

  // --- passes --------------------------------------------------------------------------------

  void beginPass(int v) {
    ++pass;
    nodes.clear();
    jobs.clear();
    escapingErase = false;
    view = v;
    stats = RenderStats{};
  }

  void preparePixels(const std::vector<IntRect>& rects) {
    for (const IntRect& r : rects) collect(0, uint32_t(nodes.size()), r);
    runJobs();
    for (const IntRect& r : rects) prepareGroups(0, uint32_t(nodes.size()), r);
  }

  // Splits the rectangles into bands for the helper threads when there is enough to paint.
  std::vector<IntRect> bands(const std::vector<IntRect>& rects) const {
    int64_t area = 0;
    for (const IntRect& r : rects) area += r.area();
    int workers = pool->threads() + 1;
    if (workers <= 1 || area < kBandMinPixels) return rects;
    int64_t target = std::max<int64_t>(area / (workers * 2), 1 << 14);
    std::vector<IntRect> out;
    for (const IntRect& r : rects) {
      int rows = int(std::clamp<int64_t>(target / std::max(r.w, 1), 8, r.h));
      for (int y = r.y; y < r.bottom(); y += rows) out.push_back({r.x, y, r.w, std::min(rows, r.bottom() - y)});
    }
    return out;
  }

  void maintain() {
    if (pass >= lastSweep + kSweepEvery) {
      lastSweep = pass;
      for (auto it = recs.begin(); it != recs.end();) {
        ObjRec& r = it->second;
        bool inLists = r.visitFrame != 0 && r.visitFrame + 1 >= frame;  // still in the stage's visited lists
        if (r.life.expired() && !inLists) {
          forget(r);
          it = recs.erase(it);
          continue;
        }
        if (r.used + 600 < pass) {  // unused for a long time: keep the record, drop the pixels
          forget(r);
          for (auto& byIndex : r.leaf)
            for (auto& lc : byIndex) lc.entries.clear();
          for (auto& g : r.groups) g = GroupCache{};
          r.flats.clear();
        }
        ++it;
      }
    }
    if (cacheBytes > opt.cacheBudgetBytes) evict();
    stats.cacheBytes = cacheBytes;
  }

  void evict() {
    struct Item {
      uint64_t used;
      Raster* raster;
      bool* ready;
      Raster* source = nullptr;  // a group's unfiltered pixels go with its raster
    };
    std::vector<Item> items;
    for (auto& [obj, r] : recs) {
      for (auto& byIndex : r.leaf)
        for (auto& lc : byIndex)
          for (auto& e : lc.entries)
            if (!e->raster.empty() && e->used != pass) items.push_back({e->used, &e->raster, &e->ready});
      for (auto& g : r.groups)
        if (!g.raster.empty() && g.used != pass) items.push_back({g.used, &g.raster, &g.ready, &g.source});
      for (auto& f : r.flats)
        if (!f->raster.empty() && f->used != pass) items.push_back({f->used, &f->raster, &f->ready});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.used < b.used; });
    size_t goal = opt.cacheBudgetBytes / 10 * 9;
    for (const Item& it : items) {
      if (cacheBytes <= goal) break;
      cacheBytes -= it.raster->bytes();
      *it.raster = Raster();
      *it.ready = false;
      if (it.source) {
        cacheBytes -= it.source->bytes();
        *it.source = Raster();
      }
    }
  }

  const BitmapData& renderFrame(Stage& stage) {
    ++frame;
    beginPass(kViewStage);
    useCaches = opt.caching;
    drawSmoothing = false;
    viewMask = true;
    int w = std::max(1, stage.stageWidth()), h = std::max(1, stage.stageHeight());
    if (!fb || fb->width() != w || fb->height() != h) {
      fb = std::make_unique<BitmapData>(w, h, true, 0);
      fullRepaint = true;
    }
    IntRect full{0, 0, w, h};
    region.clear();
    visitedCur.clear();
    Ctx ctx;
    ctx.cull = full;
    ctx.root = true;
    buildObject(stage, Matrix{}, ColorTransform{}, ctx, Role::Normal);
    stats.nodes = nodes.size();
    // Pieces shown last frame and not this one leave damage behind.
    for (ObjRec* r : visitedPrev)
      for (Slot* s : {&r->art[0], &r->art[1], &r->group})
        if (s->frame + 1 == frame) region.add(s->bounds);
    std::swap(visitedPrev, visitedCur);
    if (fullRepaint || !useCaches) {
      region.clear();
      region.add(full);
      fullRepaint = false;
    }
    region.clip(full);
    damageRects = region.rects();
    if (!damageRects.empty()) {
      preparePixels(damageRects);
      RasterView fv = viewOf(*fb);
      uint32_t bg = Compositor::premultiply(opt.background);
      std::vector<IntRect> work = bands(damageRects);
      auto paintOne = [&](size_t i) {
        const IntRect& r = work[i];
        if (escapingErase)
          Compositor::clear(fv, r);
        else
          Compositor::fill(fv, r, bg);
        paintRange(0, uint32_t(nodes.size()), fv, r);
        if (escapingErase) fillBehind(fv, r, bg);
      };
      // Uncached frames draw text and bitmaps straight from shared surfaces: one thread then.
      if (useCaches)
        pool->run(work.size(), paintOne);
      else
        for (size_t i = 0; i < work.size(); ++i) paintOne(i);
      fb->markDirty();
      stats.paintedPixels = region.area();
    }
    maintain();
    return *fb;
  }

  void drawInto(const RasterView& tv, bool transparent, const DisplayObject& source, const Matrix& matrix,
                const ColorTransform* ct, BlendMode blend, const IntRect& clip, bool smoothing, int v, bool caches,
                bool ownOnly = false, bool ownMask = true) {
    beginPass(v);
    useCaches = caches;
    drawSmoothing = smoothing;
    viewMask = ownMask;
    IntRect area = clip.intersected(tv.rect());
    if (area.empty() || !finite(matrix)) return;
    Ctx ctx;
    ctx.W = source.concatenatedMatrix().inverted().concat(matrix);
    ctx.cull = area;
    ctx.root = false;
    ctx.noChildren = ownOnly;
    buildObject(source, matrix, ct ? *ct : ColorTransform{}, ctx, Role::ViewRoot);
    stats.nodes = nodes.size();
    if (nodes.empty()) return;
    std::vector<IntRect> rects{area};
    preparePixels(rects);
    if (blend == BlendMode::Erase) {
      if (!transparent) return;  // opaque bitmaps keep their opacity
      Raster tmp(area);
      RasterView t = tmp.view();
      paintRange(0, uint32_t(nodes.size()), t, area);
      Compositor::composite(CompositeOp::DestOut, t, tv, area);
    } else {
      std::vector<IntRect> work = bands(rects);
      auto paintOne = [&](size_t i) { paintRange(0, uint32_t(nodes.size()), tv, work[i]); };
      if (useCaches)
        pool->run(work.size(), paintOne);
      else
        for (size_t i = 0; i < work.size(); ++i) paintOne(i);
    }
    stats.paintedPixels = area.area();
    if (!transparent) {  // an opaque bitmap stays opaque (erase inside the drawing cannot pierce it)
      for (int y = area.y; y < area.bottom(); ++y) {
        uint32_t* p = tv.row32(y) + (area.x - tv.x);
        for (int i = 0; i < area.w; ++i) p[i] = Compositor::premultiply(Compositor::unpremultiply(p[i]) | 0xFF000000u);
      }
    }
    maintain();
  }
};

// ================================================================================================

Renderer::Renderer(RenderOptions options) : _impl(std::make_unique<Impl>(options)) {}
Renderer::~Renderer() = default;

const RenderOptions& Renderer::options() const { return _impl->opt; }
const BitmapData& Renderer::renderFrame(Stage& stage) { return _impl->renderFrame(stage); }
const BitmapData* Renderer::framebuffer() const { return _impl->fb.get(); }
const std::vector<IntRect>& Renderer::damage() const { return _impl->damageRects; }
void Renderer::invalidateAll() { _impl->fullRepaint = true; }
const RenderStats& Renderer::stats() const { return _impl->stats; }

void Renderer::clearCaches() {
  for (auto& [obj, r] : _impl->recs) {
    for (auto& byIndex : r.leaf)
      for (auto& lc : byIndex) lc.entries.clear();
    for (auto& g : r.groups) g = GroupCache{};
    r.flats.clear();
  }
  _impl->cacheBytes = 0;
  _impl->fullRepaint = true;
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
  _impl->drawInto(tv, target.transparent(), source, matrix, ct, options.blend, clip, options.smoothing, kViewDraw,
                  _impl->opt.caching, false, options.ownMask);
  target.markDirty();
}

int Renderer::opacityAt(const DisplayObject& object, Point stagePoint, bool ownContentOnly) {
  if (!std::isfinite(stagePoint.x) || !std::isfinite(stagePoint.y)) return 0;
  Raster probe(IntRect{0, 0, 1, 1});
  // The point lands on the centre of the probe pixel.
  Matrix m = object.concatenatedMatrix().concat(Matrix::translation(0.5 - stagePoint.x, 0.5 - stagePoint.y));
  _impl->drawInto(probe.view(), true, object, m, nullptr, BlendMode::Normal, probe.rect(), false, kViewProbe, false,
                  ownContentOnly);
  return int(probe.view().row32(0)[0] >> 24);
}

}  // namespace rt
