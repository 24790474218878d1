#include "runtime/render/Painter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "runtime/render/ArtRasterizer.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/FilterEffects.h"
#include "runtime/render/RasterResampler.h"
#include "runtime/render/WorkerPool.h"

namespace rt {

namespace {

constexpr int64_t BAND_MIN_PIXELS = 1 << 16;  // less is painted by one thread

constexpr int MIN_AHEAD_ROWS = 8;  // bands of a large hidden raster are at least this tall
// Art made ahead in frames that would otherwise cost little (a look of what shows soon) goes in
// order, bottom first, in bands of at most so many rows, the time looked at after each: what a
// piece costs is not foreseen well from its area (a dense band costs several times the one
// before), and one band too many must not make a cheap frame slow.
constexpr int STEP_ROWS = 16;
// Hidden art made ahead goes in bands of at most so many rows, the time looked at after each.
constexpr int AHEAD_STEP_ROWS = 48;

constexpr int FILTER_ROOM = 32;  // room for a filter's reach to grow, past what a group covers

constexpr int64_t ONCE_HIDES_PIXELS = 1 << 18;  // art drawn straight hides what is under it from this size

constexpr uint64_t SCRATCH_KEPT_PASSES = 30;  // scratch rasters unused this long are freed
// Costs of art drawn straight, as measured in the game (one core): each job that draws a piece
// walks each of its paths again, about this long per path; a pixel drawn once and composited
// by the jobs costs this much more than drawing it in place; a pixel of the box that no job
// needs costs a fill.
constexpr double JOB_PATH_NS = 20000, ONCE_PIXEL_NS = 1.5, FILL_PIXEL_NS = 3;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

}  // namespace

// --- preparing -----------------------------------------------------------------------------------

size_t Painter::prepare(const std::vector<IntRect>& rects, const RenderPass& pass, size_t& groupsRendered,
                        size_t& groupsPatched, bool occlude, double spentMs) {
  auto t0 = Clock::now();
  _pass = &pass;
  _groupsRendered = _groupsPatched = 0;
  _ahead = 0;
  _plan.clear();
  _hidden.clear();
  _once.clear();  // (art of the last pass: its nodes' places hold other art now)
  size_t rasterized = 0;
  if (occlude && pass.useCaches)
    planOcclusion(rects, rasterized);
  else
    for (const IntRect& r : rects) _plan.push_back({r, 0, false});
  for (const PaintJob& j : _plan) collect(j.start, _list.size(), j.rect);
  int64_t area = _cache.queuedArea();
  auto t1 = Clock::now();
  size_t jobs = _cache.runJobs(_pool, _backend);
  rasterized += jobs;
  if (area >= OCCLUSION_TILE * OCCLUSION_TILE)
    learnRate(msSince(t1) * double(std::min<size_t>(jobs, size_t(_pool.threads() + 1))), area);
  for (const PaintJob& j : _plan) prepareGroups(j.start, _list.size(), j.rect);
  drawStraightOnce();
  double left = 0;
  if (_aheadMs > 0 && pass.useCaches) {
    // The frame's painting is still to come: what the budget leaves after it goes ahead, to
    // hidden art first, then to large art that stopped moving, then to the tiles of rasters
    // made in parts that do not show yet.
    int64_t painted = 0;
    for (const PaintJob& j : _plan) painted += j.rect.area();
    double paintMs = double(painted) * _paintNsPerPixel * 1e-6 / double(_pool.threads() + 1);
    left = _aheadMs - spentMs - msSince(t0) - paintMs;
    if (!_hidden.empty()) left = rasterizeAhead(left);
  }
  if (!_list.settling.empty()) left = settle(left);
  if (_aheadMs > 0 && pass.useCaches && occlude) left = growAhead(left);
  if (_aheadMs > 0 && pass.useCaches) finishParts(left);
  rasterized += _cache.runJobs(_pool, _backend);  // (nothing queued is left for a later pass)
  _isHidden.clear();
  groupsRendered += _groupsRendered;
  groupsPatched += _groupsPatched;
  _pass = nullptr;
  return rasterized;
}

double Painter::prepareAhead(const RenderPass& pass, double leftMs) {
  _pass = &pass;
  _ahead = 0;
  _hidden.clear();
  _isHidden.assign(_list.size(), 0);
  collectHidden(0, _list.size(), _list.siblingsBounds(0, _list.size()));
  // Art of which more than a quarter lies off the stage is left out: it is about to sweep in
  // (moving on whole pixels), and a raster cut to what shows would serve it badly.
  std::erase_if(_hidden, [&](uint32_t i) { return _list[i].bounds.area() * 4 < _list[i].art().extent.area() * 3; });
  for (uint32_t i : _hidden)
    if (_cache.readyLeaf(_list[i])) _cache.keep(_list[i], _list[i].art().key, pass.number);
  double left = rasterizeAhead(leftMs, true);
  _ahead += _cache.runJobs(_pool, _backend);
  _isHidden.clear();
  _pass = nullptr;
  return left;
}

// --- occlusion -----------------------------------------------------------------------------------

// Where a top-level node hides everything under it: the fully opaque part of its kept raster,
// when it composites that raster unchanged (full alpha, over).
IntRect Painter::occluderRect(DrawNode& n) {
  if (n.alpha < 1) return {};
  if (n.isArt()) {
    const ArtPiece& a = n.art();
    if (a.mode != PaintMode::Normal || !a.direct.empty()) return {};
    for (const Once& o : _once)
      if (o.node == &n) return o.opaque.intersected(n.bounds);
    if (a.resampled) return resampledOpaque(a).intersected(n.bounds);
    const LeafEntry* e = _cache.readyLeaf(n);
    if (!e || e->opaque.empty()) return {};
    return e->opaque.translated(a.rasterX, a.rasterY).intersected(n.bounds);
  }
  const GroupPiece& g = n.group();
  if (!g.flat || !_cache.groupFresh(n, *_pass)) return {};
  return _cache.cacheFor(n, *_pass).opaque.intersected(n.bounds);
}

namespace {

struct Occluder {
  IntRect rect;
  uint32_t index;
};

// Whether the occluders from the top down to (and with) one of index >= `above` hide all of
// `r`; `lowest` gets the index of the lowest one needed. `open` is scratch space.
bool hidden(const IntRect& r, const std::vector<Occluder>& occluders, uint32_t above, std::vector<IntRect>& open,
            uint32_t* lowest = nullptr) {
  open.assign(1, r);
  for (size_t k = occluders.size(); k-- > 0 && occluders[k].index >= above;) {
    const IntRect& o = occluders[k].rect;
    bool took = false;
    for (size_t q = 0; q < open.size();) {
      IntRect u = open[q];
      if (!u.intersects(o)) {
        ++q;
        continue;
      }
      took = true;
      open[q] = open.back();
      open.pop_back();
      IntRect c = u.intersected(o);
      IntRect rest[4] = {{u.x, u.y, u.w, c.y - u.y},
                         {u.x, c.bottom(), u.w, u.bottom() - c.bottom()},
                         {u.x, c.y, c.x - u.x, c.h},
                         {c.right(), c.y, u.right() - c.right(), c.h}};
      for (const IntRect& p : rest)
        if (!p.empty()) open.push_back(p);
    }
    if (took && open.empty()) {
      if (lowest) *lowest = occluders[k].index;
      return true;
    }
  }
  return false;
}

}  // namespace

// A raster resampled under a turn or scale close to its own hides, inside its opaque part as it
// is placed, the pixels whose filter taps all fall there: a rectangle inscribed in the turned
// and scaled opaque part, less a margin for the taps.
IntRect Painter::resampledOpaque(const ArtPiece& a) {
  const LeafEntry* e = a.entry;
  if (!e || !e->ready || e->opaque.w <= 4 || e->opaque.h <= 4 || !e->artToRaster.isInvertible()) return {};
  Matrix artToTarget = a.artToRaster.concat(Matrix::translation(a.rasterX, a.rasterY));
  Matrix m = e->artToRaster.inverted().concat(artToTarget);
  const IntRect& o = e->opaque;
  double w = o.w - 4, h = o.h - 4;
  Point c = m.transform(Point{o.x + o.w / 2.0, o.y + o.h / 2.0});
  double iw = std::abs(m.a) * w - std::abs(m.c) * h, ih = std::abs(m.d) * h - std::abs(m.b) * w;
  if (!(iw > 0 && ih > 0)) return {};
  double x0 = std::ceil(c.x - iw / 2), y0 = std::ceil(c.y - ih / 2);
  double x1 = std::floor(c.x + iw / 2), y1 = std::floor(c.y + ih / 2);
  if (!(x1 > x0 && y1 > y0) || std::abs(x0) > 1e8 || std::abs(y0) > 1e8 || x1 - x0 > 1e8 || y1 - y0 > 1e8) return {};
  return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

// The pixels within `box` of what lies under node `below` that cost more than compositing a
// raster: art not made yet, and groups drawn anew each time they are painted (masked ones).
int64_t Painter::costlyUnder(uint32_t below, const IntRect& box) const {
  int64_t pixels = 0;
  for (uint32_t i = 0; i < below; ++i) {
    const DrawNode& n = _list[i];
    IntRect r = n.bounds.intersected(box);
    if (r.empty()) {
      if (!n.isArt()) i = n.end - 1;  // (nothing inside it meets the box either)
      continue;
    }
    if (n.isArt()) {
      if (n.art().direct.empty() && !_cache.readyLeaf(n)) pixels += r.area();
      continue;
    }
    const GroupPiece& g = n.group();
    if ((g.snapped || g.flat) ? _cache.groupFresh(n, *_pass) : g.maskMode != MaskMode::None) {
      if (!g.snapped && !g.flat) pixels += r.area();  // (a fresh raster costs no more than art's)
      i = n.end - 1;
    }
  }
  return pixels;
}

// Cuts the rectangles into tiles and starts each tile at the lowest of the opaque pieces that
// together hide it; neighbouring tiles that start at the same node are painted as one.
void Painter::planOcclusion(const std::vector<IntRect>& rects, size_t& rasterized) {
  std::vector<uint32_t> top;  // the top-level nodes
  for (uint32_t i = 0; i < _list.size(); i = _list[i].end) top.push_back(i);
  std::vector<Occluder> occluders;
  std::vector<IntRect> open, shows;  // scratch
  // What shows of a top-level piece past the opaque pieces above it, anywhere on the stage
  // (into `shows`), and whether any of that is in the rectangles.
  auto showing = [&](const DrawNode& n, uint32_t index) {
    shows.clear();
    if (!hidden(n.bounds, occluders, index, open)) shows = open;
    for (const IntRect& s : shows)
      for (const IntRect& r : rects)
        if (s.intersects(r)) return true;
    return false;
  };
  // From the top down: rasters made in parts get the tiles that show now, and large pieces
  // that have no raster yet (a transition's cover that has just appeared) are rasterized where
  // they show, first, so that they hide what they cover and those under them are made only
  // where they still show.
  int64_t damaged = 0;
  for (const IntRect& r : rects) damaged += r.area();
  for (size_t t = top.size(); t-- > 0;) {
    DrawNode& n = _list[top[t]];
    if (n.isArt()) {
      const IntRect& b = n.bounds;
      const LeafEntry* e = _cache.readyLeaf(n);
      bool parted = e && !e->pending.empty();
      bool large = !e && n.alpha >= 1 && n.art().mode == PaintMode::Normal && n.art().direct.empty() &&
                   b.area() * 8 >= damaged && b.w >= OCCLUSION_TILE && b.h >= OCCLUSION_TILE;
      if ((parted || large) && (showing(n, top[t]) || (parted && !shows.empty()))) {
        _cache.requestLeaf(n, *_pass, true, shows);
        rasterized += _cache.runJobs(_pool, _backend);
        // A large opaque piece that gets no raster (a cover that zooms and turns) is drawn
        // once now, where it shows in the rectangles, so that its opaque part hides what it
        // covers as a raster's would: what lies under it is then neither made nor painted.
        if (large && straight(n) && n.art().ref.kind == ArtKind::Vector) {
          IntRect box;
          int64_t needed = 0;
          for (const IntRect& s : shows)
            for (const IntRect& r : rects) {
              IntRect c = s.intersected(r);
              if (c.empty()) continue;
              box = box.empty() ? c : box.united(c);
              needed += c.area();
            }
          // Only where it hides much, and much that costs: a smaller piece, or one over art
          // that is all made and cheap to composite (a screen it closes over), hides too little
          // to pay for compositing it and for the look at its pixels. Not for a few small
          // rectangles far apart either: the box between them would cost more.
          if (needed >= ONCE_HIDES_PIXELS && needed * 2 >= box.area() && costlyUnder(top[t], box) * 8 >= needed) {
            drawOnce(n, box);
            _once.back().opaque = Compositor::opaqueRect(_once.back().view, 8, &_pool);
          }
        }
      }
    }
    IntRect o = occluderRect(n);
    if (o.w >= OCCLUSION_TILE && o.h >= OCCLUSION_TILE) occluders.insert(occluders.begin(), {o, top[t]});
  }
  if (occluders.empty()) {
    for (const IntRect& r : rects) _plan.push_back({r, 0, false});
    return;
  }
  constexpr int T = OCCLUSION_TILE;
  auto floorTo = [](int v) { return v >= 0 ? v / T * T : -((-v + T - 1) / T) * T; };
  for (const IntRect& r : rects) {
    if (r.empty()) continue;
    size_t rowBegin = _plan.size(), rowCount = 0;  // the jobs of the row above
    for (int ty = floorTo(r.y); ty < r.bottom(); ty += T) {
      std::vector<PaintJob> row;
      for (int tx = floorTo(r.x); tx < r.right(); tx += T) {
        IntRect tile = IntRect{tx, ty, T, T}.intersected(r);
        PaintJob job{tile, 0, false};
        job.covered = hidden(tile, occluders, 0, open, &job.start);
        PaintJob* last = row.empty() ? nullptr : &row.back();
        if (last && last->start == job.start && last->covered == job.covered && last->rect.right() == tile.x)
          last->rect.w += tile.w;
        else
          row.push_back(job);
      }
      bool same = rowCount == row.size();
      for (size_t k = 0; same && k < row.size(); ++k) {
        const PaintJob& above = _plan[rowBegin + k];
        same = above.rect.x == row[k].rect.x && above.rect.w == row[k].rect.w && above.start == row[k].start &&
               above.covered == row[k].covered && above.rect.bottom() == row[k].rect.y;
      }
      if (same) {
        for (size_t k = 0; k < row.size(); ++k) _plan[rowBegin + k].rect.h += row[k].rect.h;
        continue;
      }
      rowBegin = _plan.size();
      rowCount = row.size();
      _plan.insert(_plan.end(), row.begin(), row.end());
    }
  }
  // What the opaque pieces hide, damaged or not, may be wanted soon: it is rasterized ahead
  // when time allows.
  _isHidden.assign(_list.size(), 0);
  IntRect all = _list.siblingsBounds(0, _list.size());
  for (int ty = floorTo(all.y); ty < all.bottom(); ty += T)
    for (int tx = floorTo(all.x); tx < all.right(); tx += T) {
      IntRect tile = IntRect{tx, ty, T, T}.intersected(all);
      uint32_t start = 0;
      if (hidden(tile, occluders, 0, open, &start)) collectHidden(0, start, tile);
    }
}

void Painter::collectHidden(uint32_t b, uint32_t e, const IntRect& clip) {
  for (uint32_t i = b; i < e; i = _list[i].end) {
    DrawNode& n = _list[i];
    if (!n.bounds.intersects(clip)) continue;
    if (n.isArt()) {
      if (n.art().direct.empty() && !_isHidden[i]) {
        _isHidden[i] = 1;
        _hidden.push_back(i);
      }
      continue;
    }
    const GroupPiece& g = n.group();
    if (!g.snapped && !g.flat) {
      collectHidden(g.maskEnd, n.end, clip);
    } else if (g.snapped && !_cache.groupFresh(n, *_pass)) {
      // A cached group is drawn when it shows; one without a fresh raster (a card of a screen
      // built under the cover) will need all its art then, so that art is made ahead too.
      collectHidden(g.maskEnd, n.end, g.content);
    }
  }
}

// Rasterizes hidden art while the frame stays within the budget, in batches that the helper
// threads share; the cost of a piece is foreseen from its area at the rate (one thread's) that
// the last pieces took. Pieces too large for what is left are made a band of rows at a time.
double Painter::rasterizeAhead(double left, bool inSteps) {
  const int workers = _pool.threads() + 1;
  size_t next = 0;
  while (!inSteps && left > 0 && next < _hidden.size()) {
    double sumMs = 0, maxMs = 0;
    int64_t batchArea = 0;
    int batch = 0;
    for (; next < _hidden.size() && batch < workers; ++next) {
      DrawNode& n = _list[_hidden[next]];
      ArtPiece& a = n.art();
      if (a.entry || _cache.readyLeaf(n)) continue;  // wanted where it shows, or kept already
      int64_t area = a.cover.area();
      double ms = double(area) * _nsPerPixel * 1e-6;
      if (area <= 0 || std::max(maxMs, ms) > left || (sumMs + ms) / workers > left) continue;
      _cache.requestLeaf(n, *_pass);
      if (!a.entry || a.entry->ready) continue;  // art that changes every frame gets no raster
      sumMs += ms;
      maxMs = std::max(maxMs, ms);
      batchArea += a.entry->rect.area();
      ++batch;
    }
    if (batch == 0) break;
    auto t0 = Clock::now();
    _ahead += _cache.runJobs(_pool, _backend);
    double ms = msSince(t0);
    left -= ms;
    learnRate(ms * std::min(batch, workers), batchArea);
  }
  // Bands cost little more than the whole (each leaves out the items that cannot reach it), so
  // what is left goes to the large pieces in turn, each finished before the next is begun.
  for (uint32_t i : _hidden) {
    if (left <= 0) break;
    DrawNode& n = _list[i];
    ArtPiece& a = n.art();
    if (a.entry || _cache.readyLeaf(n) || a.cover.empty()) continue;
    bool more = true;
    while (more && left > 0) {
      // Art costs what its items make it cost: a piece's first band is sized from the rate of
      // rasterizing in general, with room to spare, the next ones from what its last band took.
      const LeafEntry* begun = _cache.inProgressLeaf(n, _pass->number);
      double ns = begun && begun->bandNs > 0 ? begun->bandNs : 2 * _nsPerPixel;
      int rows = int(std::min(1e6, left * 1e6 / (ns * double(a.cover.w))));
      // (In steps a band goes ahead while any time is left: a rate learnt from dense art would
      // otherwise stop everything.) Otherwise bands are of a few rows too, the clock read after
      // each: the rows to come may cost far more than the last ones (denser, or items met first).
      if (inSteps)
        rows = std::clamp(rows, MIN_AHEAD_ROWS, STEP_ROWS);
      else
        rows = std::min(rows, AHEAD_STEP_ROWS);
      if (rows < MIN_AHEAD_ROWS) return left;
      const int rowsLeft = begun ? begun->rect.h - begun->aheadRows : a.cover.h;
      auto t0 = Clock::now();
      bool ready = _cache.rasterizeRows(n, *_pass, rows, _backend);
      double ms = msSince(t0);
      left -= ms;
      if (a.entry) {
        int64_t pixels = int64_t(std::clamp(rows, 1, rowsLeft)) * a.entry->rect.w;
        a.entry->bandNs = ms * 1e6 / double(std::max<int64_t>(1, pixels));
        learnRate(ms, pixels);
      }
      _ahead += ready;
      // The piece goes on while time is left: the next band finds the raster begun.
      more = !ready && a.entry && !a.entry->ready;
      if (more) a.entry = nullptr;
    }
  }
  return left;
}

// Rasters made in parts get their missing tiles, nearest first to what shows, while time is left.
void Painter::finishParts(double left) {
  const int workers = _pool.threads() + 1;
  for (uint32_t i = 0; i < _list.size() && left > 0; ++i) {
    DrawNode& n = _list[i];
    if (!n.isArt() || !n.art().entry || n.art().entry->pending.empty()) continue;
    auto pixels = int64_t(left * 1e6 * workers / _nsPerPixel);
    if (pixels < Painter::OCCLUSION_TILE * Painter::OCCLUSION_TILE) break;
    if (!_cache.queueMoreParts(n, pixels)) continue;
    int64_t area = _cache.queuedArea();
    auto t0 = Clock::now();
    _ahead += _cache.runJobs(_pool, _backend);
    double ms = msSince(t0);
    left -= ms;
    learnRate(ms * workers, area);
  }
}

void Painter::learnPaint(double ms, int64_t pixels) {
  if (pixels < OCCLUSION_TILE * OCCLUSION_TILE) return;
  double rate = ms * 1e6 * double(_pool.threads() + 1) / double(pixels);
  _paintNsPerPixel = std::clamp(0.5 * _paintNsPerPixel + 0.5 * rate, 0.1, 50.0);
}

// Large art that stopped moving gets its exact raster (at its own sub-pixel place) ahead, a band
// at a time within what the frame leaves of the budget, and at least a few rows a frame, while
// it is shown from the raster it moved with.
double Painter::settle(double left) {
  for (DisplayList::Settling& s : _list.settling) {
    _cache.keep(s.exact, s.shownKey, _pass->number);
    const ArtPiece& a = s.exact.art();
    const LeafEntry* begun = _cache.inProgressLeaf(s.exact, _pass->number);
    double ns = begun && begun->bandNs > 0 ? begun->bandNs : 2 * _nsPerPixel;
    int rows = int(std::min(1e6, std::max(0.0, left) * 1e6 / (ns * double(std::max(1, a.cover.w)))));
    rows = std::max(rows, MIN_AHEAD_ROWS);
    const int rowsLeft = begun ? begun->rect.h - begun->aheadRows : a.cover.h;
    auto t0 = Clock::now();
    _ahead += _cache.rasterizeRows(s.exact, *_pass, rows, _backend);
    double ms = msSince(t0);
    left -= ms;
    if (LeafEntry* e = s.exact.art().entry)
      e->bandNs = ms * 1e6 / double(std::max<int64_t>(1, int64_t(std::clamp(rows, 1, rowsLeft)) * e->rect.w));
  }
  return left;
}

// Art growing fast that will soon outgrow the raster it is drawn from gets the next one ahead, a
// band at a time within half of what the frame leaves (art is foreseen to need it a few frames
// later, and a band's cost is foreseen from the last one's rows, which cost more or less than the
// next ones), so that no frame pays for all of it at once.
double Painter::growAhead(double leftMs) {
  double left = leftMs / 2;
  for (uint32_t i = 0; i < _list.size() && left > 0; ++i) {
    DrawNode& n = _list[i];
    if (!n.isArt() || !n.art().entry) continue;
    LeafEntry* e = _cache.outgrowing(n, *_pass);
    if (!e) continue;
    double ns = e->bandNs > 0 ? e->bandNs : 2 * _nsPerPixel;
    int rows = int(std::min(1e6, left * 1e6 / (ns * double(e->rect.w))));
    if (rows < MIN_AHEAD_ROWS) break;
    const int rowsLeft = e->rect.h - e->aheadRows;
    auto t0 = Clock::now();
    _ahead += _cache.rasterizeOutgrowing(n, *e, *_pass, rows, _backend);
    double ms = msSince(t0);
    left -= ms;
    int64_t pixels = int64_t(std::clamp(rows, 1, rowsLeft)) * e->rect.w;
    e->bandNs = ms * 1e6 / double(std::max<int64_t>(1, pixels));
    learnRate(ms, pixels);
  }
  return leftMs / 2 + left;
}

void Painter::learnRate(double ms, int64_t pixels) {
  double rate = ms * 1e6 / double(std::max<int64_t>(1, pixels));
  _nsPerPixel = std::clamp(0.5 * _nsPerPixel + 0.5 * rate, 0.5, 200.0);
}

// The art that the rectangle needs, inside stale groups too, gets its raster. Art painted
// straight into the frame (`onTop`) is painted only within the rectangle: a raster of it made in
// parts needs only the parts there; art in groups and masks may be drawn beyond.
void Painter::collect(uint32_t b, uint32_t e, const IntRect& clip, bool onTop) {
  for (uint32_t i = b; i < e; i = _list[i].end) {
    DrawNode& n = _list[i];
    IntRect r = n.bounds.intersected(clip);
    if (r.empty()) continue;
    if (n.isArt()) {
      if (_pass->useCaches && n.art().direct.empty())
        _cache.requestLeaf(n, *_pass, true, onTop ? std::span<const IntRect>(&r, 1) : std::span<const IntRect>());
      continue;
    }
    const GroupPiece& g = n.group();
    if (g.maskMode != MaskMode::None) collect(g.maskBegin, g.maskEnd, r, false);
    if (g.snapped || g.flat) {
      if (!_cache.groupFresh(n, *_pass))
        collect(g.maskEnd, n.end, patchable(n, _cache.cacheFor(n, *_pass)) ? g.contentDirty : g.content, false);
    } else {
      collect(g.maskEnd, n.end, r, false);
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
    bool partial = patchable(n, gc);
    prepareGroups(g.maskEnd, n.end, partial ? g.contentDirty : g.content);
    if (partial) {
      patchGroup(n, gc);
      _groupsPatched++;
    } else {
      redrawGroup(n, gc);
      _groupsRendered++;
    }
    gc.opaque = g.flat && mayOcclude(gc.raster.view()) ? Compositor::opaqueRect(gc.raster.view()) : IntRect{};
    gc.key = g.contentKey;
    gc.ownKey = g.ownKey;
    gc.sourceKey = g.sourceKey;
    gc.content = g.content;
    gc.approximate = false;
    for (uint32_t i = g.maskEnd; i < n.end && !gc.approximate; ++i)
      gc.approximate = _list[i].isArt() && _list[i].art().resampled;
    gc.rect = gc.raster.empty() ? g.content : gc.raster.rect();
    gc.ready = true;
    gc.renderedPass = _pass->number;
    gc.children.clear();
    for (uint32_t i = g.maskEnd; i < n.end; i = _list[i].end) {
      const DrawNode& c = _list[i];
      ChildState st;
      st.rec = c.rec;
      st.group = !c.isArt();
      st.tree = c.tree;
      st.bounds = c.bounds;
      for (uint32_t k = i; k < c.end && !st.approximate; ++k)
        st.approximate = _list[k].isArt() && _list[k].art().resampled;
      if (c.isArt()) {
        st.artIndex = c.art().artIndex;
        st.key = c.art().key;
        st.baseKey = c.art().baseKey;
        st.version = c.art().ref.version;
        st.place = RasterCache::placeOf(c);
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
  // A group whose content changes may grow: leave it room, so that growth can be patched. Past
  // the edge of what shows, the room is that of filters whose reach grows (a glow fading in
  // widens what the group covers there).
  IntRect rect = g.content;
  if (_pass->useCaches && !g.flat && gc.ready && gc.sourceKey == g.sourceKey && gc.key != g.contentKey)
    rect = (gc.raster.rect().contains(g.content) ? gc.raster.rect() : RasterCache::withRoom(g.content))
               .intersected(g.coverLimit.inflated(FILTER_ROOM).united(g.content));
  // New memory is painted on one thread: its pages come in slower when several threads touch
  // them first at once than when one does.
  const Raster& target = g.filters ? gc.source : gc.raster;
  const bool banded = !target.empty() && target.rect() == rect;
  _cache.reset(gc.raster, rect);
  RasterView v = gc.raster.view();
  if (!g.filters) {
    if (!gc.source.empty()) _cache.free(gc.source);
    paintContent(n, v, rect, banded);
    return;
  }
  // Filtered groups keep what they drew before filtering, so that a later change can be
  // filtered again where it is.
  _cache.reset(gc.source, rect);
  RasterView src = gc.source.view();
  paintContent(n, src, rect, banded);
  // Only the content is filtered: the room around it stays transparent, and the content holds
  // all that the filters spread.
  Compositor::composite(CompositeOp::Source, src, v, g.content);
  FilterEffects::apply(*g.filters, v.sub(g.content), g.filterScaleX, g.filterScaleY, g.opacityOnly, &_pool);
}

// Whether a stale group can be drawn again only where its children changed (found by the
// builder), over its kept raster (and, with filters, its kept unfiltered pixels).
bool Painter::patchable(const DrawNode& n, const GroupCache& gc) const {
  const GroupPiece& g = n.group();
  if (!g.partial || !_pass->useCaches || !gc.ready || !gc.rect.contains(g.content) || gc.raster.rect() != gc.rect)
    return false;
  if (g.filters) return gc.source.rect() == gc.rect || (gc.unfiltered() && g.dirty.contains(g.content));
  return gc.unfiltered() || gc.source.rect() == gc.rect;
}

// Draws only where the group's children changed. A filtered pixel depends on the source within
// the filters' reach, so the pixels of `dirty` (the change grown by that reach) are filtered
// again from the source within `dirty` grown by the reach once more: at the edges of that piece
// the filters see nothing beyond it, which spoils at most the reach, outside `dirty`.
void Painter::patchGroup(DrawNode& n, GroupCache& gc) {
  const GroupPiece& g = n.group();
  // Filters that come or go: the unfiltered pixels are kept, as the source or as the raster.
  if (g.filters && gc.unfiltered()) {
    gc.source = std::move(gc.raster);
    _cache.reset(gc.raster, gc.source.rect());
  } else if (!g.filters && !gc.unfiltered()) {
    _cache.free(gc.raster);
    gc.raster = std::move(gc.source);
  }
  if (g.contentDirty.empty() && g.dirty.empty()) return;
  RasterView target = g.filters ? gc.source.view() : gc.raster.view();
  Compositor::clear(target, g.contentDirty);
  paintContent(n, target, g.contentDirty, true);
  if (!g.filters || g.dirty.empty()) return;
  if (g.dirty.contains(g.content)) {
    // All that shows changed: filtered in place, as a group drawn whole is (beyond the content
    // the source is clear).
    Compositor::composite(CompositeOp::Source, gc.source.view(), gc.raster.view(), g.dirty);
    FilterEffects::apply(*g.filters, gc.raster.view().sub(g.content), g.filterScaleX, g.filterScaleY, g.opacityOnly,
                         &_pool);
    return;
  }
  IntRect from =
      IntRect{g.dirty.x - g.padX, g.dirty.y - g.padY, g.dirty.w + 2 * g.padX, g.dirty.h + 2 * g.padY}.intersected(
          gc.rect);
  Raster tmp(from);
  RasterView tv = tmp.view();
  Compositor::composite(CompositeOp::Source, gc.source.view(), tv, from);
  FilterEffects::apply(*g.filters, tv, g.filterScaleX, g.filterScaleY, g.opacityOnly, &_pool);
  Compositor::composite(CompositeOp::Source, tv, gc.raster.view(), g.dirty);
}

// --- art drawn straight -------------------------------------------------------------------------

// Art painted without a raster of its own: drawn straight where it is painted.
bool Painter::straight(const DrawNode& n) {
  const ArtPiece& a = n.art();
  return a.direct.empty() && !(a.entry && a.entry->ready) && n.alpha * 255 >= 0.5;
}

// Where the jobs paint each piece drawn straight: the box around it, the area and how many jobs.
void Painter::meetStraight(uint32_t b, uint32_t e, const IntRect& clip, std::vector<IntRect>& box,
                           std::vector<int64_t>& area, std::vector<uint32_t>& jobs) const {
  for (uint32_t i = b; i < e; i = _list[i].end) {
    const DrawNode& n = _list[i];
    IntRect r = n.bounds.intersected(clip);
    if (r.empty()) continue;
    if (n.isArt()) {
      if (!straight(n)) continue;
      box[i] = jobs[i] ? box[i].united(r) : r;
      area[i] += r.area();
      jobs[i]++;
      continue;
    }
    const GroupPiece& g = n.group();
    if (g.maskMode != MaskMode::None) meetStraight(g.maskBegin, g.maskEnd, r, box, area, jobs);
    if (!g.snapped && !g.flat) meetStraight(g.maskEnd, n.end, r, box, area, jobs);  // cached ones are drawn already
  }
}

// Each job pays the whole path of art it draws straight, however little of it the job covers
// (a full-screen heart cut into ten tiles by what covers parts of it walks its paths ten times).
// Art that several jobs paint is drawn once into a raster of the box around what they need,
// which they composite, as they would its kept raster: where the paths walked again would cost
// more than compositing (many paths, or many jobs), not where the box is much larger than what
// they need (two small corners far apart).
void Painter::drawStraightOnce() {
  if (_pass->useCaches && _plan.size() > 1) {
    const uint32_t count = _list.size();
    std::vector<IntRect> box(count);
    std::vector<int64_t> area(count, 0);
    std::vector<uint32_t> jobs(count, 0);
    for (const PaintJob& j : _plan) meetStraight(j.start, count, j.rect, box, area, jobs);
    for (uint32_t i = 0; i < count; ++i) {
      if (jobs[i] < 2) continue;
      const DrawNode& n = _list[i];
      if (std::any_of(_once.begin(), _once.end(), [&](const Once& o) { return o.node == &n; }))
        continue;  // drawn already
      // What drawing it once saves: each job but one walks all its paths again. What it costs:
      // compositing what the jobs need, clearing and filling the box beyond that.
      const ArtPiece& art = n.art();
      double items = art.ref.kind == ArtKind::Vector ? double(art.ref.graphics().items().size()) : 1;
      double saved = double(jobs[i] - 1) * items * JOB_PATH_NS;
      double spent = double(area[i]) * ONCE_PIXEL_NS + double(box[i].area() - area[i]) * FILL_PIXEL_NS;
      if (saved <= spent) continue;
      drawOnce(n, box[i]);
    }
  }
  // Scratch memory no pass has needed for a while is given back.
  while (!_scratch.empty() && _scratch.back().used + SCRATCH_KEPT_PASSES < _pass->number) _scratch.pop_back();
}

// Draws a piece without a raster into the next scratch raster, within `r`, for the jobs to composite.
void Painter::drawOnce(const DrawNode& n, const IntRect& r) {
  // (art grows no larger than all that the pass draws: the room stops there)
  const IntRect all = _list.siblingsBounds(0, _list.size());
  if (_scratch.size() <= _once.size()) _scratch.emplace_back();
  Scratch& sc = _scratch[_once.size()];
  IntRect has = sc.raster.rect();
  // With room: art that grows fills it over several frames. Room that would reach half of what
  // the pass draws takes all of it (a cover growing over the stage needs it a few frames later:
  // new memory costs as much again as drawing into it).
  auto room = [](int need, int most) {
    int w = need + need / 2;
    return w * 2 >= most ? std::max(need, most) : w;
  };
  if (has.w < r.w || has.h < r.h)
    sc.raster = Raster({0, 0, std::max(has.w, room(r.w, all.w)), std::max(has.h, room(r.h, all.h))});
  sc.used = _pass->number;
  RasterView v = sc.raster.view();
  v.width = r.w;
  v.height = r.h;
  v.x = r.x;
  v.y = r.y;
  const ArtPiece& a = n.art();
  Matrix artToTarget = a.artToRaster;
  artToTarget.tx += a.rasterX;
  artToTarget.ty += a.rasterY;
  // Vector art in bands on the helper threads, as the jobs would have drawn it.
  int bandCount = a.ref.kind == ArtKind::Vector ? std::clamp(r.h / MIN_AHEAD_ROWS, 1, _pool.threads() + 1) : 1;
  int rows = (r.h + bandCount - 1) / bandCount;
  auto drawBand = [&](size_t k) {
    IntRect band{r.x, r.y + int(k) * rows, r.w, std::min(rows, r.bottom() - (r.y + int(k) * rows))};
    if (band.empty()) return;
    Compositor::clear(v, band);  // (cleared by the thread that draws it: a large box costs)
    ArtRasterizer::draw(a, n.tint, artToTarget, v, band, _backend);
  };
  if (bandCount > 1)
    _pool.run(size_t(bandCount), drawBand);
  else
    drawBand(0);
  _once.push_back({&n, v, {}});
}

// --- painting ------------------------------------------------------------------------------------

// A group's content into its raster: with `banded`, in bands on the helper threads when there
// is enough of it (from outside the pool's loops: groups are prepared on the calling thread) and
// when the bands give the pixels of one piece. Art drawn straight is clipped to each band, which can move its
// edges a level at the seams: a glow's strength would show that. Uncached passes draw text and
// bitmaps straight from shared surfaces: one thread then.
void Painter::paintContent(const DrawNode& n, const RasterView& dst, const IntRect& clip, bool banded) const {
  const GroupPiece& g = n.group();
  bool exact = banded && _pass->useCaches;
  for (uint32_t i = g.maskEnd; i < n.end && exact; ++i) exact = !(_list[i].isArt() && straight(_list[i]));
  std::vector<IntRect> work = exact ? bands({clip}) : std::vector<IntRect>{clip};
  if (work.size() <= 1) {
    paintRange(g.maskEnd, n.end, dst, clip);
    return;
  }
  _pool.run(work.size(), [&](size_t i) { paintRange(g.maskEnd, n.end, dst, work[i]); });
}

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
  // Faded so far that its opacity rounds to nothing at 8 bits, it shows nothing whichever way it
  // is drawn (each way scales by the alpha last): it costs nothing either.
  if (n.alpha * 255 < 0.5) return;
  if (!a.direct.empty()) {
    RasterView v = a.direct;
    v.x = a.rasterX;
    v.y = a.rasterY;
    Compositor::composite(CompositeOp::Over, v, dst, r, n.alpha);
    return;
  }
  if (a.entry && a.entry->ready && a.resampled) {
    Matrix artToTarget = a.artToRaster.concat(Matrix::translation(a.rasterX, a.rasterY));
    RasterResampler::over(a.entry->raster.view(), a.entry->artToRaster.inverted().concat(artToTarget), dst, r, n.alpha,
                          &a.entry->spans);
    return;
  }
  if (a.entry && a.entry->ready) {
    RasterView v = a.entry->raster.view();
    v.x += a.rasterX;
    v.y += a.rasterY;
    Compositor::composite(CompositeOp::Over, v, dst, r, n.alpha);
    return;
  }
  for (const Once& o : _once)
    if (o.node == &n) {
      Compositor::composite(CompositeOp::Over, o.view, dst, r, n.alpha);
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
  std::vector<PaintJob> jobs;
  for (const IntRect& r : rects) jobs.push_back({r, 0, false});
  std::vector<IntRect> out;
  for (const PaintJob& j : bands(jobs)) out.push_back(j.rect);
  return out;
}

std::vector<Painter::PaintJob> Painter::bands(const std::vector<PaintJob>& jobs) const {
  int64_t area = 0;
  for (const PaintJob& j : jobs) area += j.rect.area();
  int workers = _pool.threads() + 1;
  if (workers <= 1 || area < BAND_MIN_PIXELS) return jobs;
  int64_t target = std::max<int64_t>(area / (workers * 2), 1 << 14);
  std::vector<PaintJob> out;
  for (const PaintJob& j : jobs) {
    const IntRect& r = j.rect;
    int rows = int(std::clamp<int64_t>(target / std::max(r.w, 1), 8, 1 << 20));
    for (int y = r.y; y < r.bottom(); y += rows)
      out.push_back({{r.x, y, r.w, std::min(rows, r.bottom() - y)}, j.start, j.covered});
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
