#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include "runtime/display/Sprite.h"

namespace platform {

class FileLoad;

/// Loads a movie, an SVG picture or a PNG image from the app folder into the display tree.
/// The content becomes the loader's only child once it is complete. While loading it
/// dispatches "progress" (bytes loaded and total) on itself, then "complete", or "ioError"
/// with a message naming the file and the reason. Paths cannot leave the app folder.
/// Reading is spread over frame ticks, one chunk per tick.
class Loader : public rt::Sprite {
  RT_CLASS(Loader, rt::Sprite)

  /// Turns a movie folder (resolved inside the app folder) into its root object, or sets
  /// `error`. The movie layer installs it; without one, movies cannot be loaded.
  using MovieOpener = std::function<std::shared_ptr<rt::DisplayObject>(const std::string& folder, std::string* error)>;
  static void setMovieOpener(MovieOpener opener);

  Loader();
  ~Loader() override;

  /// Starts loading `relativePath` (a folder with movie.json, a .svg or a .png file).
  void load(const std::string& relativePath);
  /// Loads from another folder than the app folder (a movie the developer named).
  void setRoot(std::filesystem::path root) { _root = std::move(root); }
  /// The loaded object, once complete.
  rt::DisplayObject* content() const { return _content.get(); }
  double bytesLoaded() const { return _loaded; }
  double bytesTotal() const { return _total; }
  bool complete() const { return _done; }
  const std::string& error() const { return _error; }

 private:
  void step(rt::Event&);
  void finish(std::vector<uint8_t> bytes);
  void fail(const std::string& reason);

  std::string _path;
  std::filesystem::path _root;
  std::string _folder;  ///< resolved movie folder, for movies
  std::unique_ptr<FileLoad> _file;
  std::shared_ptr<rt::DisplayObject> _content;
  double _loaded = 0, _total = 0;
  bool _done = false;
  std::string _error;
};

}  // namespace platform
