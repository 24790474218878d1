/*
 * Turns each part of a fault message into text. The parts are plain records whose msg() reads the
 * stored pointers when called, so a name or frame is the one current at that time. Except for the
 * subject, a part that has text starts with a blank so that the parts can be joined directly.
 */
#include "game_engine/error/ErrorPart.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/MovieClip.h"

namespace game_engine::error {

namespace {
// A null object is named "null", so a fault about a missing parent can still be written.
std::string classNameOf(const rt::Object* o) { return o ? o->qualifiedClassName() : "null"; }
}  // namespace

std::string ErrorPart::formatName(const std::string& name) { return "\"" + name + "\""; }

std::string EPSObjectClass::prefix() const {
  if (!is_object) return "Class";
  if (object_name && dynamic_cast<const rt::DisplayObject*>(object)) return "Object named";
  return "Object of type";
}

std::string EPSObjectClass::name() const {
  // Must test the same conditions as prefix(), or "Object named" could be followed by a class
  // name.
  if (is_object && object_name)
    if (auto* d = dynamic_cast<const rt::DisplayObject*>(object)) return d->name();
  return classNameOf(object);
}

std::string EPSUnit::name() const { return classNameOf(object); }

std::string ErrorPartAction::msg() const {
  std::string s = std::string(SEP) + verb;
  if (!comp.empty()) s += SEP + comp;
  return s;
}

std::string ErrorPartProperties::msg() const {
  std::string s;
  // A set name hides contained_name.
  if (!name.empty())
    s = " named " + formatName(name);
  else if (!contained_name.empty())
    s = " containing string " + formatName(contained_name) + " in its name";
  if (type) {
    // " and" is needed only after a name or contained text: named "n" and with type "Q".
    if (!s.empty()) s += " and";
    s += " with type " + formatName(type->qualifiedName());
  }
  return s;
}

std::string ErrorPartAdditional::msg() const {
  // The info text wins over the frame.
  if (!info.empty()) return info;
  if (on_frame) return " on frame " + std::to_string(on_frame->currentFrame());
  return "";
}

}  // namespace game_engine::error

RT_DEFINE_CLASS(game_engine::error::ErrorPart, "game_engine.error::ErrorPart")
RT_DEFINE_CLASS(game_engine::error::ErrrorPartSubject, "game_engine.error::ErrrorPartSubject")
RT_DEFINE_CLASS(game_engine::error::EPSObjectClass, "game_engine.error::EPSObjectClass")
RT_DEFINE_CLASS(game_engine::error::EPSUnit, "game_engine.error::EPSUnit")
RT_DEFINE_CLASS(game_engine::error::ErrorPartAction, "game_engine.error::ErrorPartAction")
RT_DEFINE_CLASS(game_engine::error::ErrorPartProperties, "game_engine.error::ErrorPartProperties")
RT_DEFINE_CLASS(game_engine::error::ErrorPartAdditional, "game_engine.error::ErrorPartAdditional")
