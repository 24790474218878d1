/*
 * Passes drawing on to one kept renderer, adding a per-thread instance and a variant that replaces
 * pixels instead of drawing over them.
 */
#include "runtime/render/OffscreenDrawer.h"
#include "runtime/graphics/BitmapData.h"

namespace rt {

OffscreenDrawer::OffscreenDrawer(RenderOptions options) : _renderer(options) {}

OffscreenDrawer& OffscreenDrawer::shared() {
  thread_local OffscreenDrawer drawer;
  return drawer;
}

void OffscreenDrawer::draw(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                           const DrawOptions& options) {
  _renderer.draw(target, source, matrix, options);
}

void OffscreenDrawer::drawContent(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                                  const std::optional<Rectangle>& area) {
  Rectangle r = area ? *area : target.rect();
  // Cleared first because drawing composites over what is there; the clip then keeps it to the
  // cleared area.
  target.fillRect(r, 0);
  DrawOptions o;
  o.clipRect = r;
  o.ownMask = false;
  _renderer.draw(target, source, matrix, o);
}

}  // namespace rt
