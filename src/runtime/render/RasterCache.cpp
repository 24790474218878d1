#include "runtime/render/RasterCache.h"

#include <algorithm>
#include <cmath>

#include "runtime/render/ArtRasterizer.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/DamageTracker.h"
#include "runtime/render/ObjectArt.h"
#include "runtime/render/Painter.h"
#include "runtime/render/RasterResampler.h"
#include "runtime/render/RenderHash.h"
#include "runtime/render/WorkerPool.h"

namespace rt {

namespace {

// Rasters kept per piece of art (sub-pixel positions, scales): many for small pieces, so that
// something moving at any speed soon finds all its positions made; few for big ones.
constexpr size_t LEAF_ENTRIES_SMALL = 16, LEAF_ENTRIES_BIG = 4;
constexpr int64_t SMALL_RASTER = 256 * 256;
constexpr int GROW_ROOM = 48;             // extra pixels around art that changes
constexpr uint32_t VOLATILE_PASSES = 3;   // art changing this many passes in a row is drawn directly
constexpr uint64_t NEW_RASTER_EVERY = 4;  // changing art whose rasters serve: passes between new ones
constexpr size_t FLATS_PER_CONTAINER = 4;
constexpr uint64_t SWEEP_EVERY = 120;    // passes between sweeps of the records
constexpr uint64_t UNUSED_PASSES = 600;  // a record unused this long keeps no pixels
constexpr uint64_t REAP_EVERY = 8;       // passes between looks for art rasters no record holds
constexpr uint64_t ORPHAN_PASSES = 200;  // and how long such a raster waits to be taken up
// Fast-growing art gets a raster this much larger than it is now, to serve the frames that
// grow to it, unless that raster would pass AHEAD_AREA pixels.
constexpr double GROW_AHEAD = 1 / RasterResampler::MIN_SCALE;
constexpr double AHEAD_AREA = 1024.0 * 1024.0;
// Keys of rasters made at a larger scale than the art's: they never match the art's own key.
constexpr uint64_t AHEAD_SALT = 0x9E3779B97F4A7C15ull;
// and of rasters made ahead for growing art about to outgrow the raster it draws from
constexpr uint64_t OUTGROWN_SALT = 0xC2B2AE3D27D4EB4Full;
constexpr int OUTGROW_LEAD = 6;    // passes ahead that such growth is foreseen
constexpr double SCALING = 0.005;  // a change of scale from pass to pass that counts as scaling
constexpr size_t MANY_PATHS = 32;  // opaque art of so many paths is resampled while it scales

// A raster at least this large, of which at most half shows, is made in parts.
constexpr int64_t PART_MIN_AREA = 512 * 512;
constexpr int T = RasterCache::PART_TILE;

int tilesAcross(const IntRect& r) { return (r.w + T - 1) / T; }
int tilesDown(const IntRect& r) { return (r.h + T - 1) / T; }

// Marks the tiles of raster `r` that meet what shows of a piece (`shows`, target space, or all
// that it needs when none are given) and are still pending; returns their pixels.
int64_t tilesMeeting(const IntRect& r, const std::vector<uint8_t>& pending, const ArtPiece& a,
                     std::span<const IntRect> shows, std::vector<uint8_t>& take) {
  take.assign(pending.size(), 0);
  int64_t pixels = 0;
  const int across = tilesAcross(r);
  auto mark = [&](const IntRect& want) {
    IntRect w = want.intersected(a.need).intersected(r);
    if (w.empty()) return;
    for (int ty = (w.y - r.y) / T; ty <= (w.bottom() - 1 - r.y) / T; ++ty)
      for (int tx = (w.x - r.x) / T; tx <= (w.right() - 1 - r.x) / T; ++tx) {
        size_t k = size_t(ty) * size_t(across) + size_t(tx);
        if (!pending[k] || take[k]) continue;
        take[k] = 1;
        pixels += IntRect{r.x + tx * T, r.y + ty * T, T, T}.intersected(r).area();
      }
  };
  if (shows.empty()) mark(a.need);
  for (const IntRect& s : shows) mark(s.translated(-a.rasterX, -a.rasterY));
  return pixels;
}

// The largest rectangle of tiles marked in `solid` (row by row, `across` a row), in pixels of
// raster `r`: heights of marked runs ending at each row, and the largest rectangle under that
// histogram.
IntRect solidRect(const IntRect& r, const std::vector<uint8_t>& solid, int across) {
  const int down = across > 0 ? int(solid.size()) / across : 0;
  std::vector<int> height(size_t(across) + 1, 0), stack;
  IntRect best;
  int64_t bestArea = 0;
  for (int ty = 0; ty < down; ++ty) {
    for (int tx = 0; tx < across; ++tx)
      height[size_t(tx)] = solid[size_t(ty) * size_t(across) + size_t(tx)] ? height[size_t(tx)] + 1 : 0;
    stack.clear();
    for (int tx = 0; tx <= across; ++tx) {
      while (!stack.empty() && height[size_t(stack.back())] >= height[size_t(tx)]) {
        int h = height[size_t(stack.back())];
        stack.pop_back();
        int left = stack.empty() ? 0 : stack.back() + 1;
        IntRect q = IntRect{r.x + left * T, r.y + (ty - h + 1) * T, (tx - left) * T, h * T}.intersected(r);
        if (q.area() > bestArea) {
          bestArea = q.area();
          best = q;
        }
      }
      stack.push_back(tx);
    }
  }
  return best;
}

// Whether every pixel of `r` in `v` is fully opaque.
bool allOpaque(const RasterView& v, const IntRect& r) {
  for (int y = r.y; y < r.bottom(); ++y) {
    const uint32_t* row = v.row32(y) + (r.x - v.x);
    uint32_t all = 0xFF000000u;
    for (int i = 0; i < r.w; ++i) all &= row[i];
    if (all != 0xFF000000u) return false;
  }
  return true;
}

double largestStretch(const Matrix& m) {
  double hi = 0, lo = 0;
  RasterResampler::stretch(m, hi, lo);
  return hi;
}

bool sameAs(const LeafEntry& e, const ArtPiece& a, uint64_t pass) {
  return e.key == a.key && e.rect.contains(a.need) && (e.ready || (e.used == pass && e.aheadRows < 0));
}

// How a transform changes until a new raster is due, at the pace of `step` (its change in one pass).
Matrix untilNext(const Matrix& step) {
  Matrix m = step;
  for (uint64_t k = 2; k < NEW_RASTER_EVERY; ++k) m = m.concat(step);
  return m;
}

size_t entryLimit(const ArtPiece& a) { return a.cover.area() <= SMALL_RASTER ? LEAF_ENTRIES_SMALL : LEAF_ENTRIES_BIG; }

// The raster holds every pixel that resampling it for the piece reads: all of the art, or the
// part that the pixels the piece needs map back to (with room for the filter's taps).
bool holdsNeed(const LeafEntry& e, const Matrix& entryToPiece, const IntRect& need) {
  if (e.whole) return true;
  Matrix back = entryToPiece.inverted();
  Rectangle r = back.transform(Rectangle{double(need.x), double(need.y), double(need.w), double(need.h)});
  return e.rect.contains(IntRect::roundOut(r).inflated(3));
}

}  // namespace

// --- art ---------------------------------------------------------------------------------------

LeafEntry* RasterCache::findLeaf(const DrawNode& n, uint64_t pass) {
  const ArtPiece& a = n.art();
  LeafCache& lc = n.rec->leaf[a.artIndex][size_t(a.mode)];
  for (auto& e : lc.entries)
    if (sameAs(*e, a, pass)) return e.get();
  // Made for another object that shows the same art, painted alike, at the same place within a pixel.
  auto it = _leaves.find(a.lookKey);
  if (it != _leaves.end())
    for (auto& e : it->second)
      if (sameAs(*e, a, pass)) return adopt(lc, e, entryLimit(a), pass);
  return nullptr;
}

const LeafEntry* RasterCache::readyLeaf(const DrawNode& n) const {
  const ArtPiece& a = n.art();
  if (a.entry) return a.entry->ready ? a.entry : nullptr;
  auto it = _leaves.find(a.lookKey);
  if (it != _leaves.end())
    for (const auto& e : it->second)
      if (e->ready && e->key == a.key && e->rect.contains(a.need)) return e.get();
  return nullptr;
}

LeafEntry* RasterCache::adopt(LeafCache& lc, const std::shared_ptr<LeafEntry>& e, size_t limit, uint64_t pass) {
  for (auto& own : lc.entries)
    if (own == e) return e.get();
  if (lc.entries.size() >= limit) {  // it lets go of the one it drew from least lately
    auto oldest = lc.entries.end();
    for (auto it = lc.entries.begin(); it != lc.entries.end(); ++it)
      if ((*it)->used != pass && (oldest == lc.entries.end() || (*it)->used < (*oldest)->used)) oldest = it;
    if (oldest != lc.entries.end()) lc.entries.erase(oldest);
  }
  lc.entries.push_back(e);
  return e.get();
}

LeafEntry* RasterCache::newEntry(LeafCache& lc) {
  auto e = std::make_shared<LeafEntry>();
  _leaves[0].push_back(e);  // filed under its look once it has one
  lc.entries.push_back(e);
  return e.get();
}

// An entry that is to be made again for another look is this record's alone: one that other
// objects draw from stays theirs, and the record takes a new one instead.
LeafEntry* RasterCache::unshared(LeafCache& lc, LeafEntry* e) {
  for (auto& own : lc.entries)
    if (own.get() == e && own.use_count() > 2) {  // the cache, this record and another
      own = std::make_shared<LeafEntry>();
      _leaves[0].push_back(own);
      return own.get();
    }
  return e;
}

// Makes `e` the raster of piece `a` drawn through `artToRaster`; a salt keeps rasters made ahead
// or for outgrowing art apart from the exact one a frame looks for.
void RasterCache::fileAs(LeafEntry& e, const ArtPiece& a, uint64_t salt, const Matrix& artToRaster) {
  e.key = a.key ^ salt;
  e.baseKey = a.baseKey ^ salt;
  e.linearKey = a.linearKey ^ salt;
  e.lookKey = a.lookKey;
  refile(e);
  e.version = a.ref.version;
  e.artToRaster = artToRaster;
}

void RasterCache::refile(LeafEntry& e) {
  if (e.filedAs == e.lookKey) return;
  LeafList& from = _leaves[e.filedAs];
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == &e) {
      _leaves[e.lookKey].push_back(std::move(*it));
      from.erase(it);
      break;
    }
  if (from.empty()) _leaves.erase(e.filedAs);
  e.filedAs = e.lookKey;
}

