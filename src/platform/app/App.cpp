#include "platform/app/App.h"
#include <cairo.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <malloc.h>
#include <fstream>
#include <sstream>
#include <thread>
#include "platform/Services.h"
#include "platform/ads/AdExtension.h"
#include "platform/app/FrameRenderer.h"
#include "platform/app/FrameStats.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/automation/RandomInput.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/files/AppFolder.h"
#include "platform/files/AtomicFile.h"
#include "platform/links/LinkOpener.h"
#include "platform/log/DebugLog.h"
#include "platform/output/SaveDialog.h"
#include "platform/files/Loader.h"
#include "runtime/display/Trace.h"
#include "runtime/movie/Movie.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebLinkOpener.h"
#include "platform/web/WebSaveDialog.h"
#include "platform/web/WebWindow.h"
#endif

namespace platform {

namespace {
constexpr double kFrameRate = 30;  // the stage's rate until the movie sets its own

// Rasters are large, many and short-lived. Left to itself the allocator raises its threshold
// for mapping blocks on their own after each large free, so that later rasters come from the
// heap and their memory stays with the process after they go; and each drawing thread gets
// an arena of its own whose free space no other thread uses. A fixed threshold gives large
// blocks back when they are freed, and the helper threads share one arena.
void tuneAllocator() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_ARENA_MAX, 2);
#endif
}

// Loading a movie leaves much of the heap free (the parsed files, the loader's tables) below
// what the movie keeps, where the allocator cannot give it back by itself; handing those pages
// back once, while the screen is still to come, keeps them out of the resident peak.
void giveBackFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}
}  // namespace

App::App(const Options& options) : _options(options) {
  tuneAllocator();  // before any thread allocates
  if (_options.logFile && !debugLog().toFile(*_options.logFile))
    debugLog().write("cannot write the log file " + *_options.logFile + "; logging to standard error");
  rt::setTraceSink([](const std::string& line) { debugLog().write(line); });

  _runtime = std::make_unique<rt::Runtime>(_options.width, _options.height, kFrameRate);
  // A designer's or CI's run must not pass on content that breaks while it plays.
  _runtime->setEndOnContentFault(_options.headless || _options.script);
  std::string why;
#ifdef __EMSCRIPTEN__
  if (!_options.headless) _window = openWebWindow(_options.width, _options.height);
#else
  if (!_options.headless) {
    _window = openSdlWindow(_options.width, _options.height, "Zenthra Makeover", &why);
    if (!_window) rt::trace("window: " + why + "; running without one");
  }
#endif
  if (!_window) _window = std::make_unique<HeadlessWindow>();

  _mixer = std::make_unique<Mixer>();
  _audio = openAudioOutput(
      *_mixer, _options.headless, [](const std::string& l) { rt::trace(l); }, kFrameRate);
  _renderer = makeFrameRenderer(_options.width, _options.height, _options.threads);

  auto& s = services();
  auto located = AppFolder::locate();
  s.appFolder = located ? *located : std::filesystem::current_path();
  _sounds = std::make_unique<SoundLibrary>(s.appFolder, [](const std::string& l) { rt::trace(l); });
  std::optional<std::filesystem::path> saveDir;
  if (_options.saveDir)
    saveDir = *_options.saveDir;
  else if (_options.headless)
    saveDir = std::filesystem::current_path();
#ifdef __EMSCRIPTEN__
  // The page's ways out: a new tab for links, the browser's downloads for pictures.
  if (_options.headless)
    _links = std::make_unique<RecordingLinkOpener>();
  else
    _links = std::make_unique<WebLinkOpener>();
  if (saveDir)
    _saveDialog = makeSaveDialog(saveDir);
  else
    _saveDialog = std::make_unique<WebSaveDialog>();
#else
  if (_options.headless)
    _links = std::make_unique<RecordingLinkOpener>();
  else
    _links = std::make_unique<XdgLinkOpener>();
  _saveDialog = makeSaveDialog(saveDir);
#endif
  s.mixer = _mixer.get();
  s.sounds = _sounds.get();
  s.links = _links.get();
  s.saveDialog = _saveDialog.get();
  s.ads = &AdExtension::instance();
  s.printFolder = saveDir ? *saveDir : std::filesystem::path();
  s.headless = _options.headless;
  s.startUnit = _options.unit;
  AdExtension::instance().simulateBanner(_options.banner);

  Loader::setMovieOpener([this](const std::string& folder, std::string* error) -> std::shared_ptr<rt::DisplayObject> {
    rt::MovieLoad load = rt::Movie::load(folder);
    for (auto& w : load.warnings) rt::trace(w);
    if (!load.ok()) {
      *error = "the movie cannot be loaded:\n" + load.errorText();
      return nullptr;
    }
    _movies.push_back(load.movie);
    giveBackFreedMemory();
    _runtime->stage().setFrameRate(load.movie->frameRate());
    // The movie's sounds join the app's library under their class names.
    for (const std::string& cls : load.movie->soundClasses()) _sounds->define(cls, load.movie->soundFile(cls));
    // Decoded while the first screens show, so that the tick that starts them does not wait.
    _sounds->decodeInBackground();
    return load.movie->instantiateRoot();
  });
}

