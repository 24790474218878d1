#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace units::steps {

/// The vocabulary of step names: the tags that say what a clip of a body frame is, the action
/// flags, and the action-type keys with the behaviour class each selects.
///
/// A name is taken apart by removing every whitespace character and splitting at "_"; empty
/// components count ("a__b" has three).
class NameConvention {
 public:
  static constexpr const char* BODY_TAG = "body";
  static constexpr const char* BUTTON_GROUP_TAG = "buttonGroup";
  static constexpr const char* MOUSE_TAG = "mouse";
  static constexpr const char* NAME_SEP = "_";
  static constexpr const char* ZONE_TAG = "zone";
  static constexpr const char* ZONE_FOR_ALL_TAG = "all";
  static constexpr const char* HINT_TAG = "hint";
  static constexpr const char* HINT_FOR_ALL_TAG = "all";
  static constexpr const char* SOUND_ACTION_TAG = "sound";
  static constexpr const char* PROGRESS_BAR_TAG = "progBar";
  static constexpr const char* PROP_TAG = "prop";
  static constexpr const char* IGNORE_TAG = "i";
  static constexpr const char* PRE_BUTTON_TAG = "pre";
  static constexpr const char* POST_BUTTON_TAG = "post";
  static constexpr const char* START_ACTION_VISIBLE = "startV";
  static constexpr const char* START_ACTION_INVISIBLE = "startI";
  static constexpr const char* PRE_ACTION_VISIBLE = "preV";
  static constexpr const char* PRE_ACTION_INVISIBLE = "preI";
  static constexpr const char* POST_ACTION_VISIBLE = "postV";
  static constexpr const char* POST_ACTION_INVISIBLE = "postI";
  static constexpr const char* NEXT_ACTION_VISIBLE = "nextV";
  static constexpr const char* NEXT_ACTION_INVISIBLE = "nextI";

  /// Whether an action type waits for a tool button, for none, or runs nested steps.
  enum class Kind { Button, NoButton, Nested };
  struct ActionTypeEntry {
    std::string className;  ///< qualified name of the behaviour class
    Kind kind;
  };
  /// Key -> behaviour class, for the sixteen keys. A key whose class is not built into the
  /// program is reported by the step checks as a content fault.
  static const std::map<std::string, ActionTypeEntry>& ACTION_TYPES();

  /// The components of a name: whitespace removed, split at "_", empty components kept.
  static std::vector<std::string> split(const std::string& name);
  /// True for the names the scene editor gives unnamed clips ("instance", "instance12"): the
  /// first component contains "instance" and its ninth character is a digit or missing.
  static bool isEditorName(const std::string& firstComponent);
  /// The first component that is an action-type key, counted from the first; none when none is.
  static std::optional<std::string> findActionKey(const std::vector<std::string>& components);

  /// A component read as a number the way content numbers are read: empty gives 0; decimal,
  /// exponent and "0x" hex forms; anything else gives NaN.
  static double readNumber(const std::string& text);
  /// An order number: truncated toward zero, clamped to 32 bits; NaN and infinities give 0
  /// with a debug line naming `context`.
  static std::int32_t readOrderNumber(const std::string& text, const std::string& context);
  /// A delay in seconds from milliseconds: not finite gives 0 with a debug line, negative 0.
  static double readDelay(const std::string& text, const std::string& context);
};

}  // namespace units::steps
