#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "runtime/display/Timeline.h"

namespace rt {

/// What one argument of a frame action must be.
enum class ActionArg {
  Any,  ///< a boolean, a number or a text
  Boolean,
  Number,
  Text,
  Frame,  ///< a frame of the clip: a whole number in range, or one of its labels
};

/// The arguments a frame-action verb takes: the first `required` of `args` must be given,
/// the others may be.
struct ActionSignature {
  std::vector<ActionArg> args;
  size_t required = 0;
};

/// Argument checking for frame-action verbs, so that the loader can refuse bad actions when
/// a movie is read instead of when its frame plays.
///
/// Whether a verb exists at all is decided by the runtime's vocabulary (FrameActions); a verb
/// known there but not declared here takes any arguments. Higher layers declare their verbs
/// (define() does both at once) before they load movies that use them.
class ActionVerbs {
 public:
  /// The registry of the program.
  static ActionVerbs& instance();

  /// Declares the arguments of a verb (replacing an earlier declaration).
  void declare(const std::string& verb, ActionSignature signature);
  /// Adds a verb to the runtime's vocabulary and declares its arguments.
  void define(const std::string& verb, ActionSignature signature, FrameActionHandler handler);
  /// The declared arguments of a verb, or null.
  const ActionSignature* find(const std::string& verb) const;

  /// Checks an action written for `clip`: the verb must exist and its arguments fit.
  /// Returns what is wrong, or nothing.
  std::optional<std::string> check(const FrameAction& action, const ClipDefinition& clip) const;

 private:
  ActionVerbs();
  std::map<std::string, ActionSignature> _signatures;
};

}  // namespace rt
