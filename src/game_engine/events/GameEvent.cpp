/*
 * Builds game events and their copies around one parameter record: clone() passes on the same
 * pointer, so a change made to the record through one copy shows in the others.
 */
#include "game_engine/events/GameEvent.h"

namespace game_engine::events {

GameEvent::GameEvent(std::string type, std::shared_ptr<GameEventParameter> p, bool bubbles, bool cancelable)
    : rt::Event(std::move(type), bubbles, cancelable), params(std::move(p)) {}

std::shared_ptr<rt::Event> GameEvent::clone() const {
  return std::make_shared<GameEvent>(type(), params, bubbles(), cancelable());
}

}  // namespace game_engine::events

RT_DEFINE_CLASS(game_engine::events::GameEvent, "game_engine.events::GameEvent")
