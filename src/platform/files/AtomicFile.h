#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

/// Outcome of writing a file.
struct WriteResult {
  bool ok = false;     ///< true when the file is complete on disk
  std::string path;    ///< the final path of the file when ok
  std::string reason;  ///< why it failed when not ok

  explicit operator bool() const { return ok; }
};

/// Writes whole files so that a reader never sees a half-written one: the bytes go to a
/// temporary file in the same folder, are flushed to disk, and the temporary file is then
/// moved to its name in one step. On any failure the temporary file is removed.
class AtomicFile {
 public:
  /// How a new name is claimed without replacing a file that is already there.
  enum class Claim {
    Best,       ///< rename with "no replace", else a hard link, else exclusive creation
    Link,       ///< a hard link to the temporary file (fails if the name exists)
    Exclusive,  ///< creating the name exclusively and copying the bytes into it
  };

  /// Writes the bytes under the first free name of "stem.ext", "stem (2).ext",
  /// "stem (3).ext", ... in the folder (ext includes its dot, may be empty). A file that
  /// already exists is never replaced, even when another process claims names at the same time.
  static WriteResult writeUnique(const std::filesystem::path& folder, const std::string& stem,
                                 const std::string& extension, std::span<const uint8_t> bytes,
                                 Claim claim = Claim::Best);

  /// Writes the bytes to the path, replacing a file there (for a name the user chose).
  static WriteResult writeReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes);

  /// The n-th candidate name: n = 1 gives "stem.ext", n >= 2 gives "stem (n).ext".
  static std::string candidateName(const std::string& stem, const std::string& extension, int n);

  /// How many candidate names writeUnique tries before giving up.
  static constexpr int MAX_CANDIDATES = 10000;
};

}  // namespace platform
