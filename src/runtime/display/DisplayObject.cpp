/*
 * Keeps the placement and look of a node in the display tree, and works out its bounds and which
 * points it covers. Setters store a value and raise the version counter through invalidate(). The
 * transform is held as separate position, scale, rotation and skew: matrix() builds it on demand,
 * concatenatedMatrix() chains it up the parents, and pointer position, hit tests and bounds in
 * other spaces build on those two. An object remembers the runtime current at its construction,
 * registers there for ticks at its first enterFrame listener and leaves the tick list when
 * destroyed.
 */
#include "runtime/display/DisplayObject.h"
#include <cmath>
#include <numbers>
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Stage.h"

namespace rt {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
}

DisplayObject::DisplayObject() : _runtime(Runtime::current()) {
  if (_runtime) _runtimeLife = _runtime->lifeToken();
}

// The raw pointer may dangle once the runtime has ended, so the life token is tested first. A
// token that was not set counts as expired too, which covers objects made outside a runtime.
Runtime* DisplayObject::runtime() const { return _runtimeLife.expired() ? nullptr : _runtime; }

Runtime& DisplayObject::requireRuntime() const {
  if (Runtime* r = runtime()) return *r;
  std::string who = qualifiedClassName();
  if (!_name.empty()) who += " \"" + _name + "\"";
  throw NoRuntimeError(who + ": needs a runtime, but was made outside any runtime or its runtime has ended");
}

DisplayObject::~DisplayObject() {
  // The tick list was given this object's address, so a registered object has to leave it before
  // its memory goes.
  if (_tickSlot >= 0)
    if (Runtime* r = runtime()) r->unregister(this);
  // Without this the mask's user count would stay too high, and isMask() would hold for an object
  // that masks nothing.
  if (auto m = _mask.lock()) --m->_maskUsers;
}

// The setters for position, scale, rotation, alpha and visibility compare first, so writing the
// value already held does not raise the version.
void DisplayObject::setX(double v) {
  if (_x != v) {
    _x = v;
    invalidate();
  }
}
void DisplayObject::setY(double v) {
  if (_y != v) {
    _y = v;
    invalidate();
  }
}
void DisplayObject::setScaleX(double v) {
  if (_scaleX != v) {
    _scaleX = v;
    invalidate();
  }
}
void DisplayObject::setScaleY(double v) {
  if (_scaleY != v) {
    _scaleY = v;
    invalidate();
  }
}
void DisplayObject::setRotation(double degrees) {
  if (_rotation != degrees) {
    _rotation = degrees;
    invalidate();
  }
}

// Skew turns the two axes by different angles, in radians: with scale 1, rotation 0 and skewX pi/6
// the y axis becomes (-0.5, 0.866) while the x axis stays (1, 0).
Matrix DisplayObject::matrix() const {
  if (_skewX == 0 && _skewY == 0) return Matrix::compose(_scaleX, _scaleY, _rotation, _x, _y);
  double ry = _rotation * kDeg + _skewY, rx = _rotation * kDeg + _skewX;
  return {_scaleX * std::cos(ry), _scaleX * std::sin(ry), -_scaleY * std::sin(rx), _scaleY * std::cos(rx), _x, _y};
}

void DisplayObject::setMatrix(const Matrix& m) {
  _x = m.tx;
  _y = m.ty;
  // The x axis (a, b) gives scaleX and the rotation, the y axis (c, d) gives scaleY, and the
  // difference between their angles becomes skewX.
  double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  double ry = std::atan2(m.b, m.a), rx = std::atan2(-m.c, m.d);
  if (m.determinant() < 0) {  // a mirror: keep it on the vertical axis
    // With a = 1, d = -1 and b = c = 0 this gives scaleY -1 and rotation 0. With a = -1, d = 1 it
    // gives scaleY -1 and rotation 180, which is the same horizontal flip.
    sy = -sy;
    rx = std::atan2(m.c, -m.d);
  }
  _scaleX = sx;
  _scaleY = sy;
  _rotation = ry / kDeg;
  _skewY = 0;
  _skewX = rx - ry;
  // Rounding in the two atan2 calls can leave a tiny difference; clearing it lets matrix() take
  // its path without skew.
  if (std::fabs(_skewX) < 1e-12) _skewX = 0;
  invalidate();
}

