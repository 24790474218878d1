#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "game_engine/events/EventParam.h"
#include "runtime/geom/Rectangle.h"

namespace rt {
class DisplayObject;
}
namespace game_engine::body {
class Body;
}

namespace game_engine::events {

/// A remembered character body. Bodies are held by shared pointer so that the navigation
/// history keeps them alive while they are off the display tree.
using BodyPtr = std::shared_ptr<body::Body>;

/// Base of the records that a GameEvent carries; its `type` says which message it is.
class GameEventParameter : public EventParam {
  RT_CLASS(GameEventParameter, EventParam)
  /// A record of the given message kind.
  explicit GameEventParameter(std::string type = "") : EventParam(std::move(type)) {}
};

/// "EVENT_GAME_UNIT_DONE": next, credits or back.
class GameEventUnitDoneParameter : public GameEventParameter {
  RT_CLASS(GameEventUnitDoneParameter, GameEventParameter)
  static constexpr const char* TYPE_NEXT = "TYPE_NEXT";
  static constexpr const char* TYPE_CREDITS = "TYPE_CREDITS";
  static constexpr const char* TYPE_BACK = "TYPE_BACK";

  /// A record of the given type (TYPE_NEXT unless given).
  explicit GameEventUnitDoneParameter(std::string type = TYPE_NEXT) : GameEventParameter(std::move(type)) {}

  /// The navigator frame that follows (0: none, go to the level select).
  unsigned next_frame = 0;
  /// The transition played on leaving (0: no transition).
  unsigned transition_no = 0;
  /// Whether the way to next_frame passes through the level select.
  bool through_LS = false;
  /// The body handed over with "next" (may be null).
  BodyPtr body;
  /// Steps to go back with "back" (at least 1).
  unsigned count = 1;
};

/// "UNIT_REPLAY": show the current screen anew.
class GameEventUnitReplayParameter : public GameEventParameter {
  RT_CLASS(GameEventUnitReplayParameter, GameEventParameter)
  static constexpr const char* TYPE_REPLAY = "TYPE_REPLAY";
  /// A record of the given type (TYPE_REPLAY unless given).
  explicit GameEventUnitReplayParameter(std::string type = TYPE_REPLAY) : GameEventParameter(std::move(type)) {}
  /// Whether the replay is played behind the current transition.
  bool with_transition = true;
};

/// "UNIT_SELECTED": the level select's query, the navigator's answer, and a selection.
class GameEventUnitSelectParameter : public GameEventParameter {
  RT_CLASS(GameEventUnitSelectParameter, GameEventParameter)
  static constexpr const char* TYPE_QUERY = "TYPE_QUERY";
  static constexpr const char* TYPE_ANSWER = "TYPE_ANSWER";
  static constexpr const char* TYPE_SELECTED = "TYPE_SELECTED";
  /// A record of the given type (TYPE_QUERY unless given).
  explicit GameEventUnitSelectParameter(std::string type = TYPE_QUERY) : GameEventParameter(std::move(type)) {}

  /// Answer: last started level (from 0), or -1 when the game is done. Selection: the level.
  int pointer = 0;
  /// Answer: one body (or null) per level whose start is known.
  std::vector<BodyPtr> mem_bodies;
  /// Query: per level, the frame whose body to show; 0 = the body at the level's end;
  /// a negative number stands for "unset" and gives no body.
  std::vector<int> body_frames;
};

/// "UNIT_MEMORY": a screen asks for the bodies remembered for some frames.
class GameEventUnitMemoryParameter : public GameEventParameter {
  RT_CLASS(GameEventUnitMemoryParameter, GameEventParameter)
  static constexpr const char* TYPE_QUERY = "TYPE_QUERY";
  static constexpr const char* TYPE_ANSWER = "TYPE_ANSWER";
  /// A record of the given type (TYPE_QUERY unless given).
  explicit GameEventUnitMemoryParameter(std::string type = TYPE_QUERY) : GameEventParameter(std::move(type)) {}

  /// Query: the navigator frames asked for, in order.
  std::vector<unsigned> requests;
  /// Answer: the body (or null) remembered for each request, in the same order.
  std::vector<BodyPtr> bodies;
};

/// "UNIT_OUTPUT": save or print a clip.
class GameEventUnitOutputParameter : public GameEventParameter {
  RT_CLASS(GameEventUnitOutputParameter, GameEventParameter)
  static constexpr const char* TYPE_SAVE = "TYPE_SAVE";
  static constexpr const char* TYPE_PRINT = "TYPE_PRINT";
  /// A record of the given type (TYPE_SAVE unless given).
  explicit GameEventUnitOutputParameter(std::string type = TYPE_SAVE) : GameEventParameter(std::move(type)) {}

  /// The clip to render.
  std::shared_ptr<rt::DisplayObject> mc;
  /// The area to save, in stage coordinates; none = the clip's own size.
  std::optional<rt::Rectangle> rect;
};

/// "UNIT_ERROR": the history rejected a unit's next frame.
class GameEventUnitErrorParameter : public GameEventParameter {
  RT_CLASS(GameEventUnitErrorParameter, GameEventParameter)
  static constexpr const char* TYPE_NEXT_FRAME = "TYPE_NEXT_FRAME";
  /// A record of the given type (TYPE_NEXT_FRAME unless given).
  explicit GameEventUnitErrorParameter(std::string type = TYPE_NEXT_FRAME) : GameEventParameter(std::move(type)) {}
};

/// "GAME_FRAME_ERROR": the history rejected a selected level. (The class name keeps the
/// established spelling that content and other code refer to.)
class GameEventGameFrameErrorParamater : public GameEventParameter {
  RT_CLASS(GameEventGameFrameErrorParamater, GameEventParameter)
  static constexpr const char* TYPE_SELECT = "TYPE_SELECT";
  /// A record of the given type (TYPE_SELECT unless given).
  explicit GameEventGameFrameErrorParamater(std::string type = TYPE_SELECT) : GameEventParameter(std::move(type)) {}
};

/// "TRANSITION": the second half of a transition has ended.
class GameEventTransitionParameter : public GameEventParameter {
  RT_CLASS(GameEventTransitionParameter, GameEventParameter)
  static constexpr const char* TYPE_DONE = "TYPE_DONE";
  /// A record of the given type (TYPE_DONE unless given).
  explicit GameEventTransitionParameter(std::string type = TYPE_DONE) : GameEventParameter(std::move(type)) {}
};

}  // namespace game_engine::events
