/*
 * Takes bounds and hit tests from the shape's art, and invalidates the shape when its shared,
 * read-only graphics are replaced.
 */
#include "runtime/display/Shape.h"

namespace rt {

Shape::Shape() = default;

void Shape::setSharedGraphics(std::shared_ptr<const Graphics> g) {
  _shared = std::move(g);
  invalidate();
}

Rectangle Shape::boundsUnder(const Matrix& toTarget, bool withStrokes) const {
  return art().bounds(withStrokes, toTarget);
}

bool Shape::hitTestOwnContent(Point local) const { return art().hitTest(local); }

}  // namespace rt

RT_DEFINE_CLASS(rt::Shape, "runtime.display::Shape")
