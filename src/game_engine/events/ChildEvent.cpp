/*
 * Constructs and copies the events that carry zone queries up to the zoned ancestors.
 */
#include "game_engine/events/ChildEvent.h"

namespace game_engine::events {

ChildEvent::ChildEvent(std::string type, std::shared_ptr<ChildEventParam> params, bool bubbles)
    : rt::Event(std::move(type), bubbles, false), params(std::move(params)) {}

// The copy points to the same record, so answers to it reach the same call_back.
std::shared_ptr<rt::Event> ChildEvent::clone() const { return std::make_shared<ChildEvent>(type(), params, bubbles()); }

}  // namespace game_engine::events

RT_DEFINE_CLASS(game_engine::events::ChildEventParam, "game_engine.events::ChildEventParam")
RT_DEFINE_CLASS(game_engine::events::ChildEvent, "game_engine.events::ChildEvent")
