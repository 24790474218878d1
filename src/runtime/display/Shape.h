#pragma once
#include "runtime/display/DisplayObject.h"
#include "runtime/graphics/Graphics.h"

namespace rt {

/// A display object that draws vector art and has no children; never a pointer target itself
/// (its hits go to the nearest interactive ancestor).
class Shape : public DisplayObject {
  RT_CLASS(Shape, DisplayObject)

  Shape();
  /// The vector art; call invalidate() after drawing into it from outside the drawing API users.
  Graphics& graphics() {
    invalidate();
    return _graphics;
  }
  const Graphics& graphics() const { return _graphics; }
  /// Shares art that is never drawn into (content art is parsed once and shared).
  void setSharedGraphics(std::shared_ptr<const Graphics> g);
  /// The art that is drawn: the shared art when set, else the own graphics.
  const Graphics& art() const { return _shared ? *_shared : _graphics; }

  Rectangle boundsUnder(const Matrix& toTarget, bool withStrokes) const override;
  bool hitTestOwnContent(Point local) const override;
  bool hasOwnContent() const override { return !art().isEmpty(); }

 private:
  Graphics _graphics;
  std::shared_ptr<const Graphics> _shared;
};

}  // namespace rt
