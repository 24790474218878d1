/*
 * Finds which drawings, bitmaps or text an object draws itself, how far they reach in pixels, and
 * whether a drawing has only been added to at its end. The three entry points share no state of
 * their own: the caller hands in the memo or mark and keeps it between calls. A drawing's version,
 * reported with its art, decides whether remembered bounds still hold, while growth is judged by
 * hashing the path data itself.
 */
#include "runtime/render/ObjectArt.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/Bitmap.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/StaticText.h"
#include "runtime/display/Timeline.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/PathDots.h"
#include "runtime/graphics/TextBlock.h"
#include "runtime/render/RenderHash.h"

namespace rt {

namespace {

// Subpaths that never leave their start point still show their caps (a click of the brush
// leaves a dot), but Graphics::bounds gives them no extent: adds the cap boxes.
Rectangle withDegenerateCaps(const Graphics& g, const Matrix& lin, Rectangle r) {
  // A square cap can point in any direction, so its half diagonal is used: thickness 10 gives h =
  // 7.07, against 5 for a round one.
  for (const PathItem& it : g.items()) {
    if (it.line.paint.kind == Paint::Kind::None || it.line.caps == CapStyle::Butt) continue;
    double h = std::max(it.line.thickness, 0.0) / 2 * (it.line.caps == CapStyle::Square ? std::sqrt(2.0) : 1.0);
    forEachDot(it, [&](Point start) {
      r = r.united(lin.transform(Rectangle{start.x - h, start.y - h, 2 * h, 2 * h}));
    });
  }
  return r;
}

// The gradient counts by address, so an equal one in another object hashes as a change.
void hashPaint(RenderHash& h, const Paint& p) {
  h.word(uint64_t(p.kind)).word(p.color.rgb).real(p.color.alpha).pointer(p.gradient.get());
}

}  // namespace

// Replays the drawing through one running hash, which at the mark's position must equal the mark's
// hash. `grown` means something only when the result is true. `now` is written after the last read
// of `old`, so both may be the same mark.
bool ObjectArt::grewLocally(const Graphics& g, const AppendMark& old, AppendMark& now, Rectangle& grown) {
  const auto& items = g.items();
  RenderHash h;
  bool prefixOk = old.items > 0 && items.size() >= old.items;
  bool local = prefixOk;
  Rectangle box;
  for (size_t i = 0; i < items.size(); ++i) {
    const PathItem& it = items[i];
    h.word(uint64_t(it.fillRule))
        .real(it.opacity)
        .real(it.line.thickness)
        .word(uint64_t(it.line.caps))
        .word(uint64_t(it.line.joints))
        .real(it.line.miterLimit);
    hashPaint(h, it.fill);
    hashPaint(h, it.line.paint);
    bool stroked = it.line.paint.kind != Paint::Kind::None;
    // How far ink may lie from a point: thickness 10 with miter limit 3 reaches 15, other joints
    // 7.5. Curves need only their control points boxed, since a Bezier curve stays inside their
    // hull.
    double reach = !stroked ? 0
                            : std::max(it.line.thickness, 1.0) / 2 *
                                  (it.line.joints == JointStyle::Miter ? std::max(it.line.miterLimit, 1.5) : 1.5);
    // With a mark of 2 items and 5 ops, item 0 is old, item 1 is old up to op 4, and everything
    // later is added.
    bool inOld = i + 1 < old.items, lastOld = i + 1 == old.items;
    size_t k = 0;
    Point pen, start;
    auto addPoint = [&](Point p) { box = box.united(Rectangle{p.x - reach, p.y - reach, 2 * reach, 2 * reach}); };
    for (size_t j = 0; j < it.ops.size(); ++j) {
      // Checked before op j enters the hash, because the mark's hash ends with the op before it.
      if (lastOld && j == old.ops) {  // the end of what the mark covers
        if (h.value != old.hash || k != old.pts) prefixOk = local = false;
        if (it.fill.kind != Paint::Kind::None) local = false;
        addPoint(pen);  // the join where the new part starts
      }
      PathOp op = it.ops[j];
      h.word(uint64_t(op));
      int n = op == PathOp::MoveTo || op == PathOp::LineTo ? 1
              : op == PathOp::QuadTo                       ? 2
              : op == PathOp::CubicTo                      ? 3
                                                           : 0;
      bool added = !inOld && !(lastOld && j < old.ops);
      for (int q = 0; q < n; ++q) {
        Point p = it.pts[k++];
        h.real(p.x).real(p.y);
        if (added) addPoint(p);
      }
      if (n) pen = it.pts[k - 1];
      if (op == PathOp::MoveTo) start = pen;
      if (op == PathOp::Close) {
        if (added) addPoint(start);  // the closing segment runs back to the subpath's start
        // A mark that ends on a Close thus takes the subpath's start as its join.
        pen = start;
      }
    }
    // Nothing was appended to this item, so the check inside the loop never ran.
    if (lastOld && it.ops.size() == old.ops) {
      if (h.value != old.hash || k != old.pts) prefixOk = local = false;
    }
    if (lastOld && it.ops.size() < old.ops) prefixOk = local = false;
  }
  now.items = items.size();
  now.ops = items.empty() ? 0 : items.back().ops.size();
  now.pts = items.empty() ? 0 : items.back().pts.size();
  now.hash = h.value;
  grown = box;
  return prefixOk && local;
}

// `index` is not the position in `out`: a clip with empty art of its own but a drawing fills
// out[0] with index 1.
int ObjectArt::of(const DisplayObject& o, ArtRef out[2], uint8_t index[2]) {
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

Rectangle ObjectArt::bounds(BoundsMemo& bm, const ArtRef& art, const Matrix& m) {
  // The translation is left out of the test, so art that only moves keeps its memo.
  if (!(bm.valid && bm.ptr == art.ptr && bm.version == art.version && bm.a == m.a && bm.b == m.b && bm.c == m.c &&
        bm.d == m.d)) {
    Matrix lin(m.a, m.b, m.c, m.d, 0, 0);
    Rectangle r;
    switch (art.kind) {
      case ArtKind::Vector: {
        const Graphics& g = art.graphics();
        // Boxing an already boxed shape is tight only without a turn: a circle 10 wide turned by
        // 45 degrees would get a box 14.1 wide.
        r = lin.isAxisAligned() ? lin.transform(g.bounds(true)) : g.bounds(true, lin);
        r = withDegenerateCaps(g, lin, r);
        break;
      }
      case ArtKind::Bitmap:
        r = lin.transform(Rectangle{0, 0, double(art.bitmap().width()), double(art.bitmap().height())});
        break;
      case ArtKind::Text: {
        const TextBlock& t = art.text();
        // Glyphs may reach past the line boxes (italics, accents).
        r = lin.transform(t.bounds().inflated(t.size() * 0.35 + 1));
        break;
      }
    }
    bm = {art.ptr, art.version, m.a, m.b, m.c, m.d, r, true};
  }
  // Moves a copy, as the memo must stay free of translation: a remembered x of -5 with tx 100
  // gives 95.
  Rectangle r = bm.r;
  r.x += m.tx;
  r.y += m.ty;
  return r;
}

}  // namespace rt