size_t RasterCache::leafRasters() const {
  size_t n = 0;
  for (const auto& [look, list] : _leaves)
    for (const auto& e : list) n += !e->raster.empty();
  return n;
}

// A ready raster of the same art, painted the same way, made under a transform close enough
// to the piece's to be resampled; the closest one, for this object or another.
// Art that changes fast takes one under any turn and down to half its scale.
LeafEntry* RasterCache::nearestLeaf(const DrawNode& n, bool fast, uint64_t pass) {
  const ArtPiece& a = n.art();
  auto it = _leaves.find(a.lookKey);
  if (it == _leaves.end()) return nullptr;
  const std::shared_ptr<LeafEntry>* best = nullptr;
  double bestChange = 0;
  for (auto& e : it->second) {
    if (!e->ready || !e->pending.empty() || e->lookKey != a.lookKey || !e->artToRaster.isInvertible()) continue;
    Matrix m = e->artToRaster.inverted().concat(a.artToRaster);
    double change = 0;
    if (fast) {
      if (!RasterResampler::closeEnoughFast(m)) continue;
      double hi = 0, lo = 0;
      RasterResampler::stretch(m, hi, lo);
      change = std::max(std::abs(std::log(hi)), std::abs(std::log(lo)));
    } else {
      if (!RasterResampler::closeEnough(m)) continue;
      change = std::max({std::abs(m.a - 1), std::abs(m.d - 1), std::abs(m.b), std::abs(m.c)});
    }
    if ((!best || change < bestChange) && holdsNeed(*e, m, a.need)) {
      best = &e;
      bestChange = change;
    }
  }
  LeafCache& lc = n.rec->leaf[a.artIndex][size_t(a.mode)];
  return best ? adopt(lc, *best, entryLimit(a), pass) : nullptr;
}

