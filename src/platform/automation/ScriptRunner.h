#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "platform/automation/ObjectPath.h"
#include "runtime/display/Runtime.h"

namespace platform {

/// Runs an automation script in step with frame ticks: pointer and key input, waits, checks,
/// screenshots and display-tree dumps. See docs/automation.md for the language.
class ScriptRunner {
 public:
  /// Writes a PNG of the device framebuffer; returns false with a reason on failure.
  using ShotFn = std::function<bool(const std::string& file, std::string* error)>;

  /// Parses the script text; `name` is used in messages. Check `parseError()` afterwards.
  ScriptRunner(rt::Runtime& runtime, const std::string& text, std::string name, ShotFn shot);

  /// Reads back the real window for `windowshot FILE` (absent: that command fails).
  void setWindowShot(ShotFn f) { _windowShot = std::move(f); }
  /// Writes the JSON of `tree FILE` somewhere else than to the file (a harness that must
  /// not write where a script says); returns false with a reason on failure.
  using WriteFn = std::function<bool(const std::string& file, const std::string& text, std::string* error)>;
  void setTreeWriter(WriteFn f) { _treeWriter = std::move(f); }
  /// The size the content was made for (a movie's stage size): a scribble's rows are spaced in
  /// its pixels, so that the sweep over the art is the same at any device size. Unset, or not
  /// positive: device pixels.
  void setContentSize(std::function<rt::Point()> f) { _contentSize = std::move(f); }
  /// Device pixels between a scribble's rows: SCRIBBLE_ROW content pixels, or
  /// SCRIBBLE_DEVICE_ROW without a content size.
  double scribbleRowPixels();
  /// Rows of a scribble, `rowPixels` apart, over `deviceHeight` device pixels.
  static int scribbleRows(double deviceHeight, double rowPixels);
  /// A 32nd of the 600-pixel-high game: 24 device pixels at 1024 x 768, the size the playthrough
  /// was written at, so its sweeps there stay as they were.
  static constexpr double SCRIBBLE_ROW = 18.75;
  static constexpr double SCRIBBLE_DEVICE_ROW = 24;
  /// Empty when the script parsed; else "name:line: why" (a usage fault: exit status 2).
  const std::string& parseError() const { return _parseError; }
  /// Runs commands until one waits for a tick; call once before every tick. Returns false when
  /// the script has ended (finished or failed).
  bool beforeTick();
  bool finished() const { return _pc >= _commands.size() && !_failed; }
  bool failed() const { return _failed; }
  /// "name:line: command: why" of the failed command.
  const std::string& failure() const { return _failure; }

  /// The word that `until` takes instead of a path to wait until the program is idle (no screen
  /// change under way, see rt::Runtime::busyToken).
  static constexpr const char* IDLE = "idle";

  /// One line listing the commands, printed after a malformed script.
  static const char* usageLine();
  /// JSON of the display tree under the stage (names, classes, visibility, frames, bounds).
  static std::string treeJson(rt::Stage& stage);

 private:
  struct Command {
    int line = 0;
    std::string text;
    std::string verb;
    std::vector<std::string> args;
  };
  bool run(Command& c);  ///< false: wait for a tick before continuing this command
  bool fail(const Command& c, const std::string& why);
  std::optional<rt::Point> place(const std::string& arg, std::string* why);
  /// True when `arg` is PATH@FX,FY: sets the path and the fractions of its bounds.
  static bool anchorOf(const std::string& arg, std::string* base, rt::Point* fraction);
  bool validate(const Command& c, std::string* why) const;

  rt::Runtime& _runtime;
  std::string _name;
  ShotFn _shot;
  ShotFn _windowShot;
  WriteFn _treeWriter;
  std::function<rt::Point()> _contentSize;
  std::vector<Command> _commands;
  size_t _pc = 0;
  int _waitLeft = -1;  ///< ticks still to wait in the current command
  int _phase = 0;      ///< step within a multi-tick command
  rt::Point _from, _to;
  std::vector<rt::Point> _points;  ///< the points of a stroke
  int _moveTicks = 0;
  bool _hold = false;  ///< a scribble that keeps the button pressed at its end
  std::string _parseError, _failure;
  bool _failed = false;
};

}  // namespace platform
