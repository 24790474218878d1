/*
 * Draws a line into a shape on the pad for as long as the pointer stays pressed. start() makes a
 * press count: mouse-down puts the pen at the pointer and adds the frame listener, onTick() adds
 * one segment per frame, and mouse-up takes the frame listener away again. Mouse-up is heard from
 * construction to destruction, mouse-down only between start() and stop(). After construction the
 * event source is touched only behind a check of its life token, as the raw pointer doesn't keep
 * it alive.
 */
#include "funcs/drawing/DrawingFuncitonality.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Stage.h"

namespace funcs::drawing {

DrawingFuncitonality::DrawingFuncitonality(std::shared_ptr<rt::MovieClip> pad, uint32_t color, double thickness,
                                           rt::EventDispatcher* dispatcher)
    : _pad(std::move(pad)), _color(color), _thickness(thickness > 0 ? thickness : DEFAULT_THICKNESS) {
  _dispatcher =
      dispatcher ? dispatcher : (_pad->stage() ? static_cast<rt::EventDispatcher*>(_pad->stage()) : _pad.get());
  _dispatcherLife = _dispatcher->lifeToken();
  _line = std::make_shared<rt::Shape>();
  _pad->addChild(_line);
  _dispatcher->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &DrawingFuncitonality::onMouseUp));
  reset();
}

DrawingFuncitonality::~DrawingFuncitonality() { removeListeners(); }

// The pad needs no life check, since the shared pointer held here keeps it alive.
void DrawingFuncitonality::removeListeners() {
  if (!_dispatcherLife.expired()) {
    _dispatcher->removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &DrawingFuncitonality::onMouseUp));
    _dispatcher->removeEventListener(rt::MouseEvent::MOUSE_DOWN,
                                     rt::Listener(this, &DrawingFuncitonality::onMouseDown));
  }
  _pad->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DrawingFuncitonality::onTick));
}

void DrawingFuncitonality::start() {
  if (_active || _dispatcherLife.expired()) return;
  _active = true;
  _dispatcher->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &DrawingFuncitonality::onMouseDown));
}

void DrawingFuncitonality::stop() {
  if (!_active) return;
  _active = false;
  if (!_dispatcherLife.expired())
    _dispatcher->removeEventListener(rt::MouseEvent::MOUSE_DOWN,
                                     rt::Listener(this, &DrawingFuncitonality::onMouseDown));
  _following = false;
  _pad->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DrawingFuncitonality::onTick));
}

// Moving without drawing keeps a new stroke from being joined to the end of the last one.
void DrawingFuncitonality::penToPointer() {
  _line->graphics().lineStyle(_thickness, _color, 1);
  _line->graphics().moveTo(_pad->mouseX(), _pad->mouseY());
}

void DrawingFuncitonality::reset() {
  _line->graphics().clear();
  penToPointer();
}

void DrawingFuncitonality::onMouseDown(rt::Event&) {
  penToPointer();
  // A second press without a release in between finds _following set and adds no second frame
  // listener.
  if (!_following) _pad->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DrawingFuncitonality::onTick));
  _following = true;
}

void DrawingFuncitonality::onMouseUp(rt::Event&) {
  _following = false;
  _pad->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DrawingFuncitonality::onTick));
}

void DrawingFuncitonality::onTick(rt::Event&) {
  if (!_following) return;
  _line->graphics().lineTo(_pad->mouseX(), _pad->mouseY());
}

}  // namespace funcs::drawing

RT_DEFINE_CLASS(funcs::drawing::DrawingFuncitonality, "funcs.drawing::DrawingFuncitonality")
