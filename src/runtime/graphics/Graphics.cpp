/*
 * Records vector drawing as a list of path items, each with its own fill and line style, and
 * measures, hit-tests or paints that list through cairo. Style calls close the open item, and the
 * next drawing command opens a new one through current, starting at the pen. Commands and points
 * are parallel streams: a move or line takes one point, a quadratic two and a cubic three, so the
 * counts must agree. Bounds come from a walk that resumes where it stopped, which relies on
 * recorded commands staying unchanged. hitTest uses those bounds to reject early.
 */
#include "runtime/graphics/Graphics.h"
#include "runtime/graphics/CairoStyle.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rt {

namespace {

constexpr double kEps = 1e-12;

Point unit(Point v) {
  double l = v.length();
  return l > kEps ? Point{v.x / l, v.y / l} : Point{0, 0};
}
bool isZero(Point v) { return std::abs(v.x) <= kEps && std::abs(v.y) <= kEps; }

// Quadratic control point to the two cubic ones.
void quadToCubic(Point p0, Point c, Point p1, Point& c1, Point& c2) {
  // The same curve raised by one degree: (0, 0), (3, 3), (6, 0) gives the control points (2, 2)
  // and (4, 2).
  c1 = p0 + (c - p0) * (2.0 / 3.0);
  c2 = p1 + (c - p1) * (2.0 / 3.0);
}

// Extremes of one coordinate of a cubic, calling f(t) for every interior critical t.
template <class F>
void cubicCriticals(double p0, double p1, double p2, double p3, F f) {
  // a, b and c are the coefficients of a third of the derivative. Values 0, 1, 1, 0 give a = 0, b
  // = -2, c = 1 and so t = 0.5. Roots outside 0..1 are passed on as well, so the callback has to
  // drop them.
  double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) > 1e-12) f(-c / b);
    return;
  }
  double disc = b * b - 4 * a * c;
  if (disc < 0) return;
  double s = std::sqrt(disc);
  f((-b + s) / (2 * a));
  f((-b - s) / (2 * a));
}

