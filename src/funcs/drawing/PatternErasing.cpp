/*
 * Lets a brush rub out a child clip: the strokes go into a clip laid over it in erase mode, and
 * since the entity is a layer group they cut into its own picture only. setUp builds the brush
 * after creation; a start or stop before that is only remembered in _startWanted. The strokes land
 * in _line, whose changes takeDirtyArea turns into an area of the entity.
 */
#include "funcs/drawing/PatternErasing.h"
#include "funcs/drawing/ColoringCount.h"
#include "funcs/drawing/ErrorDrawingContent.h"
#include "game_engine/util/Util.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Stage.h"

namespace funcs::drawing {

using game_engine::util::Util;

PatternErasing::PatternErasing() { execAfterCreate(rt::lifeBound(this, &PatternErasing::setUp)); }

PatternErasing::~PatternErasing() = default;

void PatternErasing::setUp() {
  if (!(thickness > 0)) drawingFault(this, "thickness", "the pen width must be above 0");
  _pattern = firstChildClipNamed(*this, PATTERN_NAME);
  if (!_pattern) drawingFault(this, PATTERN_NAME, "no child clip named \"pattern\" to erase");
  _eraseMc = std::make_shared<rt::MovieClip>();
  rt::Point corner = Util::getUpperLeftCorner(_pattern.get());
  _eraseMc->setX(corner.x);
  _eraseMc->setY(corner.y);
  addChild(_eraseMc);
  _eraseMc->setCacheAsBitmap(true);
  _eraseMc->setBlendMode(rt::BlendMode::Erase);
  setCacheAsBitmap(true);
  setBlendMode(rt::BlendMode::Layer);
  _drawingFunction = std::make_shared<DrawingForPatterns>(_eraseMc, 0xFF0000, thickness, stage());
  _line = _drawingFunction->line();
  // With a thickness of 50, the brush's rectangle reaches 25 past the pattern on each side. A pen
  // centred on its edge covers 25 more, so the pixels go on for another 27, which leaves 2 to
  // spare.
  rt::Rectangle rect = _pattern->getRect(_eraseMc.get()).inflated(thickness / 2);
  _line->setExtent(rect.inflated(thickness / 2 + 2));
  _drawingFunction->giveBoundingRect(rect);
  if (blur) _drawingFunction->giveBlur(blurX, blurY, quality);
  // Set again because a call of takeDirtyArea before the set-up may have used it up.
  _allDirty = true;
  if (_startWanted) _drawingFunction->start();
}

void PatternErasing::startPattern() {
  _startWanted = true;
  if (_drawingFunction) _drawingFunction->start();
}

void PatternErasing::stopPattern() {
  _startWanted = false;
  if (_drawingFunction) _drawingFunction->stop();
}

void PatternErasing::clearPattern() {
  if (_drawingFunction) _drawingFunction->reset();
}

std::optional<rt::Rectangle> PatternErasing::takeDirtyArea() {
  rt::Rectangle d = _line ? _line->takeDirty() : rt::Rectangle{};
  if (_allDirty) {
    _allDirty = false;
    return std::nullopt;
  }
  if (d.isEmpty() || !_eraseMc) return rt::Rectangle{};
  // The blur spreads past the strokes: blurX 4, blurY 6 and quality 2 widen the area by 12, and 1
  // more is added as a margin.
  double spread = blur ? std::max(blurX, blurY) * std::max(1, quality) : 0;
  return _eraseMc->matrix().transform(d.inflated(spread + 1));
}

void PatternErasing::dispose() {
  _startWanted = false;
  if (_drawingFunction) _drawingFunction->stop();
  // _line holds its own reference to the stroke layer, so the strokes and their changes outlive
  // the brush until destroy frees the pixels.
  _drawingFunction.reset();
}

void PatternErasing::destroy() {
  dispose();
  if (_line) _line->release();
}

}  // namespace funcs::drawing

RT_DEFINE_CLASS(funcs::drawing::PatternErasing, "funcs.drawing::PatternErasing", {
  b.property("thickness", &funcs::drawing::PatternErasing::thickness);
  b.property("blur", &funcs::drawing::PatternErasing::blur);
  b.property("blurX", &funcs::drawing::PatternErasing::blurX);
  b.property("blurY", &funcs::drawing::PatternErasing::blurY);
  b.property("quality", &funcs::drawing::PatternErasing::quality);
  b.describe("thickness", "the brush width in pixels; default 50; 0 or less is a code 103 fault at set-up");
  b.describe("blur", "soften the brush edge with a blur; default false");
  b.describe("blurX", "horizontal blur of the brush edge, with `blur`; default 0");
  b.describe("blurY", "vertical blur of the brush edge, with `blur`; default 0");
  b.describe("quality", "passes of the blur, 1 to 3; default 1");
  b.note(
      "the first child clip whose name contains \"pattern\" is what the brush removes; without one, a code "
      "103 fault at set-up");
})
