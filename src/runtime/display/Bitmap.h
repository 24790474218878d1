/*
 * A display object that shows shared pixel data and takes its size from it; both setters call
 * invalidate() even when the value stays the same.
 */
#pragma once
#include <memory>
#include "runtime/display/DisplayObject.h"
#include "runtime/graphics/BitmapData.h"

namespace rt {

/// Shows a BitmapData; hit by its bounds.
class Bitmap : public DisplayObject {
  // Also opens the public section that the constructors and accessors below rely on.
  RT_CLASS(Bitmap, DisplayObject)

  Bitmap() = default;
  explicit Bitmap(std::shared_ptr<BitmapData> data, bool smoothing = true);
  const std::shared_ptr<BitmapData>& bitmapData() const { return _data; }
  void setBitmapData(std::shared_ptr<BitmapData> d);
  bool smoothing() const { return _smoothing; }
  void setSmoothing(bool s) {
    _smoothing = s;
    invalidate();
  }

  Rectangle boundsUnder(const Matrix& toTarget, bool withStrokes) const override;
  bool hitTestOwnContent(Point local) const override;
  bool hasOwnContent() const override { return _data != nullptr; }

 private:
  // May be null: then there is no own content, the bounds are empty and nothing is hit.
  std::shared_ptr<BitmapData> _data;
  bool _smoothing = true;
};

}  // namespace rt