void RasterCache::requestLeaf(DrawNode& n, const RenderPass& pass, bool inParts, std::span<const IntRect> shows) {
  ArtPiece& a = n.art();
  if (a.entry) {  // met again, elsewhere: a raster made in parts gets the parts that show there
    if (inParts && !a.entry->pending.empty() && !a.resampled) {
      std::vector<uint8_t> take;
      if (tilesMeeting(a.entry->rect, a.entry->pending, a, shows, take) > 0) queueParts(n, *a.entry, take);
    }
    return;
  }
  LeafCache& lc = n.rec->leaf[a.artIndex][size_t(a.mode)];
  if (lc.seenPass != pass.number) {  // how long the art has been changing from pass to pass
    // (moving alone does not count: its sub-pixel positions repeat and are kept)
    if (lc.seenPass == 0) lc.firstPass = pass.number;
    lc.seenPass = pass.number;
    lc.misses = lc.lastKey != a.linearKey && !a.grewFrom ? lc.misses + 1 : 0;
    lc.lastKey = a.linearKey;
    double scale = largestStretch(a.artToRaster);
    lc.growing = scale > lc.lastScale * (1 + SCALING);
    lc.scaling = lc.growing || scale < lc.lastScale * (1 - SCALING);
    lc.lastGrowth = lc.growth;
    lc.growth = lc.lastScale > 0 && scale > 0 ? std::log(scale / lc.lastScale) : 0;
    lc.lastScale = scale;
    lc.step = lc.lastLinear.isInvertible() ? lc.lastLinear.inverted().concat(a.artToRaster) : Matrix(0, 0, 0, 0, 0, 0);
    lc.lastLinear = a.artToRaster;
  }
  if (a.resampleable) lc.approximate = false;
  if (LeafEntry* e = findLeaf(n, pass.number)) {
    if (e->used != pass.number) e->reused++;
    e->used = pass.number;
    a.entry = e;
    if (!e->pending.empty()) {  // made in parts: those that show now are drawn now
      std::vector<uint8_t> take;
      if (tilesMeeting(e->rect, e->pending, a, shows, take) > 0) queueParts(n, *e, take);
    }
    return;
  }
  if (LeafEntry* e = inProgress(n, pass.number)) {  // begun ahead: only its other rows are made
    // A large one of which at most half shows (a screen the curtains begin to uncover) goes on
    // in parts: the tiles of its rows still to make that show now, the rest as they come in.
    if (inParts && _parts && a.ref.kind == ArtKind::Vector && e->rect.area() >= PART_MIN_AREA) {
      const int across = tilesAcross(e->rect), down = tilesDown(e->rect);
      std::vector<uint8_t> pending(size_t(across) * size_t(down), 0), take;
      for (int ty = e->aheadRows / T; ty < down; ++ty)  // (a tile row begun is drawn again whole)
        std::fill_n(pending.begin() + ptrdiff_t(ty) * across, across, uint8_t(1));
      if (tilesMeeting(e->rect, pending, a, shows, take) * 2 <= e->rect.area()) {
        e->solid.assign(pending.size(), 0);
        RasterView v = e->raster.view();
        for (size_t k = 0; k < pending.size(); ++k)
          if (!pending[k])
            e->solid[k] = allOpaque(
                v, IntRect{e->rect.x + int(k % size_t(across)) * T, e->rect.y + int(k / size_t(across)) * T, T, T}
                       .intersected(e->rect));
        e->opaque = Compositor::growOpaque(v, solidRect(e->rect, e->solid, across), T);
        e->pending = std::move(pending);
        e->aheadRows = -1;  // (its outlines serve its tiles)
        e->used = pass.number;
        e->ready = true;  // where its tiles are drawn
        a.entry = e;
        queueParts(n, *e, take);
        return;
      }
    }
    IntRect rest{e->rect.x, e->rect.y + e->aheadRows, e->rect.w, e->rect.h - e->aheadRows};
    e->aheadRows = -1;
    e->outlines.reset();
    e->used = pass.number;
    _bytes -= e->raster.bytes();  // counted again when the job is done
    a.entry = e;
    _jobs.push_back({&n, e, rest, true});
    return;
  }
  if (a.grewFrom)
    for (auto& e : lc.entries)
      if (e->ready && e->baseKey == a.baseKey && e->version == a.grewFrom && e->used != pass.number &&
          e->rect.contains(a.need) && e->pending.empty() &&
          e.use_count() <= 2) {  // (not while other objects draw from it)
        // Only the grown part is drawn again, over what the raster holds.
        e->key = a.key;
        e->linearKey = a.linearKey;
        e->lookKey = a.lookKey;
        e->version = a.ref.version;
        refile(*e);
        e->used = pass.number;
        e->ready = false;
        e->spans.clear();
        _bytes -= e->raster.bytes();  // counted again when the job is done
        a.entry = e.get();
        _jobs.push_back({&n, e.get(), a.grown.intersected(e->rect), true});
        return;
      }
  // Art that turns or scales a little from pass to pass (a swaying figure, a pulsing star) is
  // drawn from a raster made under a nearby transform, resampled, while it moves; once it
  // stands still it gets a raster of its own again (above), so the approximation never stays.
  // Translucent art that has been scaling for several passes in a row (a burst of light opening
  // and fading) may stand in from further: any turn, down to half the size. So may opaque art of
  // many paths (a growing button): walking all its paths every pass costs more than resampling.
  // Other opaque art that changes every pass is drawn straight (below), exactly, at no more cost.
  const bool fast = lc.misses >= VOLATILE_PASSES && lc.scaling && mayGoFast(n);
  // (Art seen for the first time has not changed: it is drawn exactly, whatever others keep.)
  if (lc.misses > 0 && lc.firstPass != pass.number && a.resampleable && a.ref.kind == ArtKind::Vector)
    if (LeafEntry* e = nearestLeaf(n, fast, pass.number)) {
      e->used = pass.number;
      e->reused++;
      if (e->spans.empty()) e->spans = RasterResampler::spansOf(e->raster.view());
      a.entry = e;
      a.resampled = true;
      lc.approximate = true;
      _resampled++;
      return;
    }
  // Art that looks different every pass (turning, scaling, redrawn) gains nothing from a
  // raster: it is drawn straight into the target, as plain cairo would. While its rasters
  // still serve nearby transforms, a new one is made now and then for the next passes.
  if (lc.misses >= VOLATILE_PASSES && n.alpha >= 1 && !fast && a.ref.kind == ArtKind::Vector) {
    bool serving = false;
    for (auto& e : lc.entries) serving = serving || (e->reused > 0 && e->lookKey == a.lookKey);
    // A new one serves until the one after is due only if the art changes slowly enough (at
    // the pace of its last change): art that turns and zooms fast (an iris closing on the
    // screen) would pay a raster of all it covers to serve no pass.
    if (!serving || pass.number < lc.madePass + NEW_RASTER_EVERY || !RasterResampler::closeEnough(untilNext(lc.step))) {
      if (!serving) {
        for (auto& e : lc.entries)
          if (e.use_count() <= 2) {  // no other object draws from it
            free(e->raster);
            e->ready = false;  // nor takes it up as made while it lingers
          }
        lc.entries.clear();
      }
      return;
    }
  }
  // A raster begun ahead while an earlier one still served (for this object or another growing
  // alike): only its other rows are made now; one whose rows are queued already serves as it is.
  if (fast && lc.growing)
    if (LeafEntry* e = outgrownFor(n, pass.number)) {
      if (e->aheadRows >= 0) {
        IntRect rest{e->rect.x, e->rect.y + e->aheadRows, e->rect.w, e->rect.h - e->aheadRows};
        e->aheadRows = -1;
        e->outlines.reset();
        _bytes -= e->raster.bytes();  // counted again when the job is done
        _jobs.push_back({&n, e, rest, true});
      }
      e->used = pass.number;
      a.entry = e;
      a.resampled = true;
      lc.approximate = true;
      _resampled++;
      return;
    }
  // Fast art that grows gets its raster ahead, at a larger scale, drawn resampled from now on.
  Matrix made = a.artToRaster;
  IntRect aheadRect, aheadExtent;
  bool ahead = false;
  if (fast && lc.growing) {
    double grow = std::min(GROW_AHEAD, std::sqrt(AHEAD_AREA / std::max(1.0, double(a.extent.area()))));
    if (grow > 1.1) {
      made = Matrix(made.a * grow, made.b * grow, made.c * grow, made.d * grow, made.tx, made.ty);
      BoundsMemo memo;
      aheadExtent = IntRect::roundOut(ObjectArt::bounds(memo, a.ref, made)).inflated(1);
      const IntRect& l = a.coverLimit;
      IntRect limit = IntRect::roundOut(Rectangle{l.x * grow, l.y * grow, l.w * grow, l.h * grow}).inflated(2);
      aheadRect = aheadExtent.intersected(limit);
      ahead = !aheadRect.empty();
      if (!ahead) made = a.artToRaster;
    }
  }
  // Other objects growing alike (bursts shown at once on several cards) share the raster made
  // ahead for the first of them.
  if (ahead)
    if (auto it = _leaves.find(a.lookKey); it != _leaves.end())
      for (auto& e : it->second)
        if (e->key == (a.key ^ AHEAD_SALT) && e->rect.contains(aheadRect) &&
            (e->ready || (e->used == pass.number && e->aheadRows < 0))) {
          LeafEntry* s = adopt(lc, e, entryLimit(a), pass.number);
          if (s->used != pass.number) s->reused++;
          s->used = pass.number;
          a.entry = s;
          a.resampled = true;
          lc.approximate = true;
          _resampled++;
          return;
        }
  LeafEntry* victim = nullptr;
  for (auto& e : lc.entries)  // the same art whose raster no longer covers enough, or older
    if (e->baseKey == a.baseKey && e->used != pass.number) victim = e.get();
  // (A raster freed to keep within the budget says nothing about the art changing: made again
  // unchanged, it needs no room to grow.)
  bool changing = victim != nullptr && !(victim->key == a.key && victim->raster.empty());
  // Several rasters pay for one scale and turn at several sub-pixel positions, and for a few
  // scales and turns of art that sways or pulses (it comes back to them). Rasters that can no
  // longer serve (another version or tint) are the first to go, then rasters of other scales
  // and turns that nothing used again.
  if (!victim)
    for (auto& e : lc.entries)
      if (e->used != pass.number && (e->lookKey != a.lookKey || (e->linearKey != a.linearKey && e->reused == 0)) &&
          (!victim || e->used < victim->used))
        victim = e.get();
  if (!victim && lc.entries.size() < entryLimit(a)) victim = newEntry(lc);
  if (!victim)
    for (auto& e : lc.entries)
      if (e->used != pass.number && (!victim || e->used < victim->used)) victim = e.get();
  victim = victim ? unshared(lc, victim) : newEntry(lc);
  _bytes -= victim->raster.bytes();  // its memory may serve the new raster
  fileAs(*victim, a, ahead ? AHEAD_SALT : 0, made);
  victim->reused = 0;
  victim->outgrown = false;
  victim->spans.clear();
  lc.madePass = pass.number;
  // Art that changes may grow: leave it room, so that growing in place stays incremental.
  if (ahead) {
    victim->rect = aheadRect;
    victim->whole = aheadRect.contains(aheadExtent);
  } else {
    victim->rect = changing ? a.cover.united(withRoom(a.need)).intersected(a.coverLimit) : a.cover;
    victim->whole = victim->rect.contains(a.extent);
  }
  victim->used = pass.number;
  victim->ready = false;
  victim->aheadRows = -1;
  victim->outlines.reset();
  victim->pending.clear();
  victim->solid.clear();
  a.entry = victim;
  if (ahead) {
    a.resampled = true;
    lc.approximate = true;
    _resampled++;
  }
  // A large raster of which little shows (art sweeping in from the side) is made in tiles:
  // those that show now, the rest as they come into view or when a frame has time left.
  if (inParts && _parts && !ahead && a.ref.kind == ArtKind::Vector && victim->rect.area() >= PART_MIN_AREA) {
    std::vector<uint8_t> all(size_t(tilesAcross(victim->rect)) * size_t(tilesDown(victim->rect)), 1), take;
    if (tilesMeeting(victim->rect, all, a, shows, take) * 2 <= victim->rect.area()) {
      Raster& r = victim->raster;
      if (r.rect().w == victim->rect.w && r.rect().h == victim->rect.h && !r.empty()) {
        r.moveTo(victim->rect.x, victim->rect.y);
        Compositor::clear(r.view(), victim->rect);
      } else {
        r = Raster(victim->rect);
      }
      _bytes += r.bytes();
      victim->opaque = {};
      victim->solid.assign(all.size(), 0);
      victim->pending = std::move(all);
      victim->ready = true;  // where its tiles are drawn
      queueParts(n, *victim, take);
      return;
    }
  }
  _jobs.push_back({&n, victim, {}, false});
}

