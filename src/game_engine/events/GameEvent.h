#pragma once
#include <memory>
#include <string>
#include "game_engine/events/GameEventParameter.h"
#include "runtime/display/Event.h"

namespace game_engine::events {

/// The events between the screens and the unit navigator. Screens dispatch them from
/// themselves, bubbling, so that they reach the navigator; the navigator dispatches its
/// answers and notices on itself, not bubbling, and they arrive during the dispatch of the
/// query that asked for them.
class GameEvent : public rt::Event {
  RT_CLASS(GameEvent, rt::Event)

  /// A unit or screen is done (next, back, credits).
  static constexpr const char* UNIT_DONE = "EVENT_GAME_UNIT_DONE";
  /// Show the current screen anew.
  static constexpr const char* UNIT_REPLAY = "UNIT_REPLAY";
  /// Level select: query, answer, selection.
  static constexpr const char* UNIT_SELECT = "UNIT_SELECTED";
  /// Remembered bodies: query and answer.
  static constexpr const char* UNIT_MEMORY = "UNIT_MEMORY";
  /// Save or print a picture.
  static constexpr const char* UNIT_OUTPUT = "UNIT_OUTPUT";
  /// The history rejected a unit's next frame.
  static constexpr const char* UNIT_ERROR = "UNIT_ERROR";
  /// The history rejected a selected level.
  static constexpr const char* GAME_FRAME_ERROR = "GAME_FRAME_ERROR";
  /// The second half of a transition has ended.
  static constexpr const char* TRANSITION = "TRANSITION";

  /// An event of the type carrying `params` (may be null); never cancellable in practice,
  /// but the flag is kept as given.
  explicit GameEvent(std::string type, std::shared_ptr<GameEventParameter> params = nullptr, bool bubbles = false,
                     bool cancelable = false);

  /// The parameter record; shared with copies of the event.
  std::shared_ptr<GameEventParameter> params;

  /// The parameter record as P, or null when it is none or of another class.
  template <class P>
  std::shared_ptr<P> paramsAs() const {
    return std::dynamic_pointer_cast<P>(params);
  }
  /// The record's `type`, or "" when there is no record.
  std::string paramType() const { return params ? params->type : std::string(); }

  /// A fresh copy with the same type, parameters and flags.
  std::shared_ptr<rt::Event> clone() const override;
};

}  // namespace game_engine::events
