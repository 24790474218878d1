/*
 * Drag requests pass to the runtime, while bounds join this object's own vector art with its
 * children's, both measured in the target space.
 */
#include "runtime/display/Sprite.h"
#include "runtime/display/Runtime.h"

namespace rt {

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

void Sprite::startDrag(bool lockCenter, std::optional<Rectangle> limits) {
  // Without a runtime the request is dropped, not kept for later.
  if (auto* r = runtime()) r->startDrag(this, lockCenter, limits);
}

void Sprite::stopDrag() {
  if (auto* r = runtime()) r->stopDrag(this);
}

Rectangle Sprite::boundsUnder(const Matrix& toTarget, bool withStrokes) const {
  // Empty art is not measured; a default Rectangle takes its place.
  Rectangle own = _graphics.isEmpty() ? Rectangle{} : _graphics.bounds(withStrokes, toTarget);
  return own.united(DisplayObjectContainer::boundsUnder(toTarget, withStrokes));
}

bool Sprite::hitTestOwnContent(Point local) const { return !_graphics.isEmpty() && _graphics.hitTest(local); }

}  // namespace rt

RT_DEFINE_CLASS(rt::Sprite, "runtime.display::Sprite",
                { b.setting<bool>("buttonMode", [](rt::Sprite& o, const bool& v) { o.setButtonMode(v); }); })
