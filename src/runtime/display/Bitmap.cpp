#include "runtime/display/Bitmap.h"

namespace rt {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : data_(std::move(data)), smoothing_(smoothing) {}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> d) {
  data_ = std::move(d);
  invalidate();
}

Rectangle Bitmap::boundsUnder(const Matrix& toTarget, bool) const {
  if (!data_) return {};
  return toTarget.transform(Rectangle{0, 0, double(data_->width()), double(data_->height())});
}

bool Bitmap::hitTestOwnContent(Point local) const {
  return data_ && Rectangle{0, 0, double(data_->width()), double(data_->height())}.contains(local);
}

}  // namespace rt

RT_DEFINE_CLASS(rt::Bitmap, "runtime.display::Bitmap")
