#pragma once
#include <cstdint>
#include <memory>
#include "runtime/display/MovieClip.h"
#include "runtime/display/Shape.h"

namespace funcs::drawing {

/// A plain line drawer: while the pointer is pressed on its event source it draws a line that
/// follows the pointer, once per frame tick, into a shape it adds to the pad. No clipping. Its
/// listeners never keep it alive: a drawer its owner drops hears nothing more.
class DrawingFuncitonality : public rt::Object {
  RT_CLASS(DrawingFuncitonality, rt::Object)

  /// Pen width used when the given thickness is not above 0.
  static constexpr double DEFAULT_THICKNESS = 30;

  /// The line is added to the pad; mouse-up on the event source (the given dispatcher, else
  /// the pad's stage, else the pad) is heard for the drawer's life.
  DrawingFuncitonality(std::shared_ptr<rt::MovieClip> pad, uint32_t color, double thickness = 0,
                       rt::EventDispatcher* dispatcher = nullptr);
  ~DrawingFuncitonality() override;

  /// Listens for mouse-down (when not active).
  void start();
  /// Stops listening for mouse-down and stops following; the line stays.
  void stop();
  /// Clears the line and moves the pen to the pointer.
  void reset();

  bool active() const { return _active; }
  bool following() const { return _following; }
  /// The line shape (a child of the pad).
  const std::shared_ptr<rt::Shape>& line() const { return _line; }

 private:
  void onMouseDown(rt::Event&);
  void onMouseUp(rt::Event&);
  void onTick(rt::Event&);
  void penToPointer();
  void removeListeners();

  std::shared_ptr<rt::MovieClip> _pad;
  uint32_t _color;
  double _thickness;
  rt::EventDispatcher* _dispatcher;
  std::weak_ptr<const void> _dispatcherLife;
  bool _active = false;
  bool _following = false;
  std::shared_ptr<rt::Shape> _line;
};

}  // namespace funcs::drawing
