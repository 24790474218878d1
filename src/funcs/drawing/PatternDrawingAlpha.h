#pragma once
#include <deque>
#include <memory>
#include <optional>
#include "funcs/drawing/DrawingForPatterns.h"
#include "runtime/display/Tween.h"
#include "runtime/graphics/BitmapData.h"

namespace funcs::drawing {

/// Reveals (or, dissolving, removes) the pattern of a clip with a timed build-up: each stretch of
/// stroke fades in to the swap point while it is drawn, then to full opacity during the next
/// period, and is then baked into a canvas. Works on the clip it is given; it is not placed in
/// the display tree itself.
class PatternDrawingAlpha : public rt::Object {
  RT_CLASS(PatternDrawingAlpha, rt::Object)

  /// A clip without a pattern child is a content fault.
  PatternDrawingAlpha(std::shared_ptr<rt::MovieClip> patternsParent, double thickness, bool dissolvation = false);
  ~PatternDrawingAlpha() override;

  void startPattern();
  void stopPattern();
  /// All the work gone; the build-up starts again.
  void clearPattern();
  /// Length of one build-up period, in seconds.
  void setDisloveSpeed(double seconds) { _disloveSpeed = seconds; }
  /// Opacity a piece of stroke reaches in its first period.
  void setSwapPoint(double value) { _swapPoint = value; }
  double disloveSpeed() const { return _disloveSpeed; }
  double swapPoint() const { return _swapPoint; }

  const std::shared_ptr<rt::MovieClip>& pattern() const { return _pattern; }
  const std::shared_ptr<rt::MovieClip>& buildClip() const { return _eraseMc; }
  const std::shared_ptr<StrokeLayer>& liveStroke() const { return _defaultShape; }
  const std::shared_ptr<rt::BitmapData>& canvas() const { return _canvasBitmapData; }
  const std::shared_ptr<DrawingForPatterns>& brush() const { return _drawingFunction; }
  /// Pieces waiting in the pool, and pieces made so far.
  size_t pooledPieces() const { return _availableShapes.size(); }
  size_t madePieces() const { return _made; }
  /// Pieces baked into the canvas so far.
  size_t bakedPieces() const { return _baked; }
  /// The area of the given clip's coordinates that may have changed since the last call.
  std::optional<rt::Rectangle> takeDirtyArea();
  /// Stops and lets the brush and the piece pixels go; the canvas stays, showing the work.
  void dispose();

 private:
  void makeCanvas();
  void cycleStep();
  void bakePiece(std::shared_ptr<StrokeLayer> piece);
  void returnPiece(std::shared_ptr<StrokeLayer> piece);
  void killTweens();
  rt::Rectangle toParent(const rt::Rectangle& r) const;

  std::shared_ptr<rt::MovieClip> _parent;
  std::shared_ptr<rt::MovieClip> _pattern;
  double _thickness;
  bool _dissolve;
  double _disloveSpeed = 0.2;
  double _swapPoint = 0.4;
  std::shared_ptr<rt::MovieClip> _eraseMc;
  std::shared_ptr<StrokeLayer> _defaultShape;
  std::deque<std::shared_ptr<StrokeLayer>> _availableShapes;
  std::shared_ptr<StrokeLayer> _inFlight;
  std::shared_ptr<rt::BitmapData> _canvasBitmapData;
  std::shared_ptr<rt::Bitmap> _canvasBitmap;
  rt::Point _corner;
  double _parWidth = 0, _parHeigth = 0;
  std::shared_ptr<rt::MovieClip> _drawingPad;
  std::shared_ptr<DrawingForPatterns> _drawingFunction;
  rt::TweenHandle _tweenDellay, _tweenSpeed;
  rt::Rectangle _pendingDirty;
  bool _allDirty = true;
  size_t _made = 0, _baked = 0;
};

}  // namespace funcs::drawing
