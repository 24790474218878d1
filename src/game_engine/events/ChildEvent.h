#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "game_engine/events/EventParam.h"
#include "runtime/display/Event.h"

namespace game_engine::events {

/// The record of a zone query or of an answer to it.
class ChildEventParam : public EventParam {
  RT_CLASS(ChildEventParam, EventParam)

  /// A button asks its ancestors for their zone.
  static constexpr const char* TYPE_QUERY = "TYPE_QUERY";
  /// A zoned ancestor answers.
  static constexpr const char* TYPE_ANSWER = "TYPE_ANSWER";

  /// Receives each answer to a query, synchronously, during the query's dispatch.
  using CallBack = std::function<void(const ChildEventParam& answer)>;

  /// A record of the given type (TYPE_QUERY or TYPE_ANSWER).
  explicit ChildEventParam(std::string type = TYPE_QUERY) : EventParam(std::move(type)) {}

  /// The zone of the answering entity (answers only; absent when it has none).
  std::optional<std::string> zone;
  /// Where answers go (queries only).
  CallBack call_back;
};

/// The event with which a button asks the zoned entities above it for their zone.
class ChildEvent : public rt::Event {
  RT_CLASS(ChildEvent, rt::Event)

  /// The event type of zone queries.
  static constexpr const char* CHILD = "EVENT_CHILD";

  /// An event of the type carrying `params`; bubbles unless told otherwise, never cancellable.
  explicit ChildEvent(std::string type = CHILD, std::shared_ptr<ChildEventParam> params = nullptr, bool bubbles = true);

  /// The query or answer carried.
  std::shared_ptr<ChildEventParam> params;

  /// A copy with the same type, parameters and flags.
  std::shared_ptr<rt::Event> clone() const override;
};

}  // namespace game_engine::events
