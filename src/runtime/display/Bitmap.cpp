/*
 * Bounds and hit area both come from the data's pixel size, as a rectangle from the local origin.
 */
#include "runtime/display/Bitmap.h"

namespace rt {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : _data(std::move(data)), _smoothing(smoothing) {}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> d) {
  _data = std::move(d);
  invalidate();
}

Rectangle Bitmap::boundsUnder(const Matrix& toTarget, bool) const {
  if (!_data) return {};
  return toTarget.transform(Rectangle{0, 0, double(_data->width()), double(_data->height())});
}

// Transparent pixels inside the rectangle count as hits too; without data nothing is hit.
bool Bitmap::hitTestOwnContent(Point local) const {
  return _data && Rectangle{0, 0, double(_data->width()), double(_data->height())}.contains(local);
}

}  // namespace rt

RT_DEFINE_CLASS(rt::Bitmap, "runtime.display::Bitmap")
