#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include "runtime/display/Bitmap.h"
#include "runtime/display/MovieClip.h"
#include "runtime/geom/Rectangle.h"

namespace funcs::drawing {

/// A stroke shape that keeps its strokes as pixels: every segment is rasterised at once, with a
/// round pen, into a transparent bitmap over a fixed extent of its own coordinates, so a stroke
/// that goes on for a whole action costs one segment per tick instead of a path that grows.
/// Only the opacity of the strokes matters to the pattern classes (masks and erasers).
///
/// Segments outside the extent are lost; owners size it to cover everything that can show.
class StrokeLayer : public rt::MovieClip {
  RT_CLASS(StrokeLayer, rt::MovieClip)

  StrokeLayer();
  ~StrokeLayer() override;

  /// The area of its own coordinates that the strokes can cover (edges rounded outwards). The
  /// pixels are made on the first segment and start transparent; a new extent drops them.
  void setExtent(const rt::Rectangle& area);
  const rt::Rectangle& extent() const { return _extent; }

  /// The pen for the next segments; an opacity of 0 moves without drawing.
  void lineStyle(double thickness, uint32_t rgb, double alpha = 1);
  double penAlpha() const { return _alpha; }
  void moveTo(double x, double y);
  /// A segment from the pen to (x, y) with the pen's width, colour and opacity.
  void lineTo(double x, double y);
  /// Clears every stroke (the pen keeps its style and place).
  void clear();
  /// Takes the strokes of another layer, replacing its own (same extent expected).
  void copyFrom(const StrokeLayer& other);
  /// Frees the pixels; the layer shows nothing until the next segment.
  void release();

  /// True when no visible segment was drawn since the last clear.
  bool isEmpty() const { return !_drawn; }
  /// The area covered by strokes since the last clear, in its own coordinates (empty: none).
  const rt::Rectangle& drawnBounds() const { return _drawnBounds; }
  /// The area changed since the last call (strokes drawn or cleared), in its own coordinates,
  /// and forgets it. Empty when nothing changed.
  rt::Rectangle takeDirty();
  /// The pen position.
  rt::Point pen() const { return _pen; }
  /// The stroke pixels, or none before the first segment (and after release()).
  const std::shared_ptr<rt::BitmapData>& pixels() const { return _data; }

 private:
  void ensurePixels();
  void addDirty(const rt::Rectangle& r);

  rt::Rectangle _extent;
  int _left = 0, _top = 0;
  std::shared_ptr<rt::Bitmap> _bitmap;
  std::shared_ptr<rt::BitmapData> _data;
  double _thickness = 1;
  uint32_t _rgb = 0;
  double _alpha = 1;
  rt::Point _pen;
  bool _drawn = false;
  rt::Rectangle _drawnBounds;
  rt::Rectangle _dirty;
};

}  // namespace funcs::drawing
