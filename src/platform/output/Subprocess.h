#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Outcome of running a helper program.
struct ProcessResult {
  bool started = false;  ///< false when the program could not be started at all
  int exitCode = -1;     ///< exit status when it exited normally, else -1
  int signal = 0;        ///< the signal that ended it, 0 if none
  std::string output;    ///< what it wrote to standard output (when captured)
  std::string error;     ///< why it could not be started, or how it ended abnormally

  /// True when the program ran and exited with status 0.
  bool succeeded() const { return started && signal == 0 && exitCode == 0; }
};

/// Starts helper programs (file chooser, print queue, browser) without a shell:
/// the argument vector goes to the program as it is, so no text in it is ever
/// interpreted. Children get standard input from /dev/null.
class Subprocess {
 public:
  /// Looks a program name up on a search path ("dir:dir:..."); the process's PATH when
  /// none is given. A name containing '/' is taken as a path. Returns the path of the
  /// first executable regular file found.
  static std::optional<std::string> findExecutable(const std::string& name,
                                                   const std::optional<std::string>& searchPath = std::nullopt);

  /// Runs argv[0] (a path) with the arguments, waits for it to end and returns how it
  /// ended, with its standard output when captureOutput is set. Standard error is
  /// inherited so its complaints reach the developer. Entries "NAME=value" of extraEnv
  /// are set for the child on top of this process's environment.
  static ProcessResult run(const std::vector<std::string>& argv, bool captureOutput,
                           const std::vector<std::string>& extraEnv = {});

  /// Starts argv[0] (a path) in a session of its own and does not wait for it; it is
  /// reaped in the background. Returns false with a reason when it cannot start.
  static bool spawnDetached(const std::vector<std::string>& argv, std::string* reason);
};

}  // namespace platform
