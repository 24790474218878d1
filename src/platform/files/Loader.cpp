/*
 * Checks a path inside a root folder, reads the file in chunks on frame ticks, and turns the bytes
 * into a display object added as a child. load() picks the kind of content and creates the
 * FileLoad, step() drives it from ENTER_FRAME, and the FileLoad's callbacks lead back into
 * finish() or fail(). Both record their outcome in the members before dispatching, so handlers can
 * query the loader.
 */
#include "platform/files/Loader.h"
#include <filesystem>
#include "platform/Services.h"
#include "platform/files/AppFolder.h"
#include "platform/files/FileLoad.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Trace.h"
#include "runtime/graphics/SvgImporter.h"

namespace platform {

namespace {
Loader::MovieOpener& movieOpener() {
  static Loader::MovieOpener opener;
  return opener;
}
// Compares case-sensitively, so "a.PNG" does not count as ".png". The size test comes first
// because the subtraction would wrap around for a shorter string.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
constexpr size_t kChunk = 1 << 20;  // a megabyte per tick keeps start-up short and progress visible
}  // namespace

void Loader::setMovieOpener(MovieOpener opener) { movieOpener() = std::move(opener); }

// Defined here, where FileLoad is a complete type; the header only forward-declares it, and
// destroying the unique_ptr needs the full definition.
Loader::Loader() = default;
Loader::~Loader() = default;

// Errors found here dispatch ioError before load() returns, so listeners must be attached
// beforehand.
void Loader::load(const std::string& relativePath) {
  _path = relativePath;
  _done = false;
  _error.clear();
  _loaded = _total = 0;
  std::filesystem::path root = _root.empty() ? services().appFolder : _root;
  AppFolder folder(root);
  if (!folder.valid()) {
    fail("the folder " + root.string() + " is not usable");
    return;
  }
  auto resolved = folder.resolve(relativePath);
  if (!resolved.ok()) {
    fail(resolved.error);
    return;
  }
  std::string file = relativePath;
  std::error_code ec;
  if (!std::filesystem::exists(resolved.path, ec)) {
    fail("no such file or folder");
    return;
  }
  if (std::filesystem::is_directory(resolved.path, ec)) {
    _folder = resolved.path.string();
    // Stays relative because FileLoad resolves it against the folder again.
    file = relativePath + "/movie.json";
  } else if (!endsWith(relativePath, ".svg") && !endsWith(relativePath, ".png")) {
    fail("not a movie folder, an .svg or a .png file");
    return;
  }
  _file = std::make_unique<FileLoad>(
      folder, file,
      [this](uint64_t loaded, uint64_t total) {
        _loaded = static_cast<double>(loaded);
        _total = static_cast<double>(total);
        rt::ProgressEvent e(rt::ProgressEvent::PROGRESS, _loaded, _total);
        dispatchEvent(e);
      },
      [this](std::vector<uint8_t> bytes) { finish(std::move(bytes)); }, [this](const std::string& r) { fail(r); },
      kChunk);
  addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Loader::step));
}

// A 2.5 MiB file takes three ticks of 1 MiB, 1 MiB and 0.5 MiB; the fourth finds the load ended
// and removes the listener.
void Loader::step(rt::Event&) {
  if (!_file || _file->state() == FileLoad::State::Complete || _file->state() == FileLoad::State::Failed) {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Loader::step));
    return;
  }
  _file->step();
}

// For a movie the bytes of movie.json are not passed on: the opener receives the resolved folder
// instead.
void Loader::finish(std::vector<uint8_t> bytes) {
  std::string error;
  std::shared_ptr<rt::DisplayObject> obj;
  if (!_folder.empty()) {
    if (!movieOpener()) {
      fail("no movie loader is installed");
      return;
    }
    obj = movieOpener()(_folder, &error);
  } else if (endsWith(_path, ".svg")) {
    auto svg =
        rt::SvgImporter::importText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), _path);
    if (!svg.ok())
      error = svg.error;
    else {
      auto shape = std::make_shared<rt::Shape>();
      shape->setSharedGraphics(svg.graphics);
      obj = shape;
    }
  } else {
    auto bmp = rt::BitmapData::loadPng(bytes.data(), bytes.size(), _path, &error);
    if (bmp) obj = std::make_shared<rt::Bitmap>(bmp, true);
  }
  if (!obj) {
    fail(error.empty() ? "could not be made" : error);
    return;
  }
  // Set before the event, so a COMPLETE handler already sees complete() and content().
  _content = obj;
  _done = true;
  addChild(obj);
  dispatchEvent(rt::Event::COMPLETE);
}

// Also reached after a FileLoad that completed, when its bytes give no object.
void Loader::fail(const std::string& reason) {
  _error = _path + ": " + reason;
  rt::ErrorEvent e(rt::ErrorEvent::IO_ERROR, _error);
  dispatchEvent(e);
}

}  // namespace platform

RT_DEFINE_CLASS(platform::Loader, "runtime.display::Loader")
