#pragma once
#include <memory>
#include <string>
#include "game_engine/events/EventParam.h"
#include "runtime/display/Event.h"

namespace game_engine::events {

/// The record of an info announcement: `type` is TYPE_INFO and `info` the text passed.
class AnimationEventParam : public EventParam {
  RT_CLASS(AnimationEventParam, EventParam)
  static constexpr const char* TYPE_INFO = "TYPE_INFO";
  /// A record with the given info text.
  explicit AnimationEventParam(std::string info = "") : EventParam(TYPE_INFO), info(std::move(info)) {}
  /// The text that the frame script passed.
  std::string info;
};

/// Announcements that frame scripts inside an animation make: done or an info text. They
/// bubble, so the enclosing Animation clips hear them.
class AnimationEvent : public rt::Event {
  RT_CLASS(AnimationEvent, rt::Event)
  static constexpr const char* ANIMATION_DONE = "EVENT_ANIMATION_DONE";
  static constexpr const char* ANIMATION_INFO = "EVENT_ANIMATION_INFO";

  /// An event of the type with its parameters (null for done); bubbles unless told otherwise.
  explicit AnimationEvent(std::string type, std::shared_ptr<AnimationEventParam> params = nullptr, bool bubbles = true);

  /// The parameters; null for done announcements.
  std::shared_ptr<AnimationEventParam> params;

  /// A fresh copy with the same type, parameters and flags.
  std::shared_ptr<rt::Event> clone() const override;
};

}  // namespace game_engine::events