// Queues the tiles marked in `take` (no longer pending once queued), joined into rectangles:
// runs of tiles along a row, and runs that repeat in the rows below.
void RasterCache::queueParts(DrawNode& n, LeafEntry& e, const std::vector<uint8_t>& take) {
  const IntRect& r = e.rect;
  const int across = tilesAcross(r), down = tilesDown(r);
  std::vector<IntRect> open, rects;  // runs of the row above, still growing down
  for (int ty = 0; ty <= down; ++ty) {
    std::vector<IntRect> row;
    for (int tx = 0; ty < down && tx < across; ++tx) {
      size_t k = size_t(ty) * size_t(across) + size_t(tx);
      if (!take[k]) continue;
      e.pending[k] = 0;
      if (!row.empty() && row.back().right() == tx) {
        row.back().w++;
      } else {
        row.push_back({tx, ty, 1, 1});
      }
    }
    std::vector<IntRect> next;
    for (IntRect& o : open) {
      auto same = std::find_if(row.begin(), row.end(), [&](const IntRect& q) { return q.x == o.x && q.w == o.w; });
      if (same != row.end()) {
        o.h++;
        next.push_back(o);
        row.erase(same);
      } else {
        rects.push_back(o);
      }
    }
    next.insert(next.end(), row.begin(), row.end());
    open = std::move(next);
  }
  for (const IntRect& q : rects) {
    IntRect px = IntRect{r.x + q.x * T, r.y + q.y * T, q.w * T, q.h * T}.intersected(r);
    _bytes -= e.raster.bytes();  // counted again when the job is done
    _jobs.push_back({&n, &e, px, true, true});
  }
}

