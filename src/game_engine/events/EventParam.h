#pragma once
#include <string>
#include "runtime/display/Object.h"

namespace game_engine::events {

/// Base of the parameter records that engine events carry (game events, child events,
/// animation events). `type` names the kind of message; subclasses add their own fields.
///
/// Records are shared between an event and its copies, so hold them through std::shared_ptr.
class EventParam : public rt::Object {
  RT_CLASS(EventParam, rt::Object)

  /// A record of the given message kind.
  explicit EventParam(std::string type = "") : type(std::move(type)) {}

  /// The kind of message this record carries.
  std::string type;
};

}  // namespace game_engine::events
