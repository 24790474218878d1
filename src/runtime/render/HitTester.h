#pragma once
#include <map>
#include <vector>
#include "runtime/geom/Point.h"

namespace rt {

class DisplayObject;
class DisplayObjectContainer;
class Renderer;

/// Hit tests of stage points against what objects draw, by the renderer's rules.
///
/// Shape tests are geometric: fills and strokes of vector art, the non-transparent pixels of
/// bitmaps, the line boxes of text; alpha does not matter (an object faded to 0 is still hit,
/// so invisible hit areas work). Pixel tests ask the renderer for the drawn opacity at the
/// point, so soft masks, blur, glow and erase count exactly as shown. Both skip masks, respect
/// masks (the object's own, its descendants' and its ancestors'), and, when asked, visibility
/// of the object and its ancestors.
class HitTester {
 public:
  /// Pixel tests draw through `renderer`; shape tests do not need it.
  explicit HitTester(Renderer* renderer = nullptr) : _renderer(renderer) {}

  /// True when the object or a visible descendant draws at the stage point.
  bool hitShape(const DisplayObject& object, Point stagePoint, bool respectVisibility = true) const;
  /// True when the object's drawing covers the stage point with at least `minOpacity` (1..255).
  /// Without a renderer, falls back to hitShape.
  bool hitPixels(const DisplayObject& object, Point stagePoint, int minOpacity = 1,
                 bool respectVisibility = true) const;
  /// The objects whose own drawing (children excluded) covers the stage point, back to front:
  /// visible ones only, masks respected, masks themselves never listed; containers that draw
  /// nothing themselves are not listed, their children are. Pixel-accurate: erasing objects
  /// are not listed, nor objects whose pixels there are erased.
  std::vector<DisplayObject*> objectsUnderPoint(const DisplayObjectContainer& root, Point stagePoint,
                                                bool pixelAccurate = false) const;

 private:
  bool shapeOf(const DisplayObject& o, Point p, bool isRoot, bool respectVisibility) const;
  bool ownShape(const DisplayObject& o, Point p) const;
  bool ancestorsAllow(const DisplayObject& o, Point p, bool respectVisibility, bool pixels) const;
  bool maskCovers(const DisplayObject& mask, Point p, bool pixels) const;
  void collect(const DisplayObjectContainer& c, Point p, bool pixels, std::vector<DisplayObject*>& out,
               const DisplayObject& root, bool erasing, std::map<const DisplayObject*, bool>& shown) const;

  Renderer* _renderer;
};

}  // namespace rt