bool RasterCache::queueMoreParts(DrawNode& n, int64_t pixels) {
  LeafEntry* e = n.isArt() ? n.art().entry : nullptr;
  if (!e || e->pending.empty() || e->raster.rect() != e->rect) return false;
  const ArtPiece& a = n.art();
  const IntRect& r = e->rect;
  const int across = tilesAcross(r);
  // Nearest first to what shows (in tiles): what sweeps into view next is made first.
  IntRect need = a.need.intersected(r);
  if (need.empty()) need = {r.x, r.y, 1, 1};
  int nx0 = (need.x - r.x) / T, nx1 = (need.right() - 1 - r.x) / T;
  int ny0 = (need.y - r.y) / T, ny1 = (need.bottom() - 1 - r.y) / T;
  std::vector<std::pair<int, size_t>> order;
  for (size_t k = 0; k < e->pending.size(); ++k) {
    if (!e->pending[k]) continue;
    int tx = int(k % size_t(across)), ty = int(k / size_t(across));
    int d = std::max({nx0 - tx, tx - nx1, ny0 - ty, ty - ny1, 0});
    order.push_back({d, k});
  }
  std::sort(order.begin(), order.end());
  std::vector<uint8_t> take(e->pending.size(), 0);
  int64_t taken = 0;
  for (const auto& [d, k] : order) {
    if (taken > 0 && taken >= pixels) break;
    int tx = int(k % size_t(across)), ty = int(k / size_t(across));
    take[k] = 1;
    taken += IntRect{r.x + tx * T, r.y + ty * T, T, T}.intersected(r).area();
  }
  if (taken == 0) return false;
  queueParts(n, *e, take);
  return true;
}

// A raster of the piece begun ahead, a band at a time, for this object or another (a cover
// that stopped, handed over to the next half of the transition).
LeafEntry* RasterCache::inProgress(const DrawNode& n, uint64_t pass) {
  const ArtPiece& a = n.art();
  auto begun = [&](const LeafEntry& e) {
    return e.aheadRows >= 0 && !e.ready && e.key == a.key && e.rect.contains(a.need) && e.raster.rect() == e.rect;
  };
  LeafCache& lc = n.rec->leaf[a.artIndex][size_t(a.mode)];
  for (auto& e : lc.entries)
    if (begun(*e)) return e.get();
  if (auto it = _leaves.find(a.lookKey); it != _leaves.end())
    for (auto& e : it->second)
      if (begun(*e)) return adopt(lc, e, entryLimit(a), pass);
  return nullptr;
}

// Whether the piece would be drawn fast (from a raster of another scale) once it has changed
// for as many passes as that takes.
bool RasterCache::mayGoFast(const DrawNode& n) {
  const ArtPiece& a = n.art();
  if (a.ref.kind != ArtKind::Vector || !a.resampleable) return false;
  return n.alpha < 1 || a.ref.graphics().items().size() >= MANY_PATHS;
}

// An outgrown raster begun for this look (or queued this pass) that serves the piece now (any
// turn, down to half its size).
LeafEntry* RasterCache::outgrownFor(const DrawNode& n, uint64_t pass) {
  const ArtPiece& a = n.art();
  auto it = _leaves.find(a.lookKey);
  if (it == _leaves.end()) return nullptr;
  for (auto& e : it->second) {
    if (!e->outgrown || e->ready || (e->aheadRows < 0 && e->used != pass) || e->raster.rect() != e->rect ||
        e->lookKey != a.lookKey || !e->artToRaster.isInvertible())
      continue;
    Matrix m = e->artToRaster.inverted().concat(a.artToRaster);
    if (RasterResampler::closeEnoughFast(m) && holdsNeed(*e, m, a.need))
      return adopt(n.rec->leaf[a.artIndex][size_t(a.mode)], e, entryLimit(a), pass);
  }
  return nullptr;
}

