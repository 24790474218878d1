#pragma once
#include <any>
#include <string>
#include "runtime/display/Event.h"

namespace units::dressup {

/// An event that carries one parameter of any kind.
class CustomEvent : public rt::Event {
  RT_CLASS(CustomEvent, rt::Event)

  explicit CustomEvent(std::string type, std::any params = {}, bool bubbles = false, bool cancelable = false);

  std::any params;

  std::shared_ptr<rt::Event> clone() const override;
};

}  // namespace units::dressup
