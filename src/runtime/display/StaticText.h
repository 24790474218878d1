#pragma once
#include <memory>
#include "runtime/display/DisplayObject.h"
#include "runtime/graphics/TextBlock.h"

namespace rt {

/// Static text placed by content (font, size, colour, alignment); hit by its bounds.
class StaticText : public DisplayObject {
  RT_CLASS(StaticText, DisplayObject)

  StaticText() = default;
  explicit StaticText(TextBlock block) : _block(std::move(block)) {}
  const TextBlock& block() const { return _block; }
  /// Changes the text or its style.
  TextBlock& editBlock() {
    invalidate();
    return _block;
  }

  Rectangle boundsUnder(const Matrix& toTarget, bool withStrokes) const override;
  bool hitTestOwnContent(Point local) const override;
  bool hasOwnContent() const override { return true; }

 private:
  TextBlock _block;
};

}  // namespace rt
