#pragma once
#include <optional>
#include <string>
#include "game_engine/entity/Entity.h"

namespace game_engine::events {
class ChildEvent;
}

namespace game_engine::entity {

/// A screen or preloader that carries a portal zone name. From its construction on it answers
/// the zone queries ("EVENT_CHILD") of the buttons below it, also after leaving the stage and
/// coming back; it never stops a query, so every zoned ancestor answers, the nearest first.
class ZonedEntity : public Entity {
  RT_CLASS(ZonedEntity, Entity)

  ZonedEntity();
  ~ZonedEntity() override;

  /// The zone of this entity; set by subclasses in their constructor, absent by default.
  std::optional<std::string> game_zone;

 private:
  void onChildEvent(events::ChildEvent& e);
};

}  // namespace game_engine::entity