App::~App() {
  Loader::setMovieOpener(nullptr);
  services() = {};
  _audio.reset();
  _runtime.reset();  // display objects go before the services they may still use
  _movies.clear();   // and before the movies whose symbols made them
  rt::setTraceSink(nullptr);
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Encodes ARGB32 pixels as PNG and writes the file whole; the reason names the folder or file
// that failed (cairo's own message for a missing folder names neither).
bool writePng(const uint32_t* pixels, int width, int height, int stride, const std::string& file, std::string* error) {
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels)), CAIRO_FORMAT_ARGB32, width, height, stride);
  std::vector<uint8_t> png;
  cairo_status_t st = cairo_surface_write_to_png_stream(s, appendBytes, &png);
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    *error = "cannot encode " + file + ": " + cairo_status_to_string(st);
    return false;
  }
  WriteResult r = AtomicFile::writeReplacing(file, png);
  if (!r) *error = r.reason;
  return r.ok;
}

}  // namespace

bool App::writeShot(const std::string& file, std::string* error) {
  FramePixels f = _renderer->last();
  if (!f.pixels) {
    *error = "no frame has been drawn yet";
    return false;
  }
  return writePng(f.pixels, f.width, f.height, f.stride, file, error);
}

bool App::writeWindowShot(const std::string& file, std::string* error) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (_window->headless() || !_window->capture(px, w, h)) {
    *error = "there is no window to read back";
    return false;
  }
  for (auto& p : px) p |= 0xFF000000u;  // what the screen shows is opaque
  return writePng(px.data(), w, h, w * 4, file, error);
}

void App::renderFrame() {
  FramePixels f = _renderer->draw(_runtime->stage(), _damage);
  _window->present(f, _damage);
  _window->follow(*_runtime);
}

int App::run(const std::function<void(rt::Runtime&)>& start) {
  if (auto failed = begin(start)) return *failed;
  return finish(loop());
}

