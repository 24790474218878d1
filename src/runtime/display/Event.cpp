#include "runtime/display/Event.h"

namespace rt {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

std::shared_ptr<Event> Event::clone() const { return std::make_shared<Event>(type_, bubbles_, cancelable_); }

}  // namespace rt

RT_DEFINE_CLASS(rt::Event, "runtime.events::Event")
RT_DEFINE_CLASS(rt::ErrorEvent, "runtime.events::ErrorEvent")
RT_DEFINE_CLASS(rt::ProgressEvent, "runtime.events::ProgressEvent")
