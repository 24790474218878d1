#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

/// The developer's output channel: fault messages, engine log lines and traces.
/// Players never see it. Every line is written with a single write(2) call as soon
/// as it arrives, so nothing is lost when the process ends right after a message.
/// Safe to use from several threads; lines never interleave.
class DebugLog {
 public:
  /// Starts on standard error.
  DebugLog();
  ~DebugLog();
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;

  /// Writes the text as one line (a trailing newline is added). Text with embedded
  /// newlines becomes several lines; a carriage return before a newline is dropped.
  void write(const std::string& text);

  /// Sends later lines to standard error (the default). Closes a log file if one is open.
  void toStderr();

  /// Sends later lines to a file, which is created if missing and appended to if it
  /// exists, so the lines of earlier runs are kept. On failure the channel stays where
  /// it was, a line naming the file and the reason is written there, and false is returned.
  bool toFile(const std::string& path);

  /// Path of the log file in use, empty when writing to standard error.
  std::string filePath() const;

  /// Collects later lines in memory instead of writing them (for tests).
  void startCapture();

  /// Ends capturing; lines go to the file or standard error again. Returns what was captured.
  std::vector<std::string> stopCapture();

  /// True while lines are being captured.
  bool capturing() const;

  /// The lines captured so far (empty when not capturing).
  std::vector<std::string> captured() const;

  /// Forgets the lines captured so far and keeps capturing.
  void clearCaptured();

 private:
  void writeLine(const std::string& line);

  mutable std::mutex _mutex;
  int _fd = 2;
  bool _ownsFd = false;
  std::string _path;
  bool _capturing = false;
  std::vector<std::string> _captured;
};

/// The process-wide debug channel.
DebugLog& debugLog();

/// Writes one trace line to the process-wide debug channel.
void trace(const std::string& text);

/// Captures the process-wide channel for the lifetime of the object (for tests).
class ScopedLogCapture {
 public:
  /// Starts capturing on the process-wide channel.
  ScopedLogCapture();
  /// Stops capturing.
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  /// Lines captured so far.
  std::vector<std::string> lines() const;

  /// True if some captured line contains the text.
  bool contains(const std::string& text) const;
};

}  // namespace platform
