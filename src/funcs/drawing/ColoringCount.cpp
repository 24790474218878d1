/*
 * Measures painted pixels against those of a pattern clip. The constructor draws the pattern once
 * for the reference count, then sets up a bitmap for the whole clip. getCompletion refreshes the
 * opaque count through countAll or countArea and divides. countArea only adjusts the stored count,
 * so a full count has to come first.
 */
#include "funcs/drawing/ColoringCount.h"
#include <algorithm>
#include <cmath>
#include "funcs/drawing/ErrorDrawingContent.h"
#include "game_engine/util/Util.h"
#include "runtime/render/OffscreenDrawer.h"

namespace funcs::drawing {

using game_engine::util::Util;

std::shared_ptr<rt::MovieClip> firstChildClipNamed(const rt::MovieClip& parent, const std::string& text) {
  for (int i = 0; i < parent.numChildren(); ++i) {
    auto child = parent.sharedChildAt(i);
    auto clip = std::dynamic_pointer_cast<rt::MovieClip>(child);
    if (clip && clip->name().find(text) != std::string::npos) return clip;
  }
  return nullptr;
}

std::shared_ptr<rt::BitmapData> transparentBitmap(double width, double height) {
  // Cuts 99.7 to 99 and raises 0.4 to 1. Infinity and NaN have no int value, so they become 1.
  auto side = [](double v) { return std::clamp(std::isfinite(v) ? static_cast<int>(v) : 1, 1, 32767); };
  return std::make_shared<rt::BitmapData>(side(width), side(height), true, 0);
}

ColoringCount::ColoringCount(std::shared_ptr<rt::MovieClip> baseMc) : _baseMc(std::move(baseMc)) {
  _pattern = firstChildClipNamed(*_baseMc, PATTERN_TAG);
  if (!_pattern) drawingFault(_baseMc.get(), PATTERN_TAG, "no child clip named \"pattern\" to measure");
  auto mask = _pattern->mask();
  _hasMask = mask != nullptr;
  // Sizes in the pattern's own coordinates, so that a scaled clip measures as at scale 1.
  rt::Rectangle own = Util::bounds(_pattern.get());
  _corner = own.topLeft();
  auto first = transparentBitmap(own.width, own.height);
  // The mask is lifted only for this drawing and put back right after.
  if (_hasMask) _pattern->setMask(nullptr);
  rt::OffscreenDrawer::shared().drawContent(*first, *_pattern, rt::Matrix::translation(-_corner.x, -_corner.y));
  if (_hasMask) _pattern->setMask(mask);
  int64_t pixels = int64_t(first->width()) * first->height();
  // Subtracts the transparent pixels from the uncut area. Bounds of 100.5 x 40 give 4020; with
  // 1000 of 4000 bitmap pixels opaque, the result is 1020.
  _existingPixels = own.width * own.height - double(pixels - first->countOpaque(first->rect()));
  if (!(_existingPixels > 0))
    drawingFault(_baseMc.get(), PATTERN_TAG, "its pattern shows no pixel, so nothing can be measured");
  rt::Rectangle base = Util::bounds(_baseMc.get());
  // Replaces the pattern's corner; later drawings are all placed by the clip's own.
  _corner = base.topLeft();
  _totalPixels = base.width * base.height;
  _modelBitmapData = transparentBitmap(base.width, base.height);
}

ColoringCount::~ColoringCount() = default;

void ColoringCount::countAll() {
  auto& bd = *_modelBitmapData;
  rt::OffscreenDrawer::shared().drawContent(bd, *_baseMc, rt::Matrix::translation(-_corner.x, -_corner.y));
  _opaque = bd.countOpaque(bd.rect());
  _counted = true;
}

void ColoringCount::countArea(const rt::Rectangle& area) {
  auto& bd = *_modelBitmapData;
  // Leaves at least a pixel of margin on each side: x = 10.4 and width 5.2 become 9 to 18.
  rt::Rectangle px{std::floor(area.x - _corner.x) - 1, std::floor(area.y - _corner.y) - 1, std::ceil(area.width) + 3,
                   std::ceil(area.height) + 3};
  px = px.intersection(bd.rect());
  if (px.isEmpty()) return;
  // Has to be counted before the drawing changes these pixels.
  int64_t before = bd.countOpaque(px);
  rt::OffscreenDrawer::shared().drawContent(bd, *_baseMc, rt::Matrix::translation(-_corner.x, -_corner.y), px);
  _opaque += bd.countOpaque(px) - before;
}

double ColoringCount::getCompletion() {
  std::optional<rt::Rectangle> dirty;
  if (_dirtySource) dirty = _dirtySource();
  // An empty area, unlike an absent one, means nothing changed, so the stored count stands.
  if (!_counted || !_dirtySource || !dirty)
    countAll();
  else if (!dirty->isEmpty())
    countArea(*dirty);
  auto& bd = *_modelBitmapData;
  int64_t pixels = int64_t(bd.width()) * bd.height();
  _currentPixels = _totalPixels - double(pixels - _opaque);
  return _currentPixels / _existingPixels;
}

}  // namespace funcs::drawing

RT_DEFINE_CLASS(funcs::drawing::ColoringCount, "funcs.drawing::ColoringCount")
