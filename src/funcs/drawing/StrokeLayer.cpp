/*
 * Rasterises each segment with cairo as soon as it is drawn, into a bitmap placed at the top left
 * corner of the extent; taking off _left and _top turns the layer's coordinates into pixels. Two
 * areas are kept alongside: _drawnBounds, which limits what clear and copyFrom touch, and _dirty,
 * which gathers changes until takeDirty hands them over. setExtent has to come before the first
 * segment, since lineTo draws nothing into an empty extent.
 */
#include "funcs/drawing/StrokeLayer.h"
#include <cairo.h>
#include <algorithm>
#include <cmath>

namespace funcs::drawing {

StrokeLayer::StrokeLayer() {
  _bitmap = std::make_shared<rt::Bitmap>();
  _bitmap->setSmoothing(false);
  addChild(_bitmap);
}

StrokeLayer::~StrokeLayer() = default;

void StrokeLayer::setExtent(const rt::Rectangle& area) {
  double l = std::floor(area.x), t = std::floor(area.y);
  double r = std::ceil(area.right()), b = std::ceil(area.bottom());
  // Whole-pixel edges: x 10.4 with width 20.3 ends at 30.7, so the extent runs from 10 to 31 and
  // is 21 wide.
  _extent = {l, t, std::max(0.0, r - l), std::max(0.0, b - t)};
  _left = static_cast<int>(l);
  _top = static_cast<int>(t);
  _bitmap->setX(l);
  _bitmap->setY(t);
  // Pixels made for the old extent have the wrong size and offset; the next visible segment makes
  // new ones.
  release();
}

void StrokeLayer::ensurePixels() {
  if (_data || _extent.isEmpty()) return;
  int w = std::clamp(static_cast<int>(_extent.width), 1, 32767);
  int h = std::clamp(static_cast<int>(_extent.height), 1, 32767);
  _data = std::make_shared<rt::BitmapData>(w, h, true, 0);
  _bitmap->setBitmapData(_data);
}

void StrokeLayer::release() {
  if (_drawn) addDirty(_drawnBounds);
  _data.reset();
  _bitmap->setBitmapData(nullptr);
  _drawn = false;
  _drawnBounds = {};
}

void StrokeLayer::lineStyle(double thickness, uint32_t rgb, double alpha) {
  _thickness = thickness;
  _rgb = rgb;
  _alpha = alpha;
}

void StrokeLayer::moveTo(double x, double y) { _pen = {x, y}; }

void StrokeLayer::lineTo(double x, double y) {
  rt::Point from = _pen;
  // The pen moves even when nothing is drawn, so that the next segment starts in the right place.
  _pen = {x, y};
  if (_alpha <= 0 || _thickness <= 0) return;
  double half = _thickness / 2;
  rt::Rectangle seg{std::min(from.x, x) - half, std::min(from.y, y) - half, std::abs(x - from.x) + _thickness,
                    std::abs(y - from.y) + _thickness};
  seg = seg.intersection(_extent);
  if (seg.isEmpty()) return;
  ensurePixels();
  if (!_data) return;
  cairo_t* cr = cairo_create(_data->surface());
  cairo_translate(cr, -_left, -_top);
  cairo_set_source_rgba(cr, ((_rgb >> 16) & 0xFF) / 255.0, ((_rgb >> 8) & 0xFF) / 255.0, (_rgb & 0xFF) / 255.0,
                        std::min(1.0, _alpha));
  cairo_set_line_width(cr, _thickness);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, from.x, from.y);
  cairo_line_to(cr, x, y);
  cairo_stroke(cr);
  cairo_destroy(cr);
  // Whole pixels touched by the anti-aliased edge, one more for rounding.
  rt::Rectangle touched{std::floor(seg.x) - 1, std::floor(seg.y) - 1, std::ceil(seg.width) + 3,
                        std::ceil(seg.height) + 3};
  // With thickness 10, a segment from (20, 30) to (50, 30) inside the extent gives seg 15, 25, 40
  // x 10 and touched 14, 24, 43 x 13.
  touched = touched.intersection(_extent);
  // Only those pixels changed: the renderer draws just them again.
  _data->markDirty({touched.x - _left, touched.y - _top, touched.width, touched.height});
  _bitmap->invalidate();
  _drawn = true;
  _drawnBounds = _drawnBounds.united(touched);
  addDirty(touched);
}

void StrokeLayer::clear() {
  if (!_drawn) return;
  addDirty(_drawnBounds);
  if (_data) {
    // Only the drawn part is zeroed and the bitmap is kept, so the next stroke needs no new one.
    _data->fillRect({_drawnBounds.x - _left, _drawnBounds.y - _top, _drawnBounds.width, _drawnBounds.height}, 0);
    _bitmap->invalidate();
  }
  _drawn = false;
  _drawnBounds = {};
}

void StrokeLayer::copyFrom(const StrokeLayer& other) {
  // Done first, so that copying an empty layer empties this one and the old strokes are reported
  // as changed.
  clear();
  if (!other._drawn || !other._data) return;
  if (other._extent != _extent) setExtent(other._extent);
  ensurePixels();
  if (!_data) return;
  rt::Rectangle src{other._drawnBounds.x - other._left, other._drawnBounds.y - other._top, other._drawnBounds.width,
                    other._drawnBounds.height};
  _data->copyPixels(*other._data, src, {src.x, src.y});
  _bitmap->invalidate();
  _drawn = true;
  _drawnBounds = other._drawnBounds;
  addDirty(_drawnBounds);
}

void StrokeLayer::addDirty(const rt::Rectangle& r) { _dirty = _dirty.united(r); }

rt::Rectangle StrokeLayer::takeDirty() {
  rt::Rectangle d = _dirty;
  _dirty = {};
  return d;
}

}  // namespace funcs::drawing

RT_DEFINE_CLASS(funcs::drawing::StrokeLayer, "funcs.drawing::StrokeLayer")
