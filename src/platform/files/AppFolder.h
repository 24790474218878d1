#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// A path inside the app folder, or why there is none.
struct ResolvedPath {
  std::filesystem::path path;  ///< absolute and canonical when ok
  std::string error;           ///< why the relative path was refused

  /// True when path is usable.
  bool ok() const { return error.empty(); }
};

/// The folder the app's files (movie, art) are read from. Relative paths are resolved so
/// that they can never leave it: absolute paths, ".." components and symbolic links that
/// point outside are refused.
class AppFolder {
 public:
  /// The folder at root (made canonical). A missing root gives an invalid folder.
  explicit AppFolder(const std::filesystem::path& root);

  /// True when the root exists and is a folder.
  bool valid() const { return _error.empty(); }

  /// Why the folder is invalid.
  const std::string& error() const { return _error; }

  /// The canonical root.
  const std::filesystem::path& root() const { return _root; }

  /// The canonical path of a file inside the folder, or why it is refused.
  ResolvedPath resolve(const std::string& relative) const;

  /// Reads a whole file; errors name the file and the reason.
  std::vector<uint8_t> readAll(const std::string& relative, std::string* error) const;

  /// True when path equals root or lies below it, compared component by component.
  static bool contains(const std::filesystem::path& root, const std::filesystem::path& path);

  /// The app folder for an executable: <prefix>/share/zenthra when the executable is
  /// <prefix>/bin/<name> and that folder exists; else buildTreeFolder when it exists; else none.
  static std::optional<std::filesystem::path> locateFrom(const std::filesystem::path& executable,
                                                         const std::optional<std::filesystem::path>& buildTreeFolder);

  /// The app folder of this process, from /proc/self/exe, with the build tree's content
  /// folder as the fallback. None (with a debug line) when neither exists.
  static std::optional<std::filesystem::path> locate();

 private:
  std::filesystem::path _root;
  std::string _error;
};

}  // namespace platform
