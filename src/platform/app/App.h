#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/app/Options.h"
#include "platform/window/Window.h"
#include "runtime/display/Runtime.h"

namespace platform {

class Mixer;
class AudioOutput;
class SoundLibrary;
class LinkOpener;
class SaveDialog;
class FrameRenderer;
class FrameStats;
class ScriptRunner;
class RandomInput;
}  // namespace platform
namespace rt {
class Movie;
}
namespace platform {

/// The running program: runtime, window, sound, services and the frame loop.
/// Headless runs take no window and no sound device and tick as fast as they can on a fixed
/// 1 / frame-rate clock; windowed runs are paced by the wall clock.
class App {
 public:
  explicit App(const Options& options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  rt::Runtime& runtime() { return *_runtime; }
  const Options& options() const { return _options; }

  /// Runs until the program quits, the window closes, the frame budget or the script ends.
  /// `start` adds the program's root objects to the stage. Returns the exit status: 0, or 1
  /// when a script command failed, or 2 when the script is malformed or unreadable, or the
  /// status that the program asked for when it quit (`rt::Runtime::quit`).
  int run(const std::function<void(rt::Runtime&)>& start);

  /// Writes the current framebuffer as PNG.
  bool writeShot(const std::string& file, std::string* error);
  /// Writes what the window shows as PNG (fails without a window).
  bool writeWindowShot(const std::string& file, std::string* error);

 private:
  void renderFrame();
  /// Ticks and draws until the run ends, driven by the script and the random input when given;
  /// records every frame in `stats` when given.
  int loop(ScriptRunner* script, RandomInput* random, FrameStats* stats);
  /// Device pixels repainted by the last frame.
  int64_t damagePixels() const;

  Options _options;
  std::unique_ptr<rt::Runtime> _runtime;
  std::unique_ptr<Window> _window;
  std::unique_ptr<Mixer> _mixer;
  std::unique_ptr<AudioOutput> _audio;
  std::unique_ptr<SoundLibrary> _sounds;
  std::unique_ptr<LinkOpener> _links;
  std::unique_ptr<SaveDialog> _saveDialog;
  std::unique_ptr<FrameRenderer> _renderer;
  std::vector<rt::Rectangle> _damage;
  std::vector<std::shared_ptr<rt::Movie>> _movies;  ///< loaded movies outlive their objects
};

}  // namespace platform
