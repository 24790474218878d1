#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace rt {

/// The folder of a movie. Every file a movie names is looked up through it, and no name may
/// reach outside it: absolute paths, ".." and links that lead out are refused.
class MovieFolder {
 public:
  /// Opens the folder; ok() is false (with error()) when it is missing or not a folder.
  explicit MovieFolder(const std::string& folder);

  bool ok() const { return _error.empty(); }
  /// Why the folder cannot be used.
  const std::string& error() const { return _error; }
  /// The folder's canonical path.
  const std::filesystem::path& root() const { return _root; }

  /// The canonical path of an existing regular file named relative to the folder (with '/').
  /// Empty, with `why` set, when the name is empty, absolute, uses "..", '\' or a NUL, leads out
  /// of the folder through a link, or names no regular file.
  std::optional<std::filesystem::path> resolve(const std::string& relative, std::string& why) const;

  /// Reads a whole file of at most maxBytes bytes. False, with `why` set, on failure.
  /// Only regular files are read, and opening never blocks (a named pipe is refused).
  static bool readFile(const std::filesystem::path& path, size_t maxBytes, std::string& out, std::string& why);
  /// Reads the first `bytes` bytes of a file (fewer when it is shorter), as readFile does.
  static bool readHead(const std::filesystem::path& path, size_t bytes, std::string& out, std::string& why);

 private:
  std::filesystem::path _root;
  std::string _error;
};

}  // namespace rt
