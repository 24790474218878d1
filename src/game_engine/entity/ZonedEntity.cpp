#include "game_engine/entity/ZonedEntity.h"
#include "game_engine/events/ChildEvent.h"

namespace game_engine::entity {

ZonedEntity::ZonedEntity() {
  // Attached directly, not through the register: the answer must keep working after the
  // entity has left the stage and come back.
  addEventListener(events::ChildEvent::CHILD, rt::Listener(this, &ZonedEntity::onChildEvent));
}

ZonedEntity::~ZonedEntity() = default;

void ZonedEntity::onChildEvent(events::ChildEvent& e) {
  auto query = e.params;
  if (!query || query->type != events::ChildEventParam::TYPE_QUERY || !query->call_back) return;
  events::ChildEventParam answer(events::ChildEventParam::TYPE_ANSWER);
  answer.zone = game_zone;
  query->call_back(answer);
}

}  // namespace game_engine::entity

RT_DEFINE_CLASS(game_engine::entity::ZonedEntity, "game_engine.entity::ZonedEntity")