LeafEntry* RasterCache::outgrowing(DrawNode& n, const RenderPass& pass) {
  ArtPiece& a = n.art();
  const LeafEntry* from = a.entry;
  if (!from || !mayGoFast(n) || !from->artToRaster.isInvertible()) return nullptr;
  LeafCache& lc = n.rec->leaf[a.artIndex][size_t(a.mode)];
  if (lc.seenPass != pass.number || !lc.growing || lc.growth <= 0 || lc.misses + 1 < VOLATILE_PASSES) return nullptr;
  // How far the raster it draws from is stretched to it now (the stretch, not the scales: a turn
  // under a stage scaled unevenly stretches it too), and how far it will be: the rest of a growth
  // that slows down (eased) is foreseen from how it slowed in the last pass.
  double hi = 0, lo = 0;
  RasterResampler::stretch(from->artToRaster.inverted().concat(a.artToRaster), hi, lo);
  const double slowing = lc.lastGrowth > 0 ? std::clamp(lc.growth / lc.lastGrowth, 0.0, 1.0) : 1.0;
  double passes = 0, f = 1;
  for (int k = 0; k < OUTGROW_LEAD; ++k) passes += (f *= slowing);
  const double most = 1 + RasterResampler::MAX_SCALE_CHANGE;
  if (!(hi > 0) || hi * std::exp(lc.growth * passes) <= most) return nullptr;
  // One begun already (for another object growing alike, or in an earlier pass) goes on; one
  // made already that will take over when this one no longer serves will do.
  auto it = _leaves.find(a.lookKey);
  if (it != _leaves.end())
    for (auto& e : it->second) {
      if (!e->outgrown || e->lookKey != a.lookKey || e->raster.rect() != e->rect || !e->artToRaster.isInvertible())
        continue;
      double ehi = 0, elo = 0;
      RasterResampler::stretch(e->artToRaster.inverted().concat(a.artToRaster), ehi, elo);
      if (!(ehi < hi) || elo * most / hi < RasterResampler::MIN_SCALE) continue;
      if (e->ready) return nullptr;
      e->used = pass.number;
      return adopt(lc, e, entryLimit(a), pass.number);
    }
  // Twice the scale of the raster it draws from: that one serves the art until it has grown
  // into the new one's range (down to half its size).
  const double grow = std::min(2 / hi, std::sqrt(AHEAD_AREA / std::max(1.0, double(a.extent.area()))));
  if (grow * hi <= most) return nullptr;
  const Matrix& t = a.artToRaster;
  Matrix made(t.a * grow, t.b * grow, t.c * grow, t.d * grow, t.tx, t.ty);
  BoundsMemo memo;
  IntRect extent = IntRect::roundOut(ObjectArt::bounds(memo, a.ref, made)).inflated(1);
  const IntRect& l = a.coverLimit;
  IntRect rect =
      extent.intersected(IntRect::roundOut(Rectangle{l.x * grow, l.y * grow, l.w * grow, l.h * grow}).inflated(2));
  if (rect.empty()) return nullptr;
  auto next = std::make_shared<LeafEntry>();
  _leaves[0].push_back(next);  // filed under its look below
  LeafEntry* e = adopt(lc, next, entryLimit(a), pass.number);
  fileAs(*e, a, OUTGROWN_SALT, made);
  e->rect = rect;
  e->whole = rect.contains(extent);
  e->outgrown = true;
  e->used = pass.number;
  e->raster = Raster(rect);
  _bytes += e->raster.bytes();
  e->aheadRows = 0;
  return e;
}

bool RasterCache::rasterizeOutgrowing(const DrawNode& n, LeafEntry& e, const RenderPass& pass, int rows,
                                      RasterBackend backend) {
  e.used = pass.number;
  return drawRows(n, e, rows, backend);
}

bool RasterCache::drawRows(const DrawNode& n, LeafEntry& e, int rows, RasterBackend backend) {
  int k = std::clamp(rows, 1, e.rect.h - e.aheadRows);
  _rasterizedPixels += int64_t(k) * e.rect.w;
  RasterView v = e.raster.view();
  IntRect band{e.rect.x, e.rect.y + e.aheadRows, e.rect.w, k};
  const ArtPiece& a = n.art();
  // Vector art made in several bands has its curves flattened and its strokes outlined once,
  // for all of them: for each band again, that cost most of what a band of a few rows did.
  if (backend == RasterBackend::Agg && a.ref.kind == ArtKind::Vector && (e.outlines || k < e.rect.h - e.aheadRows)) {
    const Graphics& art = a.ref.graphics();
    if (!e.outlines || !VectorRasterizer::fits(*e.outlines, art, e.artToRaster, n.tint, a.mode, v))
      e.outlines = VectorRasterizer::prepare(art, e.artToRaster, n.tint, a.mode, v);
  }
  if (e.outlines) VectorRasterizer::reach(*e.outlines, a.ref.graphics(), band);
  if (!e.outlines || !VectorRasterizer::draw(*e.outlines, a.ref.graphics(), v, band))
    ArtRasterizer::draw(a, n.tint, e.artToRaster, v, band, backend);
  e.aheadRows += k;
  if (e.aheadRows < e.rect.h) return false;
  e.outlines.reset();
  e.aheadRows = -1;
  e.ready = true;
  e.opaque = Painter::mayOcclude(v) ? Compositor::opaqueRect(v) : IntRect{};
  return true;
}

bool RasterCache::rasterizeRows(DrawNode& n, const RenderPass& pass, int rows, RasterBackend backend) {
  ArtPiece& a = n.art();
  LeafEntry* e = a.entry ? nullptr : inProgress(n, pass.number);
  if (!e) {
    if (a.entry) return a.entry->ready;
    requestLeaf(n, pass);
    if (!a.entry || a.entry->ready || _jobs.empty() || _jobs.back().entry != a.entry || _jobs.back().partial)
      return a.entry && a.entry->ready;
    _jobs.pop_back();  // made here instead, a band at a time
    e = a.entry;
    e->raster = Raster(e->rect);
    _bytes += e->raster.bytes();
    e->opaque = {};
    e->aheadRows = 0;
  }
  e->used = pass.number;
  a.entry = e;
  return drawRows(n, *e, rows, backend);
}

void RasterCache::keep(const DrawNode& n, uint64_t key, uint64_t pass) {
  const ArtPiece& a = n.art();
  for (auto& e : n.rec->leaf[a.artIndex][size_t(a.mode)].entries)
    if (e->key == key && e->ready) e->used = pass;
}

int64_t RasterCache::queuedArea() const {
  int64_t area = 0;
  for (const Job& j : _jobs) area += j.partial ? j.only.area() : j.entry->rect.area();
  return area;
}

