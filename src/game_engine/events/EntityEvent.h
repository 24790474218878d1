#pragma once
#include <memory>
#include <string>
#include "runtime/display/Event.h"

namespace game_engine::events {

/// The event with which an entity announces that it has been created. It bubbles up the
/// display tree and cannot be cancelled.
class EntityEvent : public rt::Event {
  RT_CLASS(EntityEvent, rt::Event)

  /// The only type of this event.
  static constexpr const char* ENTITY_INFO = "ENTITY_INFO";

  /// A bubbling, non-cancellable event of the type (ENTITY_INFO unless given).
  explicit EntityEvent(std::string type = ENTITY_INFO);

  /// A fresh copy with the same type.
  std::shared_ptr<rt::Event> clone() const override;
};

}  // namespace game_engine::events