// A child at x = 5 in a parent at x = 10 with scaleX 2 has its origin at 5 * 2 + 10 = 20 in root
// space.
Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = matrix();
  for (const DisplayObject* p = _parent; p; p = p->_parent) m = m.concat(p->matrix());
  return m;
}

double DisplayObject::width() const { return boundsUnder(matrix(), true).width; }
double DisplayObject::height() const { return boundsUnder(matrix(), true).height; }

// Measures the width at scaleX 1 and divides: an unrotated drawing 50 wide gets scaleX 2 for w =
// 100. With no width to scale, the call changes nothing and avoids a division by zero.
void DisplayObject::setWidth(double w) {
  double local = boundsUnder(Matrix::compose(1, _scaleY, _rotation, 0, 0), true).width;
  if (local > 0) setScaleX(w / local);
}
void DisplayObject::setHeight(double h) {
  double local = boundsUnder(Matrix::compose(_scaleX, 1, _rotation, 0, 0), true).height;
  if (local > 0) setScaleY(h / local);
}

void DisplayObject::setAlpha(double a) {
  if (_alpha != a) {
    _alpha = a;
    invalidate();
  }
}
void DisplayObject::setVisible(bool v) {
  if (_visible != v) {
    _visible = v;
    invalidate();
  }
}
// From here to setCacheAsBitmap() the setters do not compare: even an equal value raises the
// version.
void DisplayObject::setColorTransform(const ColorTransform& c) {
  _color = c;
  invalidate();
}
void DisplayObject::setBlendMode(BlendMode m) {
  _blend = m;
  invalidate();
}
void DisplayObject::setFilters(FilterList f) {
  _filters = std::move(f);
  invalidate();
}
void DisplayObject::setCacheAsBitmap(bool v) {
  _cacheAsBitmap = v;
  invalidate();
}

// The mask is held weakly, so someone else must keep it alive; once it is gone, mask() returns
// null. Users are counted because one object may mask several others, and the old mask is released
// before the new one is counted, so setting the same mask again leaves its count unchanged.
void DisplayObject::setMask(const std::shared_ptr<DisplayObject>& m) {
  if (auto old = _mask.lock()) {
    --old->_maskUsers;
    old->invalidate();
  }
  _mask = m;
  if (m) {
    ++m->_maskUsers;
    m->invalidate();
  }
  invalidate();
}

DisplayObject* DisplayObject::root() {
  DisplayObject* r = this;
  while (r->_parent) r = r->_parent;
  return r;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().transform(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().transform(p); }

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
  if (!targetSpace || targetSpace == this) return boundsUnder(Matrix(), true);
  // Goes from local space up to the root, then down into the target's space, so both objects
  // should share a root. With this object at x = 30 and the target at x = 10 in the root, the
  // local origin lands at 20.
  return boundsUnder(concatenatedMatrix().concat(targetSpace->concatenatedMatrix().inverted()), true);
}
Rectangle DisplayObject::getRect(const DisplayObject* targetSpace) const {
  if (!targetSpace || targetSpace == this) return boundsUnder(Matrix(), false);
  return boundsUnder(concatenatedMatrix().concat(targetSpace->concatenatedMatrix().inverted()), false);
}

Rectangle DisplayObject::boundsUnder(const Matrix&, bool) const { return {}; }

double DisplayObject::mouseX() const {
  // With no live runtime there is no stage to ask, and a default Point stands in for the pointer.
  Point p = runtime() ? runtime()->stage().pointer() : Point{};
  return globalToLocal(p).x;
}
double DisplayObject::mouseY() const {
  Point p = runtime() ? runtime()->stage().pointer() : Point{};
  return globalToLocal(p).y;
}

