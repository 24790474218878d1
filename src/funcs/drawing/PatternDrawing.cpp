/*
 * Lets a brush uncover picture clips by drawing their mask. Set-up runs in two steps after
 * creation: the first collects the pattern clips and makes the stroke layers, the second makes the
 * canvas and the brush that draws into those layers. Choosing another pattern bakes the present
 * view into the canvas, then moves the one mask layer to the new clip and clears it. The display
 * order carries the effect: canvas at the bottom, the erase layer (if there is one) above it, then
 * the current pattern.
 */
#include "funcs/drawing/PatternDrawing.h"
#include <cmath>
#include "funcs/drawing/ColoringCount.h"
#include "funcs/drawing/ErrorDrawingContent.h"
#include "game_engine/entity/Container.h"
#include "game_engine/util/Util.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Stage.h"
#include "runtime/render/OffscreenDrawer.h"

namespace funcs::drawing {

using game_engine::util::Util;

// Reads the text between the first and second "_", so "pattern_12_b" gives 12 and "pattern_3.7"
// gives 3. Text that doesn't start with a number, as in "pattern_x", gives 0, the same as a name
// without "_".
int patternId(const std::string& name) {
  auto sep = name.find('_');
  if (sep == std::string::npos) return 0;
  auto rest = name.substr(sep + 1);
  auto end = rest.find('_');
  if (end != std::string::npos) rest = rest.substr(0, end);
  char* stop = nullptr;
  double v = std::strtod(rest.c_str(), &stop);
  return std::isfinite(v) ? static_cast<int>(v) : 0;
}

PatternDrawing::PatternDrawing() {
  // The order matters: setUpDrawing() uses the corner, size, current pattern and stroke layers
  // that setUpPatterns() stores.
  execAfterCreate(rt::lifeBound(this, &PatternDrawing::setUpPatterns));
  execAfterCreate(rt::lifeBound(this, &PatternDrawing::setUpDrawing));
}

PatternDrawing::~PatternDrawing() = default;

void PatternDrawing::setUpPatterns() {
  if (!(thickness > 0)) drawingFault(this, "thickness", "the pen width must be set above 0");
  _left_corner = Util::getLocalUpperLeftCorner(this);
  rt::Point centre = Util::getLocalCenter(this);
  // The size is twice the way from corner to centre: a corner at (-100, -50) and a centre at (0,
  // 0) give 200 by 100.
  _par_width = 2 * (centre.x - _left_corner.x);
  _par_heigth = 2 * (centre.y - _left_corner.y);
  for (int i = 0; i < numChildren(); ++i) {
    auto clip = std::dynamic_pointer_cast<rt::MovieClip>(sharedChildAt(i));
    if (!clip || clip->name().find(PATTERN_NAME) == std::string::npos) continue;
    int id = patternId(clip->name());
    // Taken before push_back(), the size is the index this clip is about to get. Of two clips with
    // one id, the later one keeps the map entries.
    _indexHolder[id] = _patterns.size();
    _pos[id] = rt::Point(clip->x(), clip->y());
    _patterns.push_back(clip);
  }
  if (_patterns.empty()) drawingFault(this, PATTERN_NAME, "no child clip named \"pattern\" to reveal");
  for (size_t i = 0; i + 1 < _patterns.size(); ++i) removeChild(_patterns[i].get());
  _current_pattern = _patterns.back();
  _last_pattern_id = patternId(_current_pattern->name());
  _maskShape = std::make_shared<StrokeLayer>();
  if (_blur) _maskShape->setFilters({*_blur});
  if (canErase) {
    _eraseMc = std::make_shared<StrokeLayer>();
    _eraseMc->setX(_current_pattern->x());
    _eraseMc->setY(_current_pattern->y());
    _eraseMc->setBlendMode(rt::BlendMode::Erase);
    _eraseMc->setCacheAsBitmap(true);
    // makeCanvas() later inserts the canvas at 0 too, which lifts this layer to just above it, so
    // its strokes erase the canvas and not the pattern higher up.
    addChildAt(_eraseMc, 0);
    setBlendMode(rt::BlendMode::Layer);
  }
  preparePattern(_current_pattern);
}

// The mask is a child of the pattern, so its strokes are in the pattern's coordinates. Once
// cleared, it hides the whole pattern until the brush draws again.
void PatternDrawing::preparePattern(const std::shared_ptr<rt::MovieClip>& pattern) {
  pattern->addChild(_maskShape);
  pattern->setMask(_maskShape);
  pattern->setCacheAsBitmap(true);
  _maskShape->setCacheAsBitmap(true);
  _maskShape->clear();
}

void PatternDrawing::makeCanvas() {
  _canvas_bitmap_date = transparentBitmap(_par_width, _par_heigth);
  _canvas_bitmap = std::make_shared<rt::Bitmap>(_canvas_bitmap_date, true);
  _canvas_bitmap->setX(_left_corner.x);
  _canvas_bitmap->setY(_left_corner.y);
  _canvas_bitmap->setCacheAsBitmap(true);
  addChildAt(_canvas_bitmap, 0);
}

void PatternDrawing::setUpDrawing() {
  if (!_current_pattern) return;
  makeCanvas();
  _draw_mask = std::make_shared<rt::MovieClip>();
  _draw_mask->setVisible(false);
  _draw_mask->setX(_left_corner.x);
  _draw_mask->setY(_left_corner.y);
  addChild(_draw_mask);
  DrawingForPatterns::Shapes shapes{_maskShape};
  if (_eraseMc) shapes.push_back(_eraseMc);
  // The entity's own rectangle in the pattern's coordinates, grown by half the pen.
  rt::Matrix toPattern = _current_pattern->matrix().inverted();
  rt::Rectangle own{_left_corner.x, _left_corner.y, _par_width, _par_heigth};
  rt::Point a = toPattern.transform(own.topLeft());
  rt::Point b = toPattern.transform({own.right(), own.bottom()});
  rt::Rectangle rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  rect = rect.inflated(thickness / 2);
  // A stroke whose centre runs along the edge of the rectangle still paints half a pen beyond it,
  // so the layers need that much more room; a pen of 30 gives 15 + 2 = 17.
  double reach = thickness / 2 + 2;
  _maskShape->setExtent(rect.inflated(reach));
  if (_eraseMc) _eraseMc->setExtent(rect.united(own).inflated(reach));
  _drawing_func = std::make_shared<DrawingForPatterns>(_draw_mask, 0xFF0000, thickness, stage(), shapes);
  _drawing_func->giveBoundingRect(rect);
  _allDirty = true;
  if (_startWanted) _drawing_func->start();
}

void PatternDrawing::startPattern() {
  _startWanted = true;
  if (_drawing_func) _drawing_func->start();
}

void PatternDrawing::stopPattern() {
  _startWanted = false;
  if (_drawing_func) _drawing_func->stop();
}

void PatternDrawing::giveBlur(double blurX, double blurY, int quality) {
  _blur = rt::BlurFilter{blurX, blurY, quality};
  if (_maskShape) _maskShape->setFilters({*_blur});
}

std::string PatternDrawing::getCurrentPattern() const {
  return _current_pattern ? _current_pattern->classInfo().qualifiedName() : std::string();
}

void PatternDrawing::bake() {
  if (!_canvas_bitmap_date) return;
  // Hidden while it is the target, or the canvas would be drawn into itself.
  _canvas_bitmap->setVisible(false);
  rt::OffscreenDrawer::shared().draw(*_canvas_bitmap_date, *this,
                                     rt::Matrix::translation(-_left_corner.x, -_left_corner.y));
  _canvas_bitmap->setVisible(true);
  _canvas_bitmap->invalidate();
}

void PatternDrawing::choosePattern(int id) { select(id, false); }

void PatternDrawing::select(int id, bool forced) {
  if (!_current_pattern) return;
  if (!forced && id == _last_pattern_id) return;
  auto it = _indexHolder.find(id);
  // Raised before the bake, so an unknown id leaves the current pattern and the canvas as they
  // were.
  if (it == _indexHolder.end()) drawingFault(this, PATTERN_NAME, "no pattern has the id " + std::to_string(id));
  if (!forced) bake();
  if (_current_pattern->parent() == this) {
    _current_pattern->setMask(nullptr);
    removeChild(_current_pattern.get());
  }
  _current_pattern = _patterns[it->second];
  addChild(_current_pattern);
  preparePattern(_current_pattern);
  if (_drawing_func) _drawing_func->reset();
  _last_pattern_id = id;
  _current_pattern->setX(_pos[id].x);
  _current_pattern->setY(_pos[id].y);
  // The pad stays on top so that nothing new covers the pointer's clip.
  if (_draw_mask) addChild(_draw_mask);
  _allDirty = true;
}

void PatternDrawing::clearPattern() {
  if (!_current_pattern) return;
  if (_current_pattern->parent() == this) {
    _current_pattern->setMask(nullptr);
    removeChild(_current_pattern.get());
  }
  if (_canvas_bitmap) {
    removeChild(_canvas_bitmap.get());
    _canvas_bitmap_date->dispose();
    makeCanvas();
  }
  select(_last_pattern_id, true);
}

std::optional<rt::Rectangle> PatternDrawing::takeDirtyArea() {
  // Both layers hand over their dirty areas even when everything is dirty, so that old strokes
  // aren't reported again next time.
  rt::Rectangle maskDirty = _maskShape ? _maskShape->takeDirty() : rt::Rectangle{};
  rt::Rectangle eraseDirty = _eraseMc ? _eraseMc->takeDirty() : rt::Rectangle{};
  if (_allDirty) {
    _allDirty = false;
    return std::nullopt;
  }
  rt::Rectangle out;
  if (!maskDirty.isEmpty() && _current_pattern) {
    // The blur spreads the mask beyond its strokes.
    double spread = 0;
    // A blur of 4 by 6 with quality 2 gives a spread of 6 * 2 = 12, and with the extra pixel below
    // the area grows by 13.
    for (const auto& f : _maskShape->filters())
      if (auto* b = std::get_if<rt::BlurFilter>(&f))
        spread = std::max(spread, std::max(b->blurX, b->blurY) * b->quality);
    rt::Rectangle r = maskDirty.inflated(spread + 1);
    out = out.united(_current_pattern->matrix().transform(r));
  }
  if (!eraseDirty.isEmpty() && _eraseMc) out = out.united(_eraseMc->matrix().transform(eraseDirty.inflated(1)));
  return out;
}

void PatternDrawing::dispose() {
  _startWanted = false;
  if (_drawing_func) _drawing_func->stop();
  _drawing_func.reset();
}

// The brush goes first, so that it draws nothing into the layers once they are released.
void PatternDrawing::destroy() {
  dispose();
  if (_maskShape) _maskShape->release();
  if (_eraseMc) _eraseMc->release();
}

}  // namespace funcs::drawing

// Set-up reads both properties: a later change of canErase makes no erase layer, and the brush
// keeps the width it was made with.
RT_DEFINE_CLASS(funcs::drawing::PatternDrawing, "funcs.drawing::PatternDrawing", {
  b.property("thickness", &funcs::drawing::PatternDrawing::thickness);
  b.property("canErase", &funcs::drawing::PatternDrawing::canErase);
  b.describe("thickness", "the brush width in pixels; must be set above 0 (code 103 fault at set-up otherwise)");
  b.describe("canErase", "new strokes also erase the work baked from earlier patterns; default false");
  b.note(
      "its patterns are child clips named pattern_ID; the last shows first; without one, a code 103 fault "
      "at set-up");
})
