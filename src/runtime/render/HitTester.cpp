/*
 * Answers whether a stage point falls on a display object, by geometry or by rendered opacity, and
 * lists the objects under a point. The geometric path recurses through a subtree with masks
 * applied; the pixel path asks the renderer for opacity and falls back to geometry when there is
 * none. Both single-object tests first check the ancestors, since a mask higher up can cut the
 * point away. Points stay in stage space throughout and are converted to local space only where an
 * object's own content is tested.
 */
#include "runtime/render/HitTester.h"

#include <cmath>
#include <map>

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
    // NaN would slip through the range test below, as its comparisons are all false, and then
    // reach the int casts.
    if (!bd || !std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    // Floor rather than truncate: a local x of -0.5 becomes -1 and is rejected, where a plain cast
    // would give column 0.
    double fx = std::floor(local.x), fy = std::floor(local.y);
    if (fx < 0 || fy < 0 || fx >= bd->width() || fy >= bd->height()) return false;
    return (bd->getPixel32(int(fx), int(fy)) >> 24) != 0;
  }
  return o.hitTestOwnContent(local);  // vector art (fills and strokes) and text boxes
}

bool HitTester::maskCovers(const DisplayObject& mask, Point p, bool pixels) const {
  if (pixels && _renderer) return _renderer->opacityAt(mask, p) > 0;
  // Passing the mask as root skips the isMask() and visibility checks, which would otherwise
  // reject an object serving as a mask.
  return shapeOf(mask, p, true, false);
}

bool HitTester::shapeOf(const DisplayObject& o, Point p, bool isRoot, bool respectVisibility) const {
  if (!isRoot && (!o.visible() || o.isMask())) return false;
  // A mask limits the object and its whole subtree, so a miss here ends the search before any
  // child is tried.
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

// Starts masks at the parent: the object's own mask is left to the caller, as shapeOf and
// objectsUnderPoint test it themselves.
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
  if (!_renderer) return hitShape(object, p, respectVisibility);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  if (!ancestorsAllow(object, p, respectVisibility, true)) return false;
  // The threshold is at least 1, so a minOpacity of 0 or less still doesn't count a fully
  // transparent pixel as a hit.
  return _renderer->opacityAt(object, p) >= std::max(1, minOpacity);
}

namespace {

// The group that erase effects stay in: the nearest ancestor (or the object) drawn in a group
// of its own, else the search root.
const DisplayObject& isolationOf(const DisplayObject& o, const DisplayObject& root) {
  for (const DisplayObject* a = &o; a && a != &root; a = a->parent())
    if (a->blendMode() == BlendMode::Layer || a->cacheAsBitmap() || a->mask()) return *a;
  return root;
}

}  // namespace

// Appends a parent before its descendants and siblings in child order. `pixels` may be true only
// when there is a renderer, because it is used here unchecked.
void HitTester::collect(const DisplayObjectContainer& c, Point p, bool pixels, std::vector<DisplayObject*>& out,
                        const DisplayObject& root, bool erasing, std::map<const DisplayObject*, bool>& shown) const {
  for (const auto& ch : c.children()) {
    if (!ch->visible() || ch->isMask()) continue;
    if (auto m = ch->mask())
      if (!maskCovers(*m, p, pixels)) continue;
    // Erasing objects remove pixels rather than show them: the pixel test never lists them.
    bool erase = erasing || (pixels && ch->blendMode() == BlendMode::Erase);
    if (ch->hasOwnContent() && !erase) {
      bool hit;
      if (pixels) {
        hit = _renderer->opacityAt(*ch, p, true) > 0;
        if (hit) {  // and not erased by what else is drawn in its group
          const DisplayObject& iso = isolationOf(*ch, root);
          auto it = shown.find(&iso);
          // Each group's opacity is looked up once and shared by the objects in it. The stored
          // answers hold for a single point, so the map must not outlive one search.
          if (it == shown.end()) it = shown.emplace(&iso, _renderer->opacityAt(iso, p) > 0).first;
          hit = it->second;
        }
      } else {
        hit = ownShape(*ch, p);
      }
      if (hit) out.push_back(ch.get());
    }
    // Passing `erase` down keeps descendants of an erasing object off the list too, whatever their
    // own blend mode.
    if (const DisplayObjectContainer* cc = ch->asContainer()) collect(*cc, p, pixels, out, root, erase, shown);
  }
}

std::vector<DisplayObject*> HitTester::objectsUnderPoint(const DisplayObjectContainer& root, Point p,
                                                         bool pixelAccurate) const {
  std::vector<DisplayObject*> out;
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
  if (!ancestorsAllow(root, p, true, pixelAccurate && _renderer)) return out;
  // ancestorsAllow doesn't look at the root's own mask, and collect looks only at those of the
  // children.
  if (auto m = root.mask())
    if (!maskCovers(*m, p, pixelAccurate && _renderer)) return out;
  std::map<const DisplayObject*, bool> shown;
  collect(root, p, pixelAccurate && _renderer, out, root, false, shown);
  return out;
}

}  // namespace rt