double cubicAt(double p0, double p1, double p2, double p3, double t) {
  double u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// A context used only for its geometry queries, so one pixel of surface is enough. hitTest holds
// one per thread, which spares creating it on every call.
struct ThreadHitContext {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ThreadHitContext() {
    surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cr = cairo_create(surface);
  }
  ~ThreadHitContext() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

// Sets the thickness as it is; for hairlines the callers replace the width afterwards, so this has
// to run first.
void applyStroke(cairo_t* cr, const LineStyle& l) {
  cairo_set_line_width(cr, l.thickness);
  cairo_set_line_cap(cr, toCairo(l.caps));
  cairo_set_line_join(cr, toCairo(l.joints));
  cairo_set_miter_limit(cr, l.miterLimit);
}

bool draws(const PathItem& it) {
  return !it.ops.empty() && (it.fill.kind != Paint::Kind::None || it.line.paint.kind != Paint::Kind::None);
}

// Adds stroke geometry of one walk to a box: points are mapped exactly, discs of the half
// width become ellipses whose half extents are (ex, ey).
struct StrokeGeom {
  const Matrix& m;
  double h;       // half width in local units (0: hairline, no extents)
  double ex, ey;  // half extents of the transformed pen disc
  // The furthest reach of a transformed disc along x is its radius times hypot(a, c): with a = 2,
  // d = 3 and no skew, half width 1 gives ex = 2 and ey = 3.
  StrokeGeom(const Matrix& mm, double halfWidth)
      : m(mm), h(halfWidth), ex(halfWidth * std::hypot(mm.a, mm.c)), ey(halfWidth * std::hypot(mm.b, mm.d)) {}
};

}  // namespace

// ----------------------------------------------------------------------------------------------
// Box

void Graphics::Box::add(double x, double y) {
  x0 = std::min(x0, x);
  y0 = std::min(y0, y);
  x1 = std::max(x1, x);
  y1 = std::max(y1, y);
}
void Graphics::Box::add(const Box& o) {
  if (o.empty()) return;
  add(o.x0, o.y0);
  add(o.x1, o.y1);
}
Rectangle Graphics::Box::rect() const {
  if (empty()) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// ----------------------------------------------------------------------------------------------
// Building

PathItem& Graphics::current() {
  // Copies the styles of this moment into the new item, so later style calls leave it alone. The
  // MoveTo at the pen makes the item stand by itself. The returned reference is valid only until
  // another item is added.
  if (!_open || _items.empty()) {
    PathItem it;
    it.fill = _fill;
    it.fillRule = _fillRule;
    it.line = _line;
    it.ops.push_back(PathOp::MoveTo);
    it.pts.push_back(_pen);
    _items.push_back(std::move(it));
    _open = true;
  }
  return _items.back();
}

void Graphics::clear() {
  _items.clear();
  _fill = Paint{};
  _fillRule = FillRule::NonZero;
  _line = LineStyle{};
  _open = false;
  _pen = {};
  resetBounds();
  _version = ContentVersion::next();
}

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha, CapStyle caps, JointStyle joints,
                         double miterLimit) {
  // Ends the open item first, as a style change must not reach back to commands already recorded.
  _open = false;
  // NaN or a negative thickness means no line, while 0 is kept and stands for a hairline.
  if (std::isnan(thickness) || thickness < 0) {
    _line = LineStyle{};
    return;
  }
  _line = LineStyle{};
  _line.thickness = thickness;
  _line.paint.kind = Paint::Kind::Solid;
  _line.paint.color = {rgb & 0xFFFFFF, std::clamp(std::isnan(alpha) ? 1.0 : alpha, 0.0, 1.0)};
  _line.caps = caps;
  _line.joints = joints;
  _line.miterLimit = std::max(1.0, miterLimit);
}

void Graphics::noLineStyle() {
  _open = false;
  _line = LineStyle{};
}

void Graphics::lineGradientStyle(double thickness, std::shared_ptr<const Gradient> g) {
  _open = false;
  if (!g || std::isnan(thickness) || thickness < 0) {
    _line = LineStyle{};
    return;
  }
  if (_line.paint.kind == Paint::Kind::None) _line = LineStyle{};
  _line.thickness = thickness;
  _line.paint.kind = Paint::Kind::Gradient;
  _line.paint.gradient = std::move(g);
}

void Graphics::beginFill(uint32_t rgb, double alpha, FillRule rule) {
  _open = false;
  _fill = Paint{};
  _fill.kind = Paint::Kind::Solid;
  _fill.color = {rgb & 0xFFFFFF, std::clamp(std::isnan(alpha) ? 1.0 : alpha, 0.0, 1.0)};
  _fillRule = rule;
}

void Graphics::beginGradientFill(std::shared_ptr<const Gradient> g, FillRule rule) {
  _open = false;
  _fill = Paint{};
  if (g) {
    _fill.kind = Paint::Kind::Gradient;
    _fill.gradient = std::move(g);
  }
  _fillRule = rule;
}

void Graphics::endFill() {
  _open = false;
  _fill = Paint{};
}

void Graphics::moveTo(double x, double y) {
  _pen = {x, y};
  if (!_open) return;  // the next drawing command starts its item here
  // Never rewrites an earlier command: the cached bounds walk may already have passed it.
  PathItem& it = _items.back();
  it.ops.push_back(PathOp::MoveTo);
  it.pts.push_back(_pen);
  touch();
}

void Graphics::lineTo(double x, double y) {
  // Fetched before the pen moves, because a new item starts at the old pen position.
  PathItem& it = current();
  it.ops.push_back(PathOp::LineTo);
  it.pts.push_back({x, y});
  _pen = {x, y};
  touch();
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
  PathItem& it = current();
  it.ops.push_back(PathOp::QuadTo);
  it.pts.push_back({cx, cy});
  it.pts.push_back({ax, ay});
  _pen = {ax, ay};
  touch();
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
  PathItem& it = current();
  it.ops.push_back(PathOp::CubicTo);
  it.pts.push_back({c1x, c1y});
  it.pts.push_back({c2x, c2y});
  it.pts.push_back({ax, ay});
  _pen = {ax, ay};
  touch();
}

void Graphics::drawRect(double x, double y, double w, double h) {
  // An open item gets another subpath instead of a new item, so two rectangles under one fill
  // combine by the fill rule: with even-odd, one inside the other leaves a hole.
  moveTo(x, y);
  lineTo(x + w, y);
  lineTo(x + w, y + h);
  lineTo(x, y + h);
  lineTo(x, y);
  PathItem& it = current();
  it.ops.push_back(PathOp::Close);
  _pen = {x, y};
  touch();
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH) {
  if (std::isnan(ellipseH)) ellipseH = ellipseW;
  // Radii stop at half the side: a 100 x 20 rectangle with 40 x 40 ellipses gets rx = 20 and ry =
  // 10.
  double rx = std::min(std::abs(ellipseW) / 2, std::abs(w) / 2);
  double ry = std::min(std::abs(ellipseH) / 2, std::abs(h) / 2);
  if (!(rx > 0) || !(ry > 0)) {
    drawRect(x, y, w, h);
    return;
  }
  // Negative sizes draw towards the left/top like drawRect does.
  double sx = w < 0 ? -1 : 1, sy = h < 0 ? -1 : 1;
  // With w = -10 and rx = 2, rx turns to -2 and the top edge runs from x - 2 to x - 8, so the
  // corners still curve inwards.
  rx *= sx;
  ry *= sy;
  constexpr double k = 0.5522847498307936;  // cubic circle constant
  double r = x + w, b = y + h;
  moveTo(x + rx, y);
  lineTo(r - rx, y);
  cubicCurveTo(r - rx + k * rx, y, r, y + ry - k * ry, r, y + ry);
  lineTo(r, b - ry);
  cubicCurveTo(r, b - ry + k * ry, r - rx + k * rx, b, r - rx, b);
  lineTo(x + rx, b);
  cubicCurveTo(x + rx - k * rx, b, x, b - ry + k * ry, x, b - ry);
  lineTo(x, y + ry);
  cubicCurveTo(x, y + ry - k * ry, x + rx - k * rx, y, x + rx, y);
  current().ops.push_back(PathOp::Close);
  _pen = {x + rx, y};
  touch();
}

void Graphics::drawCircle(double x, double y, double radius) {
  drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
  constexpr double k = 0.5522847498307936;
  double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  // Starts at the rightmost point so that every quarter's extremes are its end points.
  moveTo(cx + rx, cy);
  cubicCurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  cubicCurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  cubicCurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  cubicCurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  current().ops.push_back(PathOp::Close);
  touch();
}

void Graphics::copyFrom(const Graphics& other) {
  if (&other == this) return;
  _items = other._items;
  _fill = other._fill;
  _fillRule = other._fillRule;
  _line = other._line;
  _open = other._open;
  _pen = other._pen;
  // The half-finished walk fits the copied items exactly, so bounds can go on from it instead of
  // starting over.
  _walk = other._walk;
  _boundsValid = other._boundsValid;
  _boundsFill = other._boundsFill;
  _boundsStroke = other._boundsStroke;
  _version = ContentVersion::next();
}

void Graphics::addItem(PathItem item) {
  // The code that reads items indexes points without range checks, so a mismatch is refused here
  // before anything changes. MoveTo, QuadTo, Close needs 1 + 2 + 0 = 3 points.
  size_t need = 0;
  for (PathOp op : item.ops) {
    switch (op) {
      case PathOp::MoveTo:
      case PathOp::LineTo:
        need += 1;
        break;
      case PathOp::QuadTo:
        need += 2;
        break;
      case PathOp::CubicTo:
        need += 3;
        break;
      case PathOp::Close:
        break;
    }
  }
  if (need != item.pts.size())
    throw std::invalid_argument("Graphics::addItem: the item has " + std::to_string(item.pts.size()) +
                                " points but its commands need " + std::to_string(need));
  if (item.ops.empty()) return;
  if (item.ops.front() != PathOp::MoveTo) {  // same meaning as a path starting at the origin
    item.ops.insert(item.ops.begin(), PathOp::MoveTo);
    item.pts.insert(item.pts.begin(), Point{0, 0});
  }
  // Later drawing commands then start their own item at the pen, which this call does not move,
  // instead of extending the one added.
  _open = false;
  _items.push_back(std::move(item));
  touch();
}

// ----------------------------------------------------------------------------------------------
// Bounds

void Graphics::pendingCaps(const PathItem& item, const BoundsWalk& w, const Matrix& m, Box& out) {
  // Adds the two end caps of the current subpath. They are kept apart from the walk because an end
  // stays an end only until the next segment or Close. Butt caps add nothing, as the corners of
  // the segments already reach that far.
  if (!w.hasSeg || item.line.paint.kind == Paint::Kind::None || item.line.thickness <= 0) return;
  StrokeGeom g(m, item.line.thickness / 2);
  auto cap = [&](Point p, Point d) {  // d: unit direction pointing out of the line
    if (item.line.caps == CapStyle::Round) {
      Point q = m.transform(p);
      out.add(q.x - g.ex, q.y - g.ey);
      out.add(q.x + g.ex, q.y + g.ey);
    } else if (item.line.caps == CapStyle::Square) {
      // For an end at (10, 0) pointing along x with half width 2, n is (0, 2) and f is (2, 0),
      // giving the corners (12, 2) and (12, -2).
      Point n{-d.y * g.h, d.x * g.h};
      Point f = d * g.h;
      for (Point q : {p + n + f, p - n + f}) {
        Point t = m.transform(q);
        out.add(t.x, t.y);
      }
    }
  };
  cap(w.start, w.startDir * -1.0);
  cap(w.cur, w.curDir);
}

// Extends the fill and stroke boxes by the commands not yet seen. All progress lives in w, so a
// later call can continue in the middle of an item, provided m is the same and the earlier
// commands and points have not changed.
void Graphics::walk(const std::vector<PathItem>& items, BoundsWalk& w, const Matrix& m, bool resumable) {
  while (w.item < items.size()) {
    const PathItem& it = items[w.item];
    bool last = w.item + 1 == items.size();
    if (draws(it)) {
      bool stroked = it.line.paint.kind != Paint::Kind::None && it.line.thickness > 0;
      StrokeGeom g(m, it.line.thickness / 2);
      auto addFill = [&](Point p) {
        Point q = m.transform(p);
        w.fill.add(q.x, q.y);
      };
      auto addStroke = [&](Point p) {
        Point q = m.transform(p);
        w.stroke.add(q.x, q.y);
      };
      auto disc = [&](Point p) {
        Point q = m.transform(p);
        w.stroke.add(q.x - g.ex, q.y - g.ey);
        w.stroke.add(q.x + g.ex, q.y + g.ey);
      };
      auto joint = [&](Point p, Point d1, Point d2) {
        if (!stroked) return;
        switch (it.line.joints) {
          case JointStyle::Round:
            disc(p);
            break;
          case JointStyle::Bevel:
            break;  // covered by the segment corners
          case JointStyle::Miter: {
            // d1 + d2 has the length 2 cos(half the turn), and the tip lies h / cosHalf out along
            // d1 - d2. Turning from (1, 0) to (0, 1) with h = 1 gives cosHalf 0.707 and a tip at p
            // + (1, -1).
            double cosHalf = (d1 + d2).length() / 2;
            Point out = unit(d1 - d2);
            // Straight on there is no corner, and on a full reversal the tip would lie infinitely
            // far away.
            if (cosHalf < 1e-9 || isZero(out)) break;
            if (1 / cosHalf <= it.line.miterLimit) addStroke(p + out * (g.h / cosHalf));
            break;
          }
        }
      };
      auto commitCaps = [&]() {
        pendingCaps(it, w, m, w.stroke);
        w.hasSeg = false;
      };
      // A segment from the pen with start/end tangents (unit); begins or continues the subpath.
      auto enter = [&](Point d0) {
        // The start point is added only now, so a MoveTo without a segment after it does not widen
        // the bounds.
        if (!w.hasSeg) {
          w.startDir = d0;
          addFill(w.cur);
          addStroke(w.cur);
        } else {
          joint(w.cur, w.curDir, d0);
        }
      };
      auto line = [&](Point p) {
        Point d = unit(p - w.cur);
        if (isZero(d)) {
          // A zero-length segment draws a dot with round caps (a brush click), nothing otherwise.
          if (stroked && it.line.caps == CapStyle::Round) {
            addFill(p);
            disc(p);
          }
          return;
        }
        enter(d);
        addFill(p);
        if (stroked) {
          Point n{-d.y * g.h, d.x * g.h};
          addStroke(w.cur + n);
          addStroke(w.cur - n);
          addStroke(p + n);
          addStroke(p - n);
        }
        addStroke(p);
        w.curDir = d;
        w.hasSeg = true;
        w.cur = p;
      };
      auto cubic = [&](Point c1, Point c2, Point p) {
        Point p0 = w.cur;
        // A control point lying on its end gives no tangent, so the next distinct point sets the
        // direction.
        Point d0 = !isZero(c1 - p0) ? unit(c1 - p0) : !isZero(c2 - p0) ? unit(c2 - p0) : unit(p - p0);
        Point d1 = !isZero(p - c2) ? unit(p - c2) : !isZero(p - c1) ? unit(p - c1) : unit(p - p0);
        if (isZero(d0)) return;  // all four points coincide
        enter(d0);
        // The curve is measured after the transform, since an affine map of a cubic is the cubic
        // of its mapped points.
        Point q0 = m.transform(p0), q1 = m.transform(c1), q2 = m.transform(c2), q3 = m.transform(p);
        Box b;
        b.add(q0.x, q0.y);
        b.add(q3.x, q3.y);
        cubicCriticals(q0.x, q1.x, q2.x, q3.x, [&](double t) {
          if (t > 0 && t < 1) b.add(cubicAt(q0.x, q1.x, q2.x, q3.x, t), q0.y);
        });
        cubicCriticals(q0.y, q1.y, q2.y, q3.y, [&](double t) {
          if (t > 0 && t < 1) b.add(q0.x, cubicAt(q0.y, q1.y, q2.y, q3.y, t));
        });
        w.fill.add(b);
        w.stroke.add(b);
        if (stroked) {  // the pen disc swept along the curve stays within the box grown by it
          w.stroke.add(b.x0 - g.ex, b.y0 - g.ey);
          w.stroke.add(b.x1 + g.ex, b.y1 + g.ey);
        }
        w.curDir = d1;
        w.hasSeg = true;
        w.cur = p;
      };

      const size_t nOps = it.ops.size();
      while (w.op < nOps) {
        PathOp op = it.ops[w.op++];
        switch (op) {
          case PathOp::MoveTo:
            commitCaps();
            w.cur = w.start = it.pts[w.pt++];
            break;
          case PathOp::LineTo:
            line(it.pts[w.pt++]);
            break;
          case PathOp::QuadTo: {
            Point c = it.pts[w.pt], p = it.pts[w.pt + 1];
            w.pt += 2;
            Point c1, c2;
            quadToCubic(w.cur, c, p, c1, c2);
            cubic(c1, c2, p);
            break;
          }
          case PathOp::CubicTo:
            cubic(it.pts[w.pt], it.pts[w.pt + 1], it.pts[w.pt + 2]);
            w.pt += 3;
            break;
          case PathOp::Close:
            if (w.hasSeg) {
              Point startDir = w.startDir;
              line(w.start);
              // A closed subpath has a joint where it began instead of two caps. If the closing
              // line has no length, as after drawRect, curDir still holds the last side's
              // direction.
              joint(w.start, w.curDir, startDir);
              w.hasSeg = false;
            }
            w.cur = w.start;
            break;
        }
      }
      if (last && resumable) return;  // the last item may still grow: keep its end caps pending
      commitCaps();
    }
    w.item++;
    w.op = w.pt = 0;
    w.hasSeg = false;
  }
}

Rectangle Graphics::bounds(bool withStrokes) const {
  if (!_boundsValid) {
    if (_walk.item > _items.size()) _walk = BoundsWalk{};
    walk(_items, _walk, Matrix{}, true);
    // A copy takes the provisional caps, because boxes never shrink: put into _walk.stroke, a cap
    // would remain after a further lineTo had turned that end into a joint.
    Box stroke = _walk.stroke;
    stroke.add(_walk.fill);
    if (_walk.item < _items.size()) pendingCaps(_items[_walk.item], _walk, Matrix{}, stroke);
    _boundsFill = _walk.fill.rect();
    _boundsStroke = stroke.rect();
    _boundsValid = true;
  }
  return withStrokes ? _boundsStroke : _boundsFill;
}

Rectangle Graphics::bounds(bool withStrokes, const Matrix& m) const {
  if (m == Matrix{}) return bounds(withStrokes);
  // Starts from nothing every time, because the cached walk is for the identity only. A circle of
  // radius 1 turned by 45 degrees stays about 2 wide this way, where turning the cached box would
  // give 2.83.
  BoundsWalk w;
  walk(_items, w, m, false);
  if (!withStrokes) return w.fill.rect();
  w.stroke.add(w.fill);
  return w.stroke.rect();
}

// ----------------------------------------------------------------------------------------------
// Hit test and drawing

bool Graphics::hitTest(Point local) const {
  if (_items.empty()) return false;
  Rectangle b = bounds(true);
  // Hairlines are hit within half a unit, which the stroke box does not include.
  if (!b.inflated(1).contains(local)) return false;
  thread_local ThreadHitContext ctx;
  cairo_t* cr = ctx.cr;
  for (const PathItem& it : _items) {
    if (!draws(it)) continue;
    // The context outlives the call and an early return leaves its path in place, so without this
    // the previous shape could be hit too.
    cairo_new_path(cr);
    appendCairoPath(cr, it);
    if (it.fill.kind != Paint::Kind::None) {
      cairo_set_fill_rule(cr, it.fillRule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      if (cairo_in_fill(cr, local.x, local.y)) return true;
    }
    if (it.line.paint.kind != Paint::Kind::None) {
      applyStroke(cr, it.line);
      if (it.line.thickness <= 0) cairo_set_line_width(cr, 1);
      if (cairo_in_stroke(cr, local.x, local.y)) return true;
    }
  }
  cairo_new_path(cr);
  return false;
}

void appendCairoPath(cairo_t* cr, const PathItem& item) {
  // Points are appended to the path already in cr, so callers that want only this item clear it
  // first. cur is followed by hand because a quadratic needs its start point to become the cubic
  // that cairo knows.
  size_t k = 0;
  Point cur;
  for (PathOp op : item.ops) {
    switch (op) {
      case PathOp::MoveTo:
        cur = item.pts[k++];
        cairo_move_to(cr, cur.x, cur.y);
        break;
      case PathOp::LineTo:
        cur = item.pts[k++];
        cairo_line_to(cr, cur.x, cur.y);
        break;
      case PathOp::QuadTo: {
        Point c = item.pts[k], p = item.pts[k + 1], c1, c2;
        k += 2;
        quadToCubic(cur, c, p, c1, c2);
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        cur = p;
        break;
      }
      case PathOp::CubicTo: {
        const Point* p = &item.pts[k];
        k += 3;
        cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        cur = p[2];
        break;
      }
      case PathOp::Close: {
        cairo_close_path(cr);
        double x, y;
        cairo_get_current_point(cr, &x, &y);
        cur = {x, y};
        break;
      }
    }
  }
}

bool setCairoSource(cairo_t* cr, const Paint& paint, double alpha) {
  auto rgb = [](uint32_t c, int shift) { return ((c >> shift) & 0xFF) / 255.0; };
  // False means there is nothing to paint with; the caller then skips the fill or stroke, as cr
  // still holds its earlier source.
  switch (paint.kind) {
    case Paint::Kind::None:
      return false;
    case Paint::Kind::Solid:
      cairo_set_source_rgba(cr, rgb(paint.color.rgb, 16), rgb(paint.color.rgb, 8), rgb(paint.color.rgb, 0),
                            paint.color.alpha * alpha);
      return true;
    case Paint::Kind::Gradient: {
      const Gradient* g = paint.gradient.get();
      if (!g || g->stops.empty() || !g->matrix.isInvertible()) return false;
      cairo_pattern_t* pat = g->type == GradientType::Linear
                                 ? cairo_pattern_create_linear(g->x1, g->y1, g->x2, g->y2)
                                 : cairo_pattern_create_radial(g->fx, g->fy, 0, g->x1, g->y1, g->r);
      double last = 0;
      for (const GradientStop& s : g->stops) {
        last = std::clamp(std::max(last, s.ratio), 0.0, 1.0);  // cairo needs non-decreasing offsets
        cairo_pattern_add_color_stop_rgba(pat, last, rgb(s.color.rgb, 16), rgb(s.color.rgb, 8), rgb(s.color.rgb, 0),
                                          s.color.alpha * alpha);
      }
      cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
      // cairo's pattern matrix leads from drawing space to gradient space, the opposite way to
      // g->matrix, which is why a matrix without an inverse was refused above.
      Matrix inv = g->matrix.inverted();
      cairo_matrix_t cm;
      cairo_matrix_init(&cm, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
      cairo_pattern_set_matrix(pat, &cm);
      cairo_set_source(cr, pat);
      cairo_pattern_destroy(pat);
      return true;
    }
  }
  return false;
}

namespace {
uint8_t clamp8(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Color tintedColor(const Color& c, const ColorTransform& t) {
  if (t.isIdentity()) return c;
  // Multiplies, then adds, then limits: 200 with multiplier 0.5 and offset 30 gives 130.
  uint32_t r = clamp8(((c.rgb >> 16) & 0xFF) * t.redMultiplier + t.redOffset);
  uint32_t g = clamp8(((c.rgb >> 8) & 0xFF) * t.greenMultiplier + t.greenOffset);
  uint32_t b = clamp8((c.rgb & 0xFF) * t.blueMultiplier + t.blueOffset);
  // Alpha is 0..1 here but its offset is on the 0..255 scale: 0.5 with multiplier 1 and offset -51
  // gives (127.5 - 51) / 255 = 0.3.
  double a = std::clamp((c.alpha * 255 * t.alphaMultiplier + t.alphaOffset) / 255, 0.0, 1.0);
  return {r << 16 | g << 8 | b, a};
}

Paint tintedPaint(const Paint& p, const ColorTransform& tint, PaintMode mode) {
  if (p.kind == Paint::Kind::None) return p;
  // Coverage replaces the paint by opaque white, so the tint and the paint's own alpha have no
  // effect; None has returned before and stays undrawn.
  if (mode == PaintMode::Coverage) {
    Paint w;
    w.kind = Paint::Kind::Solid;
    w.color = {0xFFFFFF, 1};
    return w;
  }
  if (tint.isIdentity()) return p;
  Paint out = p;
  if (p.kind == Paint::Kind::Solid) {
    out.color = tintedColor(p.color, tint);
  } else if (p.gradient) {
    auto g = std::make_shared<Gradient>(*p.gradient);
    for (GradientStop& s : g->stops) s.color = tintedColor(s.color, tint);
    out.gradient = std::move(g);
  }
  return out;
}

void drawPathItem(cairo_t* cr, const PathItem& it, const ColorTransform& tint, PaintMode mode) {
  if (!draws(it) || it.opacity <= 0) return;
  bool fill = it.fill.kind != Paint::Kind::None;
  bool stroke = it.line.paint.kind != Paint::Kind::None;
  bool plain = mode == PaintMode::Normal && tint.isIdentity();  // the paints as they are
  // Coverage ignores the item's opacity, yet an item with opacity 0 has left above in this mode
  // too.
  double opacity = mode == PaintMode::Coverage ? 1 : it.opacity;
  // Opacity over both fill and stroke must not let the fill show through the stroke.
  bool group = opacity < 1 && fill && stroke;
  // Inside a group both parts are painted without the item's opacity, which is applied once when
  // the group is painted back.
  double alpha = group ? 1 : opacity;
  if (group) cairo_push_group(cr);
  cairo_new_path(cr);
  appendCairoPath(cr, it);
  if (fill && setCairoSource(cr, plain ? it.fill : tintedPaint(it.fill, tint, mode), alpha)) {
    cairo_set_fill_rule(cr, it.fillRule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill_preserve(cr);
  }
  if (stroke && setCairoSource(cr, plain ? it.line.paint : tintedPaint(it.line.paint, tint, mode), alpha)) {
    applyStroke(cr, it.line);
    if (it.line.thickness <= 0) {  // hairline: one device pixel whatever the scale
      cairo_save(cr);
      // The path is already fixed in device space, so resetting the matrix changes only the pen;
      // the restore brings the matrix and line width back.
      cairo_identity_matrix(cr);
      cairo_set_line_width(cr, 1);
      cairo_stroke_preserve(cr);
      cairo_restore(cr);
    } else {
      cairo_stroke_preserve(cr);
    }
  }
  // The preserving calls left the path behind, and it would join whatever is drawn next.
  cairo_new_path(cr);
  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, opacity);
  }
}

void Graphics::render(cairo_t* cr, const ColorTransform& tint, PaintMode mode) const {
  // Later items cover earlier ones. The source and line settings of cr may stay changed, so a
  // caller who needs its own must save them.
  for (const PathItem& it : _items) drawPathItem(cr, it, tint, mode);
}

}  // namespace rt
