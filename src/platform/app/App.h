#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
  /// The seed of the game's random sources in a scripted run given no --seed.
  static constexpr std::uint64_t SCRIPTED_SEED = 1;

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

  /// The same run in steps, for a host that drives the frames itself (the web page):
  /// begin() reads the script, adds the root objects and draws the first frame; it returns
  /// the exit status when the run cannot start. step() ticks and draws one frame and returns
  /// the exit status once the run has ended; finish() writes the frame report and gives the
  /// final status.
  std::optional<int> begin(const std::function<void(rt::Runtime&)>& start);
  std::optional<int> step();
  int finish(int status);

  /// The device changed size (a browser window resized or a phone turned): the stage and the
  /// frame take the new size, and the stage says "resize".
  void resize(int width, int height);

  /// The frame report so far (empty without --stats).
  std::string frameReport() const;

  /// Writes the current framebuffer as PNG.
  bool writeShot(const std::string& file, std::string* error);
  /// Writes what the window shows as PNG (fails without a window).
  bool writeWindowShot(const std::string& file, std::string* error);

 private:
  void renderFrame();
  /// Ticks and draws until the run ends, paced by the wall clock when there is a window.
  int loop();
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
  std::unique_ptr<ScriptRunner> _script;
  std::unique_ptr<RandomInput> _random;
  std::unique_ptr<FrameStats> _stats;
  long _ticks = 0;  ///< ticks of this run
};

}  // namespace platform
