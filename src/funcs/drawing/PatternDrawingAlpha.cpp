/*
 * Turns brush strokes into a picture that builds up in time. The brush draws into one live stroke
 * whose opacity rises from 0 to the swap point; cycleStep() then copies it into a piece, empties
 * it and starts the next period, while the piece rises to 1 and bakePiece() draws it into the
 * canvas and returns it to the pool. Canvas, pieces and live stroke are all children of one build
 * clip, which either masks the pattern or, when dissolving, erases from the parent.
 */
#include "funcs/drawing/PatternDrawingAlpha.h"
#include "funcs/drawing/ColoringCount.h"
#include "funcs/drawing/ErrorDrawingContent.h"
#include "game_engine/util/Util.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Stage.h"
#include "runtime/render/OffscreenDrawer.h"

namespace funcs::drawing {

using game_engine::util::Util;

namespace {
// Goes by way of global coordinates; without a from object, p is taken as global already.
rt::Point through(const rt::DisplayObject* from, const rt::DisplayObject* to, rt::Point p) {
  if (from) p = from->localToGlobal(p);
  return to->globalToLocal(p);
}
}  // namespace

PatternDrawingAlpha::PatternDrawingAlpha(std::shared_ptr<rt::MovieClip> patternsParent, double thickness,
                                         bool dissolvation)
    : _parent(std::move(patternsParent)), _thickness(thickness), _dissolve(dissolvation) {
  _pattern = firstChildClipNamed(*_parent, "pattern");
  if (!_pattern) drawingFault(_parent.get(), "pattern", "no child clip named \"pattern\" to build up");
  _pattern->setCacheAsBitmap(true);
  _eraseMc = std::make_shared<rt::MovieClip>();
  // Dissolving places the build clip above the parent's content to erase it; otherwise it sits
  // inside the pattern as its mask.
  if (_dissolve) {
    _parent->addChild(_eraseMc);
  } else {
    _pattern->addChild(_eraseMc);
    _pattern->setMask(_eraseMc);
  }
  rt::Point at = Util::getLocalUpperLeftCorner(_parent.get());
  _eraseMc->setX(at.x);
  _eraseMc->setY(at.y);
  _eraseMc->setCacheAsBitmap(true);
  _defaultShape = std::make_shared<StrokeLayer>();
  _defaultShape->setCacheAsBitmap(true);
  _eraseMc->addChild(_defaultShape);
  _drawingPad = std::make_shared<rt::MovieClip>();
  _drawingPad->setVisible(false);
  _eraseMc->addChild(_drawingPad);
  rt::EventDispatcher* stage = _parent->stage();
  _drawingFunction = std::make_shared<DrawingForPatterns>(_drawingPad, 0xFF3232, thickness + 3, stage,
                                                          DrawingForPatterns::Shapes{_defaultShape});
  rt::Point centre = through(_parent->parent(), _eraseMc.get(), Util::getCenter(_parent.get()));
  _corner = through(_parent->parent(), _eraseMc.get(), Util::getUpperLeftCorner(_parent.get()));
  _parWidth = 2 * (centre.x - _corner.x) + 5;
  _parHeigth = 2 * (centre.y - _corner.y) + 5;
  if (_dissolve) {
    _eraseMc->setBlendMode(rt::BlendMode::Erase);
    _parent->setBlendMode(rt::BlendMode::Layer);
  }
  // Asked from the brush, as its pen is 3 wider than the given thickness: 20 gives 23 / 2 + 2 =
  // 13.5.
  double reach = _drawingFunction->thickness() / 2 + 2;
  _defaultShape->setExtent(rt::Rectangle{_corner.x, _corner.y, _parWidth, _parHeigth}.inflated(reach));
  makeCanvas();
}

PatternDrawingAlpha::~PatternDrawingAlpha() { killTweens(); }

void PatternDrawingAlpha::makeCanvas() {
  _canvasBitmapData = transparentBitmap(_parWidth, _parHeigth);
  _canvasBitmap = std::make_shared<rt::Bitmap>(_canvasBitmapData, true);
  _canvasBitmap->setX(_corner.x);
  _canvasBitmap->setY(_corner.y);
  _canvasBitmap->setCacheAsBitmap(true);
  _eraseMc->addChildAt(_canvasBitmap, 0);
}

void PatternDrawingAlpha::killTweens() {
  _tweenDellay.kill();
  _tweenSpeed.kill();
}

void PatternDrawingAlpha::startPattern() {
  if (!_drawingFunction) return;
  _defaultShape->setAlpha(0);
  rt::TweenOptions o;
  o.duration = _disloveSpeed;
  o.ease = rt::ease::linear;
  o.onComplete = rt::lifeBound(this, &PatternDrawingAlpha::cycleStep);
  _tweenDellay = _parent->requireRuntime().tweens().to(*this, *_defaultShape, {{"alpha", _swapPoint}}, o);
  _drawingFunction->start();
}

void PatternDrawingAlpha::cycleStep() {
  if (!_drawingFunction) return;
  auto& tweens = _parent->requireRuntime().tweens();
  // An empty stretch would bake nothing: no piece is spent on it.
  std::shared_ptr<StrokeLayer> piece;
  if (!_defaultShape->isEmpty()) {
    if (!_availableShapes.empty()) {
      piece = _availableShapes.front();
      _availableShapes.pop_front();
    } else {
      piece = std::make_shared<StrokeLayer>();
      piece->setCacheAsBitmap(true);
      ++_made;
    }
    _eraseMc->addChild(piece);
    piece->setVisible(true);
    // Must come before split(), which clears the live stroke. The copy takes over at the opacity
    // the live stroke has just reached, so the build-up goes on without a jump.
    piece->copyFrom(*_defaultShape);
    piece->setAlpha(_swapPoint);
  }
  _drawingFunction->split(_defaultShape);
  _defaultShape->setAlpha(0);
  rt::TweenOptions o;
  o.duration = _disloveSpeed;
  o.ease = rt::ease::linear;
  o.onComplete = rt::lifeBound(this, &PatternDrawingAlpha::cycleStep);
  _tweenDellay = tweens.to(*this, *_defaultShape, {{"alpha", _swapPoint}}, o);
  if (piece) {
    // The earlier piece's own tween may not have ended yet, so the piece is baked here; a callback
    // that comes late then finds another piece in flight and does nothing.
    if (_inFlight) bakePiece(_inFlight);
    _inFlight = piece;
    rt::TweenOptions p;
    p.duration = _disloveSpeed;
    p.ease = rt::ease::linear;
    p.onComplete = rt::lifeBound(this, [piece](PatternDrawingAlpha& self) { self.bakePiece(piece); });
    _tweenSpeed = tweens.to(*this, *piece, {{"alpha", 1.0}}, p);
  }
}

// Takes the pointer by value: callers pass _inFlight, which returnPiece() resets before it has
// finished with the piece.
void PatternDrawingAlpha::bakePiece(std::shared_ptr<StrokeLayer> piece) {
  if (piece != _inFlight || !_canvasBitmapData) return;
  piece->setAlpha(1);
  // The canvas must not be drawn into itself, and the live stroke hidden next hasn't finished its
  // build-up.
  _canvasBitmap->setVisible(false);
  _defaultShape->setVisible(false);
  rt::DrawOptions opts;
  rt::Rectangle bounds = piece->drawnBounds();
  // Moves the piece's bounds into canvas pixels: with the corner at (-10, -20), a piece at (30, 5)
  // is clipped from (40, 25).
  opts.clipRect = rt::Rectangle{bounds.x - _corner.x, bounds.y - _corner.y, bounds.width, bounds.height};
  rt::Matrix shift = rt::Matrix::translation(-_corner.x, -_corner.y);
  if (_dissolve)
    rt::OffscreenDrawer::shared().draw(*_canvasBitmapData, *_eraseMc, shift, opts);
  else
    rt::OffscreenDrawer::shared().draw(*_canvasBitmapData, *piece, piece->matrix().concat(shift), opts);
  _canvasBitmapData->markDirty();
  _canvasBitmap->setVisible(true);
  _canvasBitmap->invalidate();
  _defaultShape->setVisible(true);
  // Noted now, because returnPiece() clears the piece and its bounds with it.
  _pendingDirty = _pendingDirty.united(toParent(bounds));
  ++_baked;
  returnPiece(piece);
}

void PatternDrawingAlpha::returnPiece(std::shared_ptr<StrokeLayer> piece) {
  if (_inFlight == piece) _inFlight.reset();
  piece->clear();
  piece->setVisible(false);
  _availableShapes.push_back(piece);
}

rt::Rectangle PatternDrawingAlpha::toParent(const rt::Rectangle& r) const {
  if (r.isEmpty()) return {};
  rt::Point a = through(_eraseMc.get(), _parent.get(), r.topLeft());
  rt::Point b = through(_eraseMc.get(), _parent.get(), {r.right(), r.bottom()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The bounds of the live stroke and of the piece in flight count on each call, as their opacity
// can change even when nothing new is drawn.
std::optional<rt::Rectangle> PatternDrawingAlpha::takeDirtyArea() {
  rt::Rectangle live = _defaultShape->takeDirty().united(_defaultShape->drawnBounds());
  rt::Rectangle out = _pendingDirty.united(toParent(live.inflated(1)));
  if (_inFlight) out = out.united(toParent(_inFlight->drawnBounds().inflated(1)));
  _pendingDirty = {};
  if (_allDirty) {
    _allDirty = false;
    return std::nullopt;
  }
  return out;
}

void PatternDrawingAlpha::stopPattern() {
  if (_drawingFunction) _drawingFunction->stop();
  killTweens();
}

void PatternDrawingAlpha::clearPattern() {
  if (!_drawingFunction) return;
  _drawingFunction->stop();
  _defaultShape->clear();
  killTweens();
  // Goes back to the pool unbaked, as its strokes are to vanish as well.
  if (_inFlight) returnPiece(_inFlight);
  for (auto& p : _availableShapes) p->clear();
  _eraseMc->removeChild(_canvasBitmap.get());
  _canvasBitmapData->dispose();
  if (_dissolve) _parent->addChild(_eraseMc);
  makeCanvas();
  _allDirty = true;
  startPattern();
}

// The order matters: the tweens are killed first so that they start no further cycle, and the bake
// must precede the loop because it puts its piece into the pool that the loop releases. With the
// brush gone, startPattern(), cycleStep() and clearPattern() return at once.
void PatternDrawingAlpha::dispose() {
  stopPattern();
  if (_inFlight) bakePiece(_inFlight);
  for (auto& p : _availableShapes) {
    _eraseMc->removeChild(p.get());
    p->release();
  }
  _availableShapes.clear();
  // A live stroke with nothing left on it keeps no pixels; one that still shows a stretch does.
  if (_defaultShape->isEmpty()) _defaultShape->release();
  _drawingFunction.reset();
}

}  // namespace funcs::drawing

RT_DEFINE_CLASS(funcs::drawing::PatternDrawingAlpha, "funcs.drawing::PatternDrawingAlpha")
