#pragma once

namespace game_engine::error {

class ErrorMessage;

/// Ends the program on a content or code fault.
class GameError {
 public:
  /// The line written after the fault message.
  static constexpr const char* EXIT_MESSAGE = "Forced program termination.";
  /// How long the program waits, in milliseconds, before it ends (the lines get out).
  static constexpr int EXIT_DELAY = 500;
  /// The exit status of a fault: a failure, so that whatever started the program sees one.
  static constexpr int EXIT_STATUS = 1;

  /// Writes the error's message and EXIT_MESSAGE to the debug output (rt::trace), blocks the
  /// thread for EXIT_DELAY ms by polling the clock, and ends the program with EXIT_STATUS
  /// without running any clean-up. Never returns.
  [[noreturn]] static void throwError(const ErrorMessage& error);
};

}  // namespace game_engine::error
