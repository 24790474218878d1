/*
 * Checks the verb and arguments of a frame action against a table of signatures. The table is a
 * single shared instance, filled with the runtime's own verbs when it is first asked for, and
 * extended through declare() or define(). check() first asks FrameActions whether the verb exists,
 * then compares the arguments with the signature stored here, and returns the first problem as
 * text.
 */
#include "runtime/movie/ActionVerbs.h"
#include <cmath>
#include <sstream>

namespace rt {

namespace {
const char* argName(ActionArg a) {
  switch (a) {
    case ActionArg::Boolean:
      return "a boolean";
    case ActionArg::Number:
      return "a number";
    case ActionArg::Text:
      return "a text";
    case ActionArg::Frame:
      return "a frame number or label";
    default:
      return "a value";
  }
}

std::string number(double d) {
  std::ostringstream s;
  s << d;
  return s.str();
}

std::string argumentWord(size_t n) { return n == 1 ? " argument" : " arguments"; }
}  // namespace

ActionVerbs& ActionVerbs::instance() {
  static ActionVerbs verbs;
  return verbs;
}

ActionVerbs::ActionVerbs() {
  // The runtime's own verbs (see FrameActions).
  declare("stop", {});
  declare("play", {});
  declare("nextFrame", {});
  declare("prevFrame", {});
  declare("gotoAndStop", {{ActionArg::Frame}, 1});
  declare("gotoAndPlay", {{ActionArg::Frame}, 1});
}

void ActionVerbs::declare(const std::string& verb, ActionSignature signature) {
  // Keeps required within the size of args, so the range that check() tests and prints never runs
  // backwards.
  if (signature.required > signature.args.size()) signature.required = signature.args.size();
  _signatures[verb] = std::move(signature);
}

void ActionVerbs::define(const std::string& verb, ActionSignature signature, FrameActionHandler handler) {
  FrameActions::instance().define(verb, std::move(handler));
  declare(verb, std::move(signature));
}

const ActionSignature* ActionVerbs::find(const std::string& verb) const {
  auto it = _signatures.find(verb);
  return it == _signatures.end() ? nullptr : &it->second;
}

std::optional<std::string> ActionVerbs::check(const FrameAction& action, const ClipDefinition& clip) const {
  if (!FrameActions::instance().find(action.verb)) return "unknown frame action \"" + action.verb + "\"";
  const ActionSignature* sig = find(action.verb);
  // A verb that has a handler but no signature passes with whatever arguments it was given.
  if (!sig) return std::nullopt;
  size_t n = action.args.size();
  // Also guards the loop below: once n is at most args.size(), args[i] is in range. With one
  // required argument out of two, giving none reports "takes 1 to 2 arguments, got 0".
  if (n < sig->required || n > sig->args.size()) {
    std::string want = sig->required == sig->args.size()
                           ? std::to_string(sig->required)
                           : std::to_string(sig->required) + " to " + std::to_string(sig->args.size());
    return "frame action \"" + action.verb + "\" takes " + want + argumentWord(sig->args.size()) + ", got " +
           std::to_string(n);
  }
  for (size_t i = 0; i < n; ++i) {
    const PropertyValue& v = action.args[i];
    ActionArg kind = sig->args[i];
    std::string prefix = "frame action \"" + action.verb + "\": argument " + std::to_string(i + 1) + " ";
    bool fits = true;
    switch (kind) {
      case ActionArg::Any:
        break;
      case ActionArg::Boolean:
        fits = std::holds_alternative<bool>(v);
        break;
      case ActionArg::Number:
        fits = std::holds_alternative<double>(v);
        break;
      case ActionArg::Text:
        fits = std::holds_alternative<std::string>(v);
        break;
      case ActionArg::Frame:
        if (auto* d = std::get_if<double>(&v)) {
          // For a clip of 20 frames, 2.5 fails the floor test, 0 the lower bound and 21 the upper.
          // NaN is refused too, since it never equals itself.
          if (*d != std::floor(*d) || *d < 1 || *d > clip.totalFrames)
            return prefix + "is " + number(*d) + ", not a frame of 1.." + std::to_string(clip.totalFrames);
        } else if (auto* s = std::get_if<std::string>(&v)) {
          if (!clip.labels.count(*s)) return prefix + "names no frame label: \"" + *s + "\"";
        } else {
          fits = false;
        }
        break;
    }
    // Reached with fits false only when the value has the wrong type; a bad frame number or label
    // has already returned its own message.
    if (!fits) return prefix + "must be " + argName(kind) + ", got " + describeValueKind(v);
  }
  return std::nullopt;
}

}  // namespace rt