bool DisplayObject::hitTestOwnContent(Point) const { return false; }

bool DisplayObject::ownContentAt(Point p, const Matrix& concat) const {
  // A singular transform has no inverse: without this check every stage point would be taken
  // for a local one, and the stage's origin for the object's own.
  return concat.isInvertible() && hitTestOwnContent(concat.inverted().transform(p));
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag, bool respectVisibility) const {
  // Looks at this object's own flag; hidden ancestors are not considered here.
  if (respectVisibility && !_visible) return false;
  Point stageP{stageX, stageY};
  // The mask is tested by shape and with respectVisibility off, so a hidden mask still clips.
  if (auto m = _mask.lock())
    if (respectVisibility && !m->hitTestPoint(stageX, stageY, true, false)) return false;
  if (!shapeFlag) {
    Rectangle r = boundsUnder(concatenatedMatrix(), true);
    // Points on the edges count as hits, so an empty rectangle has to be ruled out separately.
    return r.x <= stageX && stageX <= r.right() && r.y <= stageY && stageY <= r.bottom() && !r.isEmpty();
  }
  if (ownContentAt(stageP, concatenatedMatrix())) return true;
  if (auto* c = asContainer()) {
    for (auto& ch : c->children()) {
      // A mask is not drawn itself, so its shape adds nothing to its parent's.
      if (ch->isMask()) continue;
      if (ch->hitTestPoint(stageX, stageY, true, respectVisibility)) return true;
    }
  }
  return false;
}

// Raises this object's counter alone; parents are not told.
void DisplayObject::invalidate() { ++_version; }

// Nearest parent first, root last.
void DisplayObject::collectAncestors(std::vector<EventDispatcher*>& out) const {
  for (DisplayObjectContainer* p = _parent; p; p = p->_parent) out.push_back(p);
}

void DisplayObject::listenerAdded(const std::string& type) {
  // The slot check keeps further enterFrame listeners from registering the object twice. Without a
  // live runtime nothing is registered.
  if (type == Event::ENTER_FRAME && _tickSlot < 0)
    if (Runtime* r = runtime()) r->registerForTick(this);
}

}  // namespace rt

// Writes go through the public setters, so property changes raise the version just as calls from
// code do. Since width and height are stored as scales, writing width after scaleX replaces the
// scale, and the reverse order changes the width again.
RT_DEFINE_CLASS(rt::DisplayObject, "runtime.display::DisplayObject", {
  b.number(
      "x", [](const rt::DisplayObject& o) { return o.x(); }, [](rt::DisplayObject& o, double v) { o.setX(v); });
  b.number(
      "y", [](const rt::DisplayObject& o) { return o.y(); }, [](rt::DisplayObject& o, double v) { o.setY(v); });
  b.number(
      "scaleX", [](const rt::DisplayObject& o) { return o.scaleX(); },
      [](rt::DisplayObject& o, double v) { o.setScaleX(v); });
  b.number(
      "scaleY", [](const rt::DisplayObject& o) { return o.scaleY(); },
      [](rt::DisplayObject& o, double v) { o.setScaleY(v); });
  b.number(
      "rotation", [](const rt::DisplayObject& o) { return o.rotation(); },
      [](rt::DisplayObject& o, double v) { o.setRotation(v); });
  b.number(
      "alpha", [](const rt::DisplayObject& o) { return o.alpha(); },
      [](rt::DisplayObject& o, double v) { o.setAlpha(v); });
  b.number(
      "width", [](const rt::DisplayObject& o) { return o.width(); },
      [](rt::DisplayObject& o, double v) { o.setWidth(v); });
  b.number(
      "height", [](const rt::DisplayObject& o) { return o.height(); },
      [](rt::DisplayObject& o, double v) { o.setHeight(v); });
  b.setting<bool>("visible", [](rt::DisplayObject& o, const bool& v) { o.setVisible(v); });
  b.setting<bool>("mouseEnabled", [](rt::DisplayObject& o, const bool& v) { o.setMouseEnabled(v); });
})
