#include "platform/app/App.h"
#include <cairo.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include "platform/Services.h"
#include "platform/ads/AdExtension.h"
#include "platform/app/FrameRenderer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/files/AppFolder.h"
#include "platform/links/LinkOpener.h"
#include "platform/log/DebugLog.h"
#include "platform/output/SaveDialog.h"
#include "platform/files/Loader.h"
#include "runtime/display/Trace.h"
#include "runtime/movie/Movie.h"

namespace platform {

namespace {
constexpr double kFrameRate = 30;  // the stage's rate until the movie sets its own
}

App::App(const Options& options) : options_(options) {
  if (options_.logFile && !debugLog().toFile(*options_.logFile))
    debugLog().write("cannot write the log file " + *options_.logFile + "; logging to standard error");
  rt::setTraceSink([](const std::string& line) { debugLog().write(line); });

  runtime_ = std::make_unique<rt::Runtime>(options_.width, options_.height, kFrameRate);
  std::string why;
  if (!options_.headless) {
    window_ = openSdlWindow(options_.width, options_.height, "Zenthra Makeover", &why);
    if (!window_) rt::trace("window: " + why + "; running without one");
  }
  if (!window_) window_ = std::make_unique<HeadlessWindow>();

  mixer_ = std::make_unique<Mixer>();
  audio_ = openAudioOutput(*mixer_, options_.headless, [](const std::string& l) { rt::trace(l); }, kFrameRate);
  renderer_ = makeFrameRenderer(options_.width, options_.height);

  auto& s = services();
  auto located = AppFolder::locate();
  s.appFolder = located ? *located : std::filesystem::current_path();
  sounds_ = std::make_unique<SoundLibrary>(s.appFolder, [](const std::string& l) { rt::trace(l); });
  if (options_.headless) links_ = std::make_unique<RecordingLinkOpener>();
  else links_ = std::make_unique<XdgLinkOpener>();
  std::optional<std::filesystem::path> saveDir;
  if (options_.saveDir) saveDir = *options_.saveDir;
  else if (options_.headless) saveDir = std::filesystem::current_path();
  saveDialog_ = makeSaveDialog(saveDir);
  s.mixer = mixer_.get();
  s.sounds = sounds_.get();
  s.links = links_.get();
  s.saveDialog = saveDialog_.get();
  s.ads = &AdExtension::instance();
  s.printFolder = saveDir ? *saveDir : std::filesystem::path();
  s.headless = options_.headless;
  AdExtension::instance().simulateBanner(options_.banner);

  Loader::setMovieOpener([this](const std::string& folder, std::string* error) -> std::shared_ptr<rt::DisplayObject> {
    rt::MovieLoad load = rt::Movie::load(folder);
    for (auto& w : load.warnings) rt::trace(w);
    if (!load.ok()) {
      *error = "the movie cannot be loaded:\n" + load.errorText();
      return nullptr;
    }
    movies_.push_back(load.movie);
    runtime_->stage().setFrameRate(load.movie->frameRate());
    // The movie's sounds join the app's library under their class names.
    for (const std::string& cls : load.movie->soundClasses()) sounds_->define(cls, load.movie->soundFile(cls));
    return load.movie->instantiateRoot();
  });
}

App::~App() {
  Loader::setMovieOpener(nullptr);
  services() = {};
  audio_.reset();
  runtime_.reset();  // display objects go before the services they may still use
  movies_.clear();   // and before the movies whose symbols made them
  rt::setTraceSink(nullptr);
}

bool App::writeShot(const std::string& file, std::string* error) {
  FramePixels f = renderer_->last();
  if (!f.pixels) {
    *error = "no frame has been drawn yet";
    return false;
  }
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(f.pixels)), CAIRO_FORMAT_ARGB32, f.width, f.height, f.stride);
  cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    *error = "cannot write " + file + ": " + cairo_status_to_string(st);
    return false;
  }
  return true;
}

bool App::writeWindowShot(const std::string& file, std::string* error) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (window_->headless() || !window_->capture(px, w, h)) {
    *error = "there is no window to read back";
    return false;
  }
  for (auto& p : px) p |= 0xFF000000u;  // what the screen shows is opaque
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                           CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    *error = "cannot write " + file + ": " + cairo_status_to_string(st);
    return false;
  }
  return true;
}

void App::renderFrame() {
  FramePixels f = renderer_->draw(runtime_->stage(), damage_);
  window_->present(f, damage_);
  window_->follow(*runtime_);
}

int App::run(const std::function<void(rt::Runtime&)>& start) {
  std::unique_ptr<ScriptRunner> script;
  if (options_.script) {
    std::ifstream in(*options_.script);
    if (!in) {
      rt::trace("cannot read the script " + *options_.script);
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    script = std::make_unique<ScriptRunner>(*runtime_, text.str(), *options_.script,
                                            [this](const std::string& f, std::string* e) { return writeShot(f, e); });
    script->setWindowShot([this](const std::string& f, std::string* e) { return writeWindowShot(f, e); });
    if (!script->parseError().empty()) {
      rt::trace(script->parseError());
      rt::trace(ScriptRunner::usageLine());
      return 2;
    }
  }
  start(*runtime_);
  renderFrame();  // the first frame exists before any script command looks at it

  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  long ticks = 0;
  while (true) {
    if (options_.frames >= 0 && ticks >= options_.frames) break;
    if (script && !script->beforeTick()) {
      if (script->failed()) {
        rt::trace(script->failure());
        return 1;
      }
      break;
    }
    if (!window_->pollInput(*runtime_)) break;
    if (runtime_->quitRequested()) break;
    double fps = runtime_->stage().frameRate();
    audio_->setFrameRate(fps);
    runtime_->tick(1.0 / fps);
    ++ticks;
    audio_->tick();
    AdExtension::instance().keepOnTop(runtime_->stage());
    renderFrame();
    if (runtime_->quitRequested()) break;
    if (!options_.headless) {
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      auto now = Clock::now();
      if (next > now) std::this_thread::sleep_until(next);
      else if (now - next > std::chrono::milliseconds(250)) next = now;  // do not race to catch up after a stall
    }
  }
  return 0;
}

}  // namespace platform
