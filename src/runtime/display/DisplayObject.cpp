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

DisplayObject::DisplayObject() : runtime_(Runtime::current()) {}

DisplayObject::~DisplayObject() {
  if (runtime_ && tickSlot_ >= 0) runtime_->unregister(this);
  if (auto m = mask_.lock()) --m->maskUsers_;
}

void DisplayObject::setX(double v) { if (x_ != v) { x_ = v; invalidate(); } }
void DisplayObject::setY(double v) { if (y_ != v) { y_ = v; invalidate(); } }
void DisplayObject::setScaleX(double v) { if (scaleX_ != v) { scaleX_ = v; invalidate(); } }
void DisplayObject::setScaleY(double v) { if (scaleY_ != v) { scaleY_ = v; invalidate(); } }
void DisplayObject::setRotation(double degrees) { if (rotation_ != degrees) { rotation_ = degrees; invalidate(); } }

Matrix DisplayObject::matrix() const {
  if (skewX_ == 0 && skewY_ == 0) return Matrix::compose(scaleX_, scaleY_, rotation_, x_, y_);
  double ry = rotation_ * kDeg + skewY_, rx = rotation_ * kDeg + skewX_;
  return {scaleX_ * std::cos(ry), scaleX_ * std::sin(ry), -scaleY_ * std::sin(rx), scaleY_ * std::cos(rx), x_, y_};
}

void DisplayObject::setMatrix(const Matrix& m) {
  x_ = m.tx;
  y_ = m.ty;
  double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  double ry = std::atan2(m.b, m.a), rx = std::atan2(-m.c, m.d);
  if (m.determinant() < 0) {  // a mirror: keep it on the vertical axis
    sy = -sy;
    rx = std::atan2(m.c, -m.d);
  }
  scaleX_ = sx;
  scaleY_ = sy;
  rotation_ = ry / kDeg;
  skewY_ = 0;
  skewX_ = rx - ry;
  if (std::fabs(skewX_) < 1e-12) skewX_ = 0;
  invalidate();
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = matrix();
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = m.concat(p->matrix());
  return m;
}

double DisplayObject::width() const { return boundsUnder(matrix(), true).width; }
double DisplayObject::height() const { return boundsUnder(matrix(), true).height; }

void DisplayObject::setWidth(double w) {
  double local = boundsUnder(Matrix::compose(1, scaleY_, rotation_, 0, 0), true).width;
  if (local > 0) setScaleX(w / local);
}
void DisplayObject::setHeight(double h) {
  double local = boundsUnder(Matrix::compose(scaleX_, 1, rotation_, 0, 0), true).height;
  if (local > 0) setScaleY(h / local);
}

void DisplayObject::setAlpha(double a) { if (alpha_ != a) { alpha_ = a; invalidate(); } }
void DisplayObject::setVisible(bool v) { if (visible_ != v) { visible_ = v; invalidate(); } }
void DisplayObject::setColorTransform(const ColorTransform& c) { color_ = c; invalidate(); }
void DisplayObject::setBlendMode(BlendMode m) { blend_ = m; invalidate(); }
void DisplayObject::setFilters(FilterList f) { filters_ = std::move(f); invalidate(); }
void DisplayObject::setCacheAsBitmap(bool v) { cacheAsBitmap_ = v; invalidate(); }

void DisplayObject::setMask(const std::shared_ptr<DisplayObject>& m) {
  if (auto old = mask_.lock()) { --old->maskUsers_; old->invalidate(); }
  mask_ = m;
  if (m) { ++m->maskUsers_; m->invalidate(); }
  invalidate();
}

DisplayObject* DisplayObject::root() {
  DisplayObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().transform(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().transform(p); }

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
  if (!targetSpace || targetSpace == this) return boundsUnder(Matrix(), true);
  return boundsUnder(concatenatedMatrix().concat(targetSpace->concatenatedMatrix().inverted()), true);
}
Rectangle DisplayObject::getRect(const DisplayObject* targetSpace) const {
  if (!targetSpace || targetSpace == this) return boundsUnder(Matrix(), false);
  return boundsUnder(concatenatedMatrix().concat(targetSpace->concatenatedMatrix().inverted()), false);
}

Rectangle DisplayObject::boundsUnder(const Matrix&, bool) const { return {}; }

double DisplayObject::mouseX() const {
  Point p = runtime_ ? runtime_->stage().pointer() : Point{};
  return globalToLocal(p).x;
}
double DisplayObject::mouseY() const {
  Point p = runtime_ ? runtime_->stage().pointer() : Point{};
  return globalToLocal(p).y;
}

bool DisplayObject::hitTestOwnContent(Point) const { return false; }

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag, bool respectVisibility) const {
  if (respectVisibility && !visible_) return false;
  Point stageP{stageX, stageY};
  if (auto m = mask_.lock())
    if (respectVisibility && !m->hitTestPoint(stageX, stageY, true, false)) return false;
  if (!shapeFlag) {
    Rectangle r = boundsUnder(concatenatedMatrix(), true);
    return r.x <= stageX && stageX <= r.right() && r.y <= stageY && stageY <= r.bottom() && !r.isEmpty();
  }
  Point local = globalToLocal(stageP);
  if (hitTestOwnContent(local)) return true;
  if (auto* c = asContainer()) {
    for (auto& ch : c->children()) {
      if (ch->isMask()) continue;
      if (ch->hitTestPoint(stageX, stageY, true, respectVisibility)) return true;
    }
  }
  return false;
}

void DisplayObject::invalidate() { ++version_; }

void DisplayObject::collectAncestors(std::vector<EventDispatcher*>& out) const {
  for (DisplayObjectContainer* p = parent_; p; p = p->parent_) out.push_back(p);
}

void DisplayObject::listenerAdded(const std::string& type) {
  if (type == Event::ENTER_FRAME && tickSlot_ < 0 && runtime_) runtime_->registerForTick(this);
}

}  // namespace rt

RT_DEFINE_CLASS(rt::DisplayObject, "runtime.display::DisplayObject",
  b.number("x", [](const rt::DisplayObject& o) { return o.x(); }, [](rt::DisplayObject& o, double v) { o.setX(v); });
  b.number("y", [](const rt::DisplayObject& o) { return o.y(); }, [](rt::DisplayObject& o, double v) { o.setY(v); });
  b.number("scaleX", [](const rt::DisplayObject& o) { return o.scaleX(); }, [](rt::DisplayObject& o, double v) { o.setScaleX(v); });
  b.number("scaleY", [](const rt::DisplayObject& o) { return o.scaleY(); }, [](rt::DisplayObject& o, double v) { o.setScaleY(v); });
  b.number("rotation", [](const rt::DisplayObject& o) { return o.rotation(); }, [](rt::DisplayObject& o, double v) { o.setRotation(v); });
  b.number("alpha", [](const rt::DisplayObject& o) { return o.alpha(); }, [](rt::DisplayObject& o, double v) { o.setAlpha(v); });
  b.number("width", [](const rt::DisplayObject& o) { return o.width(); }, [](rt::DisplayObject& o, double v) { o.setWidth(v); });
  b.number("height", [](const rt::DisplayObject& o) { return o.height(); }, [](rt::DisplayObject& o, double v) { o.setHeight(v); });
  b.setting<bool>("visible", [](rt::DisplayObject& o, const bool& v) { o.setVisible(v); });
  b.setting<bool>("mouseEnabled", [](rt::DisplayObject& o, const bool& v) { o.setMouseEnabled(v); });
)
