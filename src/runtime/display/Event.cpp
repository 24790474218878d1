/*
 * Builds events and copies them from type and flags alone, so a copy starts with no target, phase
 * None and clear stop flags.
 */
#include "runtime/display/Event.h"

namespace rt {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : _type(std::move(type)), _bubbles(bubbles), _cancelable(cancelable) {}

std::shared_ptr<Event> Event::clone() const { return std::make_shared<Event>(_type, _bubbles, _cancelable); }

}  // namespace rt

RT_DEFINE_CLASS(rt::Event, "runtime.events::Event")
RT_DEFINE_CLASS(rt::ErrorEvent, "runtime.events::ErrorEvent")
RT_DEFINE_CLASS(rt::ProgressEvent, "runtime.events::ProgressEvent")