size_t RasterCache::runJobs(WorkerPool& pool, RasterBackend backend) {
  if (_jobs.empty()) return 0;
  _rasterizedPixels += queuedArea();
  // Text and bitmaps go through cairo paths that are kept on this thread.
  std::vector<Job> parallel, here;
  for (const Job& j : _jobs) (j.node->art().ref.kind == ArtKind::Vector ? parallel : here).push_back(j);
  // The tiles of vector art made in parts are drawn from its outlines, each item's made once for
  // all of them. With helper threads the tiles walk their items at once, each its own: made here,
  // on this thread, the outlines would cost more time than they save; those made already (by the
  // bands of a raster begun ahead) serve.
  if (backend == RasterBackend::Agg)
    for (const Job& j : parallel) {
      LeafEntry& e = *j.entry;
      if (!j.part) continue;
      const ArtPiece& a = j.node->art();
      RasterView v = e.raster.view();
      bool fit =
          e.outlines && VectorRasterizer::fits(*e.outlines, a.ref.graphics(), e.artToRaster, j.node->tint, a.mode, v);
      if (pool.threads() > 0) {
        if (!fit) e.outlines.reset();
        continue;
      }
      if (!fit) e.outlines = VectorRasterizer::prepare(a.ref.graphics(), e.artToRaster, j.node->tint, a.mode, v);
      if (e.outlines) VectorRasterizer::reach(*e.outlines, a.ref.graphics(), j.only);
    }
  auto work = [&](const Job& j) {
    const ArtPiece& a = j.node->art();
    Raster& r = j.entry->raster;
    const IntRect& want = j.entry->rect;
    if (j.partial) {
      Compositor::clear(r.view(), j.only);
      if (!j.part || !j.entry->outlines ||
          !VectorRasterizer::draw(*j.entry->outlines, a.ref.graphics(), r.view(), j.only))
        ArtRasterizer::draw(a, j.node->tint, j.entry->artToRaster, r.view(), j.only, backend);
      if (j.part) {  // what it hides is found from its tiles drawn fully opaque
        const IntRect& er = j.entry->rect;
        const int across = tilesAcross(er);
        for (int y = j.only.y; y < j.only.bottom(); y += T)
          for (int x = j.only.x; x < j.only.right(); x += T) {
            size_t k = size_t((y - er.y) / T) * size_t(across) + size_t((x - er.x) / T);
            j.entry->solid[k] = allOpaque(r.view(), IntRect{x, y, T, T}.intersected(er));
          }
        return;
      }
      if (j.entry->opaque.intersects(j.only) || (j.entry->opaque.empty() && Painter::mayOcclude(r.view())))
        j.entry->opaque = Compositor::opaqueRect(r.view());
      return;
    }
    if (r.rect().w == want.w && r.rect().h == want.h && !r.empty()) {
      r.moveTo(want.x, want.y);
      Compositor::clear(r.view(), want);
    } else {
      r = Raster(want);
    }
    RasterView v = r.view();
    ArtRasterizer::draw(a, j.node->tint, j.entry->artToRaster, v, v.rect(), backend);
    j.entry->opaque = Painter::mayOcclude(v) ? Compositor::opaqueRect(v) : IntRect{};
  };
  pool.run(parallel.size(), [&](size_t i) { work(parallel[i]); });
  for (const Job& j : here) work(j);
  std::vector<LeafEntry*> parted;
  for (const Job& j : _jobs) {
    j.entry->ready = true;
    _bytes += j.entry->raster.bytes();
    if (j.part && std::find(parted.begin(), parted.end(), j.entry) == parted.end()) parted.push_back(j.entry);
  }
  // A raster made in parts hides what lies under its tiles drawn fully opaque (those not drawn
  // yet are transparent): it covers a screen as it sweeps in. The grid of tiles need not meet
  // the edge of its opaque body: the pixels beyond the whole tiles are won back, or the screen
  // under a cover that has closed would show at its edges and be rasterized there.
  for (LeafEntry* e : parted) {
    e->opaque = Compositor::growOpaque(e->raster.view(), solidRect(e->rect, e->solid, tilesAcross(e->rect)), T);
    if (std::find(e->pending.begin(), e->pending.end(), 1) == e->pending.end()) {  // whole now
      e->pending.clear();
      e->outlines.reset();
    }
  }
  size_t n = _jobs.size();
  _jobs.clear();
  return n;
}

IntRect RasterCache::withRoom(const IntRect& r) { return r.inflated(std::max(GROW_ROOM, std::max(r.w, r.h) / 2)); }

// --- groups ------------------------------------------------------------------------------------

GroupCache& RasterCache::cacheFor(const DrawNode& n, const RenderPass& pass) {
  const GroupPiece& g = n.group();
  if (!g.flat) return n.rec->groups[pass.view];
  auto& flats = n.rec->flats;
  for (auto& f : flats)
    if (f->key == g.contentKey && f->rect == g.content) return *f;
  GroupCache* victim = nullptr;
  for (auto& f : flats)
    if (f->used != pass.number && (!victim || f->used < victim->used)) victim = f.get();
  if (!victim || flats.size() < FLATS_PER_CONTAINER) victim = flats.emplace_back(std::make_unique<GroupCache>()).get();
  victim->ready = false;
  victim->key = g.contentKey;
  victim->rect = g.content;
  victim->used = pass.number;
  return *victim;
}

bool RasterCache::groupFresh(const DrawNode& n, const RenderPass& pass) {
  const GroupCache& gc = cacheFor(n, pass);
  if (!pass.useCaches) return gc.renderedPass == pass.number;
  const GroupPiece& g = n.group();
  return gc.ready && !gc.approximate && gc.key == g.contentKey && gc.rect.contains(g.content);
}

namespace {

IntRect grownBy(const IntRect& r, int x, int y) {
  return r.empty() ? IntRect{} : IntRect{r.x - x, r.y - y, r.w + 2 * x, r.h + 2 * y};
}

// The same child as the one the group drew: the same object, the same kind of piece.
bool sameChild(const ChildState& st, const DrawNode& c) {
  return st.rec == c.rec && st.group == !c.isArt() && (!c.isArt() || st.artIndex == c.art().artIndex);
}

}  // namespace

uint64_t RasterCache::placeOf(const DrawNode& art) {
  const ArtPiece& a = art.art();
  return RenderHash().point(a.rasterX, a.rasterY).real(art.alpha).value;
}

// The pixels a child can have changed since the group drew it (group space, before filters).
IntRect RasterCache::childChange(const DisplayList& list, const ChildState& st, const DrawNode& c) {
  if (c.tree == st.tree && !st.approximate) return {};
  IntRect both = st.bounds.united(c.bounds);
  if (st.approximate) return both;  // drawn resampled: all of it is drawn again
  if (c.isArt()) {
    const ArtPiece& a = c.art();
    // A drawing that only grew, in the same place: only what it added.
    if (a.baseKey == st.baseKey && a.grewFrom != 0 && a.grewFrom == st.version && placeOf(c) == st.place)
      return a.grown.translated(a.rasterX, a.rasterY).intersected(c.bounds);
    return both;
  }
  const GroupPiece& cg = c.group();
  if (cg.snapped && cg.partial && list.ownWithMask(c) == st.own) return cg.dirty.translated(cg.groupX, cg.groupY);
  return both;
}

