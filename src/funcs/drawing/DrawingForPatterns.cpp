/*
 * Draws freehand strokes that follow the pointer, into its own line layer or into given shapes.
 * start listens for presses; a press begins following, each frame then adds a segment through
 * strokeTo, and a release ends it. _oldPos keeps the last accepted point per shape, which clipping
 * and split build on. The release listener stays from construction to destruction, while the press
 * listener lives between start and stop.
 */
#include "funcs/drawing/DrawingForPatterns.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Stage.h"

namespace funcs::drawing {

namespace {
// Solves p1 + t * d1 = p3 + s * d2; both shares must lie in 0 to 1. For the edge (0,0)-(100,0) and
// the stroke (50,10)-(50,-10), t and s are 0.5 and the result is (50,0). Parallel segments give
// none.
std::optional<rt::Point> meet(rt::Point p1, rt::Point p2, rt::Point p3, rt::Point p4) {
  double d1x = p2.x - p1.x, d1y = p2.y - p1.y, d2x = p4.x - p3.x, d2y = p4.y - p3.y;
  double cross = d1x * d2y - d1y * d2x;
  if (cross == 0) return std::nullopt;
  double ex = p3.x - p1.x, ey = p3.y - p1.y;
  double t = (ex * d2y - ey * d2x) / cross;
  double s = (ex * d1y - ey * d1x) / cross;
  if (t < 0 || t > 1 || s < 0 || s > 1) return std::nullopt;
  return rt::Point{p1.x + t * d1x, p1.y + t * d1y};
}
}  // namespace

// Tests top, left, right, bottom and returns the first hit in that order, not the one nearest to
// p3. strokeTo calls it only with a start inside the rectangle.
std::optional<rt::Point> firstEdgeCrossing(const rt::Rectangle& r, rt::Point p3, rt::Point p4) {
  rt::Point tl{r.x, r.y}, tr{r.right(), r.y}, bl{r.x, r.bottom()}, br{r.right(), r.bottom()};
  const std::pair<rt::Point, rt::Point> edges[] = {{tl, tr}, {tl, bl}, {tr, br}, {bl, br}};
  for (const auto& [a, b] : edges)
    if (auto c = meet(a, b, p3, p4)) return c;
  return std::nullopt;
}

DrawingForPatterns::DrawingForPatterns(std::shared_ptr<rt::MovieClip> pad, uint32_t color, double thickness,
                                       rt::EventDispatcher* dispatcher, std::optional<Shapes> shapeVector)
    : _pad(std::move(pad)),
      _color(color),
      _thickness(thickness > 0 ? thickness : DEFAULT_THICKNESS),
      _shapeVector(std::move(shapeVector)) {
  _dispatcher =
      dispatcher ? dispatcher : (_pad->stage() ? static_cast<rt::EventDispatcher*>(_pad->stage()) : _pad.get());
  // Lets later calls see whether the dispatcher still exists before they use its pointer.
  _dispatcherLife = _dispatcher->lifeToken();
  _line = std::make_shared<StrokeLayer>();
  _pad->addChild(_line);
  _targets = _shapeVector ? *_shapeVector : Shapes{_line};
  _dispatcher->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &DrawingForPatterns::onMouseUp));
  _line->clear();
  for (auto& s : _targets) s->clear();
}

DrawingForPatterns::~DrawingForPatterns() { removeListeners(); }

void DrawingForPatterns::removeListeners() {
  if (!_dispatcherLife.expired()) {
    _dispatcher->removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &DrawingForPatterns::onMouseUp));
    _dispatcher->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &DrawingForPatterns::onMouseDown));
  }
  _pad->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DrawingForPatterns::onTick));
}

void DrawingForPatterns::start() {
  if (_active || _dispatcherLife.expired()) return;
  _active = true;
  _dispatcher->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &DrawingForPatterns::onMouseDown));
}

