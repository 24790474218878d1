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
  using MovieOpener =
      std::function<std::shared_ptr<rt::DisplayObject>(const std::string& folder, std::string* error)>;
  static void setMovieOpener(MovieOpener opener);

  Loader();
  ~Loader() override;

  /// Starts loading `relativePath` (a folder with movie.json, a .svg or a .png file).
  void load(const std::string& relativePath);
  /// Loads from another folder than the app folder (a movie the developer named).
  void setRoot(std::filesystem::path root) { root_ = std::move(root); }
  /// The loaded object, once complete.
  rt::DisplayObject* content() const { return content_.get(); }
  double bytesLoaded() const { return loaded_; }
  double bytesTotal() const { return total_; }
  bool complete() const { return done_; }
  const std::string& error() const { return error_; }

 private:
  void step(rt::Event&);
  void finish(std::vector<uint8_t> bytes);
  void fail(const std::string& reason);

  std::string path_;
  std::filesystem::path root_;
  std::string folder_;  ///< resolved movie folder, for movies
  std::unique_ptr<FileLoad> file_;
  std::shared_ptr<rt::DisplayObject> content_;
  double loaded_ = 0, total_ = 0;
  bool done_ = false;
  std::string error_;
};

}  // namespace platform