// The children are compared with those the group drew, one by one where the same objects come in
// the same order: a changed one (moved, faded, redrawn, turned) changed the pixels where it was
// and where it is. Where the order differs (children added, removed or restacked), everything
// between the first and the last difference counts as changed.
void RasterCache::findPartial(DisplayList& list, uint32_t gi, const RenderPass& pass) {
  DrawNode& node = list[gi];
  GroupPiece& g = node.group();
  if (!pass.useCaches || g.flat) return;
  const GroupCache& gc = node.rec->groups[pass.view];
  if (!gc.ready || gc.sourceKey != g.sourceKey || !gc.rect.contains(g.content)) return;
  // Filters that changed (a glow fading in, or going) are applied again to the kept unfiltered
  // pixels: the source, or the raster of a group that had no filters.
  const bool refilter = gc.ownKey != g.ownKey;
  if (refilter && !(gc.source.rect() == gc.rect || (g.filters && gc.unfiltered() && gc.raster.rect() == gc.rect)))
    return;
  if (!refilter && gc.key == g.contentKey && !gc.approximate) return;  // fresh
  std::vector<uint32_t> now;
  for (uint32_t i = g.maskEnd; i < node.end; i = list[i].end) now.push_back(i);
  const std::vector<ChildState>& was = gc.children;
  size_t head = 0, tail = 0;
  while (head < now.size() && head < was.size() && sameChild(was[head], list[now[head]])) ++head;
  while (tail < now.size() - head && tail < was.size() - head &&
         sameChild(was[was.size() - 1 - tail], list[now[now.size() - 1 - tail]]))
    ++tail;
  IntRect d;
  for (size_t k = 0; k < head; ++k) d = d.united(childChange(list, was[k], list[now[k]]));
  for (size_t k = 0; k < tail; ++k)
    d = d.united(childChange(list, was[was.size() - 1 - k], list[now[now.size() - 1 - k]]));
  for (size_t k = head; k < was.size() - tail; ++k) d = d.united(was[k].bounds);
  for (size_t k = head; k < now.size() - tail; ++k) d = d.united(list[now[k]].bounds);
  g.partial = true;
  // (the cached raster may reach past the content: what was drawn there goes too, as the filters
  // would see it)
  g.contentDirty = d.intersected(gc.rect);
  g.dirty = grownBy(g.contentDirty, g.padX, g.padY).intersected(gc.rect);
  if (refilter) g.dirty = g.dirty.united(g.content).united(gc.content).intersected(gc.rect);
}

void RasterCache::reset(Raster& r, const IntRect& rect) {
  if (r.rect() == rect && !r.empty()) {
    Compositor::clear(r.view(), rect);
    return;
  }
  _bytes -= r.bytes();
  r = Raster(rect);
  _bytes += r.bytes();
}

void RasterCache::free(Raster& r) {
  _bytes -= r.bytes();
  r = Raster();
}

// --- memory ------------------------------------------------------------------------------------

// Its art rasters stay for a while, for another object that shows the same art to take up
// (the next half of a transition), unless other objects draw from them already.
void RasterCache::release(ObjectRecord& r) {
  for (auto& byIndex : r.leaf)
    for (auto& lc : byIndex) lc.entries.clear();
  for (auto& g : r.groups) _bytes -= g.raster.bytes() + g.source.bytes();
  for (auto& f : r.flats) _bytes -= f->raster.bytes();
}

void RasterCache::dropPixels(ObjectRecord& r) {
  for (auto& byIndex : r.leaf)
    for (auto& lc : byIndex) {
      for (auto& e : lc.entries)
        if (e.use_count() <= 2) {  // no other object draws from it
          free(e->raster);
          e->ready = false;
        }
      lc.entries.clear();
    }
  release(r);
  for (auto& g : r.groups) g = GroupCache{};
  r.flats.clear();
}

void RasterCache::clear() {
  for (auto& [obj, r] : _records.all()) dropPixels(r);
  _leaves.clear();
  _bytes = 0;
}

// Lets go of what dead objects' records hold (the records stay a while for the damage), then
// frees the art rasters that no record holds and that no object drew from lately.
void RasterCache::reap(uint64_t pass) {
  for (auto& [obj, r] : _records.all())
    if (r.life.expired())
      for (auto& byIndex : r.leaf)
        for (auto& lc : byIndex) lc.entries.clear();
  for (auto it = _leaves.begin(); it != _leaves.end();) {
    LeafList& list = it->second;
    std::erase_if(list, [&](std::shared_ptr<LeafEntry>& e) {
      if (e.use_count() > 1 || (!e->raster.empty() && e->used + ORPHAN_PASSES >= pass)) return false;
      free(e->raster);
      return true;
    });
    it = list.empty() ? _leaves.erase(it) : std::next(it);
  }
}

void RasterCache::maintain(const DamageTracker& damage, uint64_t pass) {
  if (pass >= _lastSweep + SWEEP_EVERY) {
    _lastSweep = pass;
    auto& all = _records.all();
    for (auto it = all.begin(); it != all.end();) {
      ObjectRecord& r = it->second;
      if (r.life.expired() && !damage.listed(r)) {
        release(r);
        it = all.erase(it);
        continue;
      }
      if (r.used + UNUSED_PASSES < pass) dropPixels(r);  // keep the record, drop the pixels
      ++it;
    }
  }
  if (pass >= _lastReap + REAP_EVERY) {
    _lastReap = pass;
    reap(pass);
  }
  if (_bytes > _budget) evict(pass);
}

void RasterCache::evict(uint64_t pass) {
  struct Item {
    uint64_t used;
    Raster* raster;
    bool* ready;
    Raster* source = nullptr;  // a group's unfiltered pixels go with its raster
  };
  std::vector<Item> items;
  // Rasters of art no object holds go first (their objects are gone; only another object
  // showing the same art could take them up), then the least lately used.
  std::vector<Item> orphans;
  for (auto& [look, list] : _leaves)
    for (auto& e : list)
      if (!e->raster.empty() && e->used != pass)
        (e.use_count() == 1 ? orphans : items).push_back({e->used, &e->raster, &e->ready});
  for (auto& [obj, r] : _records.all()) {
    for (auto& g : r.groups)
      if (!g.raster.empty() && g.used != pass) items.push_back({g.used, &g.raster, &g.ready, &g.source});
    for (auto& f : r.flats)
      if (!f->raster.empty() && f->used != pass) items.push_back({f->used, &f->raster, &f->ready});
  }
  auto older = [](const Item& a, const Item& b) { return a.used < b.used; };
  std::sort(orphans.begin(), orphans.end(), older);
  std::sort(items.begin(), items.end(), older);
  items.insert(items.begin(), orphans.begin(), orphans.end());
  size_t goal = _budget / 10 * 9;
  for (const Item& it : items) {
    if (_bytes <= goal) break;
    free(*it.raster);
    *it.ready = false;
    if (it.source) free(*it.source);
  }
}

}  // namespace rt