void DrawingForPatterns::stop() {
  if (!_active) return;
  _active = false;
  if (!_dispatcherLife.expired())
    _dispatcher->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &DrawingForPatterns::onMouseDown));
  // Ends a stroke in progress too, so the next press adds the frame listener again.
  _following = false;
  _oldPos.clear();
  _pad->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DrawingForPatterns::onTick));
}

rt::Point DrawingForPatterns::pointerFor(const StrokeLayer& shape) const {
  // Each given shape is drawn with the pointer as its parent sees it; the own line and shapes
  // without a parent use the pad.
  if (&shape == _line.get() || !shape.parent()) return {_pad->mouseX(), _pad->mouseY()};
  return {shape.parent()->mouseX(), shape.parent()->mouseY()};
}

void DrawingForPatterns::visiblePen(StrokeLayer& shape) const { shape.lineStyle(_thickness, _color, 1); }

void DrawingForPatterns::reset() {
  _line->clear();
  for (auto& s : _targets) s->clear();
}

void DrawingForPatterns::split(const std::shared_ptr<StrokeLayer>& shape) {
  // Wipes all targets but leaves _oldPos alone, so the pen can be put back at the last point and
  // the stroke goes on from there.
  reset();
  visiblePen(*shape);
  auto it = _oldPos.find(shape.get());
  rt::Point p = it != _oldPos.end() ? it->second : pointerFor(*shape);
  shape->moveTo(p.x, p.y);
}

// The argument is the receiver: it gets the content of the own line.
void DrawingForPatterns::getGraphicChanges(StrokeLayer& shape) const { shape.copyFrom(*_line); }

void DrawingForPatterns::giveBlur(double blurX, double blurY, int quality) {
  _line->setFilters({rt::BlurFilter{blurX, blurY, quality}});
}

void DrawingForPatterns::giveBoundingRect(const rt::Rectangle& rect) { _boundRect = rect; }

void DrawingForPatterns::onMouseDown(rt::Event&) {
  for (auto& s : _targets) {
    visiblePen(*s);
    rt::Point p = pointerFor(*s);
    s->moveTo(p.x, p.y);
  }
  // A second press without a release does not add the listener again.
  if (!_following) _pad->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DrawingForPatterns::onTick));
  _following = true;
}

void DrawingForPatterns::onMouseUp(rt::Event&) {
  _oldPos.clear();
  _following = false;
  _pad->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DrawingForPatterns::onTick));
}

void DrawingForPatterns::onTick(rt::Event&) {
  if (!_following) return;
  for (auto& s : _targets) strokeTo(*s, pointerFor(*s));
}

void DrawingForPatterns::strokeTo(StrokeLayer& shape, rt::Point q) {
  if (!_boundRect) {
    shape.lineTo(q.x, q.y);
    _oldPos[&shape] = q;
    return;
  }
  if (_boundRect->contains(q)) {
    // Leaving the rectangle made the pen invisible, so it is restored before drawing inside.
    visiblePen(shape);
    shape.lineTo(q.x, q.y);
    _oldPos[&shape] = q;
    return;
  }
  auto it = _oldPos.find(&shape);
  if (it == _oldPos.end() || !_boundRect->contains(it->second)) {
    shape.moveTo(q.x, q.y);
    return;
  }
  // The stored point stays the last one inside. With a 100 x 100 rectangle at the origin, going
  // from (90,50) to (110,50) draws to (100,50) and hides the pen. A next point (110,70) moves it
  // unseen to (100,60), where the visible line resumes on return.
  if (auto c = firstEdgeCrossing(*_boundRect, it->second, q)) {
    shape.lineTo(c->x, c->y);
    shape.lineStyle(_thickness, _color, 0);
  } else {
    shape.moveTo(q.x, q.y);
  }
}

}  // namespace funcs::drawing

RT_DEFINE_CLASS(funcs::drawing::DrawingForPatterns, "funcs.drawing::DrawingForPatterns")
