/*
 * Constructs and copies animation announcements; the false passed to rt::Event makes them not
 * cancellable.
 */
#include "game_engine/events/AnimationEvent.h"

namespace game_engine::events {

AnimationEvent::AnimationEvent(std::string type, std::shared_ptr<AnimationEventParam> p, bool bubbles)
    : rt::Event(std::move(type), bubbles, false), params(std::move(p)) {}

std::shared_ptr<rt::Event> AnimationEvent::clone() const {
  // The copy shares the same params record, so a change made through one event shows in both.
  return std::make_shared<AnimationEvent>(type(), params, bubbles());
}

}  // namespace game_engine::events

RT_DEFINE_CLASS(game_engine::events::AnimationEventParam, "game_engine.events::AnimationEventParam")
RT_DEFINE_CLASS(game_engine::events::AnimationEvent, "game_engine.events::AnimationEvent")
