/*
 * Carries a pointer position in stage coordinates and converts it on demand, so the local position
 * follows the current target during dispatch.
 */
#include "runtime/display/MouseEvent.h"
#include "runtime/display/DisplayObject.h"

namespace rt {

MouseEvent::MouseEvent(std::string type, bool bubbles, Point stagePos, bool buttonDown, DisplayObject* related)
    : Event(std::move(type), bubbles), _stage(stagePos), _buttonDown(buttonDown), _related(related) {}

// Before dispatch, or when the target is no display object, the cast gives null and the stage
// point is returned unchanged.
Point MouseEvent::localPosition() const {
  auto* t = dynamic_cast<DisplayObject*>(currentTarget() ? currentTarget() : target());
  return t ? t->globalToLocal(_stage) : _stage;
}

std::shared_ptr<Event> MouseEvent::clone() const {
  return std::make_shared<MouseEvent>(type(), bubbles(), _stage, _buttonDown, _related);
}

}  // namespace rt

RT_DEFINE_CLASS(rt::MouseEvent, "runtime.events::MouseEvent")
RT_DEFINE_CLASS(rt::KeyboardEvent, "runtime.events::KeyboardEvent")
