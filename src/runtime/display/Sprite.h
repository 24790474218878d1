#pragma once
#include <optional>
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/graphics/Graphics.h"

namespace rt {

/// An interactive container with its own vector art drawn under its children.
class Sprite : public DisplayObjectContainer {
  RT_CLASS(Sprite, DisplayObjectContainer)

  Sprite();
  ~Sprite() override;

  /// Own vector art, drawn below the children.
  Graphics& graphics() {
    invalidate();
    return _graphics;
  }
  const Graphics& graphics() const { return _graphics; }

  /// Button mode: with useHandCursor, the pointer shows a hand over this object.
  bool buttonMode() const { return _buttonMode; }
  void setButtonMode(bool v) { _buttonMode = v; }
  bool useHandCursor() const { return _useHandCursor; }
  void setUseHandCursor(bool v) { _useHandCursor = v; }

  /// Makes the object follow the pointer (keeping its offset, or centred when lockCenter),
  /// optionally kept inside `limits` (in the parent's space), until stopDrag.
  void startDrag(bool lockCenter = false, std::optional<Rectangle> limits = std::nullopt);
  void stopDrag();

  bool isInteractive() const override { return true; }
  Rectangle boundsUnder(const Matrix& toTarget, bool withStrokes) const override;
  bool hitTestOwnContent(Point local) const override;
  bool hasOwnContent() const override { return !_graphics.isEmpty(); }

 private:
  Graphics _graphics;
  bool _buttonMode = false;
  bool _useHandCursor = true;
};

}  // namespace rt
