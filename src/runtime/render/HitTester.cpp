#include "runtime/render/HitTester.h"

#include <cmath>

#include "runtime/display/Bitmap.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/StaticText.h"
#include "runtime/display/Timeline.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/Renderer.h"

namespace rt {

bool HitTester::ownShape(const DisplayObject& o, Point stagePoint) const {
  if (!o.hasOwnContent()) return false;
  Point local = o.globalToLocal(stagePoint);
  if (auto* b = dynamic_cast<const Bitmap*>(&o)) {
    const BitmapData* bd = b->bitmapData().get();
    if (!bd || !std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    double fx = std::floor(local.x), fy = std::floor(local.y);
    if (fx < 0 || fy < 0 || fx >= bd->width() || fy >= bd->height()) return false;
    return (bd->getPixel32(int(fx), int(fy)) >> 24) != 0;
  }
  return o.hitTestOwnContent(local);  // vector art (fills and strokes) and text boxes
}

bool HitTester::maskCovers(const DisplayObject& mask, Point p, bool pixels) const {
  if (pixels && renderer_) return renderer_->opacityAt(mask, p) > 0;
  return shapeOf(mask, p, true, false);
}

bool HitTester::shapeOf(const DisplayObject& o, Point p, bool isRoot, bool respectVisibility) const {
  if (!isRoot && (!o.visible() || o.isMask())) return false;
  if (auto m = o.mask())
    if (!maskCovers(*m, p, false)) return false;
  if (ownShape(o, p)) return true;
  if (const DisplayObjectContainer* c = o.asContainer()) {
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (shapeOf(**it, p, false, respectVisibility)) return true;
  }
  return false;
}

bool HitTester::ancestorsAllow(const DisplayObject& o, Point p, bool respectVisibility, bool pixels) const {
  if (respectVisibility && !o.visible()) return false;
  for (const DisplayObject* a = o.parent(); a; a = a->parent()) {
    if (respectVisibility && !a->visible()) return false;
    if (auto m = a->mask())
      if (!maskCovers(*m, p, pixels)) return false;
  }
  return true;
}

bool HitTester::hitShape(const DisplayObject& object, Point p, bool respectVisibility) const {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return ancestorsAllow(object, p, respectVisibility, false) && shapeOf(object, p, true, respectVisibility);
}

bool HitTester::hitPixels(const DisplayObject& object, Point p, int minOpacity, bool respectVisibility) const {
  if (!renderer_) return hitShape(object, p, respectVisibility);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  if (!ancestorsAllow(object, p, respectVisibility, true)) return false;
  return renderer_->opacityAt(object, p) >= std::max(1, minOpacity);
}

void HitTester::collect(const DisplayObjectContainer& c, Point p, bool pixels, std::vector<DisplayObject*>& out) const {
  for (const auto& ch : c.children()) {
    if (!ch->visible() || ch->isMask()) continue;
    if (auto m = ch->mask())
      if (!maskCovers(*m, p, pixels)) continue;
    if (ch->hasOwnContent()) {
      bool hit = pixels && renderer_ ? renderer_->opacityAt(*ch, p, true) > 0 : ownShape(*ch, p);
      if (hit) out.push_back(ch.get());
    }
    if (const DisplayObjectContainer* cc = ch->asContainer()) collect(*cc, p, pixels, out);
  }
}

std::vector<DisplayObject*> HitTester::objectsUnderPoint(const DisplayObjectContainer& root, Point p,
                                                         bool pixelAccurate) const {
  std::vector<DisplayObject*> out;
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
  if (!ancestorsAllow(root, p, true, pixelAccurate && renderer_)) return out;
  if (auto m = root.mask())
    if (!maskCovers(*m, p, pixelAccurate && renderer_)) return out;
  collect(root, p, pixelAccurate && renderer_, out);
  return out;
}

}  // namespace rt
