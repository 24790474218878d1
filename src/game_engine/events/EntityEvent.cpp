/*
 * Builds the entity announcement with its flags fixed in the constructor, so a clone has only the
 * type to carry over.
 */
#include "game_engine/events/EntityEvent.h"

namespace game_engine::events {

EntityEvent::EntityEvent(std::string type) : rt::Event(std::move(type), true, false) {}

std::shared_ptr<rt::Event> EntityEvent::clone() const { return std::make_shared<EntityEvent>(type()); }

}  // namespace game_engine::events

RT_DEFINE_CLASS(game_engine::events::EntityEvent, "game_engine.events::EntityEvent")