std::optional<int> App::begin(const std::function<void(rt::Runtime&)>& start) {
  if (_options.script) {
    std::string why;
    std::ifstream in;
    std::error_code ec;
    auto st = std::filesystem::status(*_options.script, ec);
    if (!std::filesystem::exists(st))
      why = "no such file";
    else if (!std::filesystem::is_regular_file(st))
      why = "not a regular file";
    else {
      in.open(*_options.script, std::ios::binary);
      if (!in) why = std::strerror(errno);
    }
    if (!why.empty()) {
      rt::trace("cannot read the script " + *_options.script + ": " + why);
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    _script = std::make_unique<ScriptRunner>(*_runtime, text.str(), *_options.script,
                                             [this](const std::string& f, std::string* e) { return writeShot(f, e); });
    _script->setWindowShot([this](const std::string& f, std::string* e) { return writeWindowShot(f, e); });
    // The first movie's stage is the size the game's art was made for.
    _script->setContentSize([this] {
      if (_movies.empty()) return rt::Point{};
      return rt::Point{double(_movies.front()->stageWidth()), double(_movies.front()->stageHeight())};
    });
    if (!_script->parseError().empty()) {
      rt::trace(_script->parseError());
      rt::trace(ScriptRunner::usageLine());
      return 2;
    }
  }
  services().scripted = _script != nullptr;
  services().randomSeed.reset();
  if (_options.seed)
    services().randomSeed = std::uint64_t(*_options.seed);
  else if (_script)
    services().randomSeed = SCRIPTED_SEED;
  start(*_runtime);
  renderFrame();  // the first frame exists before any script command looks at it
  if (_options.randomInput) _random = std::make_unique<RandomInput>(*_runtime, std::uint64_t(*_options.randomInput));
  if (_options.stats) _stats = std::make_unique<FrameStats>(_options.width, _options.height, _renderer->threads());
  return std::nullopt;
}

int App::finish(int status) {
  if (_random) {
    const auto& c = _random->counts();
    rt::trace("random input: " + std::to_string(c.moves) + " moves (" + std::to_string(c.onTargets) +
              " onto objects), " + std::to_string(c.presses) + " presses, " + std::to_string(c.releases) +
              " releases, " + std::to_string(c.keys) + " keys");
    _random.reset();
  }
  if (_stats) {
    std::string why;
    if (!_stats->write(*_options.stats, FrameStats::peakMemory(), &why)) {
      rt::trace("cannot write the frame report: " + why);
      if (status == 0) status = 1;
    }
  }
  return status;
}

std::optional<int> App::step() {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  if (_options.frames >= 0 && _ticks >= _options.frames) return _runtime->exitStatus();
  if (_script && !_script->beforeTick()) {
    if (_script->failed()) {
      rt::trace(_script->failure());
      return 1;
    }
    return _runtime->exitStatus();
  }
  if (!_window->pollInput(*_runtime)) return _runtime->exitStatus();
  if (_random) _random->beforeTick();
  if (_runtime->quitRequested()) return _runtime->exitStatus();
  double fps = _runtime->stage().frameRate();
  _audio->setFrameRate(fps);
  auto t0 = Clock::now();
  _runtime->tick(1.0 / fps);
  ++_ticks;
  _audio->tick();
  AdExtension::instance().keepOnTop(_runtime->stage());
#ifdef __EMSCRIPTEN__
  // No helper thread decodes the sounds: one a frame, before the game first asks for them.
  _sounds->decodeNext();
#endif
  auto t1 = Clock::now();
  renderFrame();
  if (_stats) {
    FrameStats::Frame f;
    f.tick = _runtime->tickCount();
    f.screen = _runtime->scene();
    f.tickMs = ms(t1 - t0);
    f.renderMs = ms(Clock::now() - t1);
    f.damagePixels = damagePixels();
    f.cacheBytes = _renderer->cacheBytes();
    rt::RenderStats rs = _renderer->renderStats();
    f.rasterized = rs.rasterized;
    f.ahead = rs.aheadPieces;
    f.resampled = rs.resampled;
    f.groups = rs.groupsRendered + rs.groupsPatched;
    f.buildMs = rs.buildMs;
    f.prepareMs = rs.prepareMs;
    f.paintMs = rs.paintMs;
    _stats->record(std::move(f));
  }
  if (_runtime->quitRequested()) return _runtime->exitStatus();
  return std::nullopt;
}

int App::loop() {
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  while (true) {
    if (auto ended = step()) return *ended;
    if (!_options.headless) {
      double fps = _runtime->stage().frameRate();
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      auto now = Clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else if (now - next > std::chrono::milliseconds(250))
        next = now;  // do not race to catch up after a stall
    }
  }
}

void App::resize(int width, int height) {
  if (width < 1 || height < 1 || (width == _options.width && height == _options.height)) return;
  _options.width = width;
  _options.height = height;
  _renderer = makeFrameRenderer(width, height, _options.threads);
  _damage.clear();
  _runtime->stage().setSize(width, height);
  renderFrame();
}

std::string App::frameReport() const { return _stats ? _stats->report(FrameStats::peakMemory()) : std::string(); }

int64_t App::damagePixels() const {
  // No rectangle means the whole frame; the renderer's rectangles do not overlap.
  if (_damage.empty()) return static_cast<int64_t>(_options.width) * _options.height;
  double area = 0;
  for (const auto& r : _damage) area += r.width * r.height;
  return static_cast<int64_t>(area + 0.5);
}

}  // namespace platform
