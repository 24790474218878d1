#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "funcs/drawing/StrokeLayer.h"
#include "runtime/display/MovieClip.h"

namespace funcs::drawing {

/// The brush of the pattern classes: while the pointer is pressed on its event source it draws,
/// once per frame tick, a segment to the pointer into each of its stroke shapes (or its own
/// line), clipped to a bounding rectangle when it has one. Its listeners never keep it alive.
class DrawingForPatterns : public rt::Object {
  RT_CLASS(DrawingForPatterns, rt::Object)

  /// Pen width used when the given thickness is not above 0.
  static constexpr double DEFAULT_THICKNESS = 30;

  using Shapes = std::vector<std::shared_ptr<StrokeLayer>>;

  /// The own line is added to the pad; mouse-up on the event source (the given dispatcher, else
  /// the pad's stage, else the pad) is heard for the brush's life. Every stroke shape is cleared.
  DrawingForPatterns(std::shared_ptr<rt::MovieClip> pad, uint32_t color, double thickness = 0,
                     rt::EventDispatcher* dispatcher = nullptr, std::optional<Shapes> shapeVector = std::nullopt);
  ~DrawingForPatterns() override;

  void start();
  /// Stops listening for mouse-down and ends a stroke in progress; the strokes stay.
  void stop();
  /// Clears every stroke shape.
  void reset();
  /// Clears every stroke shape; `shape` goes on from its remembered position (or the pointer).
  void split(const std::shared_ptr<StrokeLayer>& shape);
  /// Copies the own line's strokes into the shape.
  void getGraphicChanges(StrokeLayer& shape) const;
  /// A blur filter on the own line.
  void giveBlur(double blurX, double blurY, int quality);
  /// Clips every stroke to the rectangle (left and top edges inside, right and bottom outside).
  void giveBoundingRect(const rt::Rectangle& rect);

  bool active() const { return _active; }
  bool following() const { return _following; }
  double thickness() const { return _thickness; }
  const std::shared_ptr<StrokeLayer>& line() const { return _line; }
  const Shapes& shapes() const { return _targets; }
  /// The pointer position in the coordinates of the shape's parent (the pad's for the own line).
  rt::Point pointerFor(const StrokeLayer& shape) const;

 private:
  void onMouseDown(rt::Event&);
  void onMouseUp(rt::Event&);
  void onTick(rt::Event&);
  void strokeTo(StrokeLayer& shape, rt::Point q);
  void visiblePen(StrokeLayer& shape) const;
  void removeListeners();

  std::shared_ptr<rt::MovieClip> _pad;
  uint32_t _color;
  double _thickness;
  rt::EventDispatcher* _dispatcher;
  std::weak_ptr<const void> _dispatcherLife;
  bool _active = false;
  bool _following = false;
  std::optional<Shapes> _shapeVector;
  Shapes _targets;  ///< the listed shapes, or the own line
  std::optional<rt::Rectangle> _boundRect;
  std::shared_ptr<StrokeLayer> _line;
  std::map<const StrokeLayer*, rt::Point> _oldPos;
};

/// Where the segment p3-p4 first meets an edge of the rectangle, the edges tried top, left,
/// right, bottom; none when it meets none. Ends count; parallel segments never meet.
std::optional<rt::Point> firstEdgeCrossing(const rt::Rectangle& rect, rt::Point p3, rt::Point p4);

}  // namespace funcs::drawing
