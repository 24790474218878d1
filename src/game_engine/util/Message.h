#pragma once
#include <string>
#include <vector>
#include "game_engine/util/Util.h"

namespace game_engine::util {

/// The engine log: one line per message on the developer's debug output (rt::trace), after a
/// line of 24 hyphens before the first message of the run.
class Message {
 public:
  /// The start of every log line.
  static constexpr const char* HEADER = "[Engine Message]: ";
  /// The line written before the first message of the run.
  static constexpr const char* FIRST_LINE = "------------------------";

  /// Writes the values as text (Util::toText), joined by single blanks, as one log line.
  template <class... Values>
  static void show(const Values&... values) {
    showTexts({Util::toText(values)...});
  }
  /// The same for values already turned into text.
  static void showTexts(const std::vector<std::string>& texts);
  /// True once the run has written a message.
  static bool written() { return _written; }
  /// Forgets that a message was written (the next one is preceded by the hyphen line again);
  /// for a new run inside the same process, such as a test.
  static void resetRun() { _written = false; }

 private:
  static inline bool _written = false;
};

}  // namespace game_engine::util
