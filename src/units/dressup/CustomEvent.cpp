/*
 * Carries a std::any with an event; clone() copies the payload as well, but a pointer held in it
 * still leads to the same object.
 */
#include "units/dressup/CustomEvent.h"

namespace units::dressup {

CustomEvent::CustomEvent(std::string type, std::any params_, bool bubbles, bool cancelable)
    : rt::Event(std::move(type), bubbles, cancelable), params(std::move(params_)) {}

std::shared_ptr<rt::Event> CustomEvent::clone() const {
  return std::make_shared<CustomEvent>(type(), params, bubbles(), cancelable());
}

}  // namespace units::dressup

RT_DEFINE_CLASS(units::dressup::CustomEvent, "units.dressup::CustomEvent")
