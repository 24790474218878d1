#pragma once

#include "platform/audio/SoundData.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

/// The library sounds of the game, addressed by class name ("Success", "MusicLoop", ...).
/// Each name maps to a file that is decoded on first use and only once; later uses share
/// the decoded sound. A file that fails to decode is reported once on the debug line and
/// is not tried again. All decoded sounds together may take at most a budget of memory
/// (every movie's sounds join one library), so a movie full of sounds that each pass the
/// per-sound bound still cannot take the game's memory; a sound over the budget fails like
/// a broken file, with a message naming it.
///
/// decodeInBackground() decodes the sounds not used yet on a helper thread of low priority,
/// so that the first use of a sound (pressing Play starts every game sound) finds it ready
/// instead of decoding on the frame's thread. A use that comes while its sound is being
/// decoded waits for that one sound. Faults are still reported by the first use.
class SoundLibrary {
 public:
  /// Default budget for the decoded samples of all sounds together.
  static constexpr std::uint64_t MAX_TOTAL_BYTES = std::uint64_t(192) << 20;

  /// Relative file names are taken from `folder`; `debug` receives fault lines (may be empty).
  explicit SoundLibrary(std::filesystem::path folder = {}, DebugLine debug = {},
                        std::uint64_t budgetBytes = MAX_TOTAL_BYTES);
  ~SoundLibrary();
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;

  /// Maps a class name to a file. Defining a name again replaces its file and forgets
  /// what was decoded from the old one (channels playing it keep their copy).
  void define(const std::string& className, const std::filesystem::path& file);

  /// Maps a class name to a sound that is already decoded (or made in code).
  void define(const std::string& className, std::shared_ptr<const SoundData> sound);

  /// True when the name is defined (whether or not it decodes).
  bool contains(const std::string& className) const;

  /// The decoded sound of a name, decoding it now if this is its first use. Gives empty
  /// for an unknown name or a file that does not decode; the reason is in error() and
  /// goes to the debug line (once per name and file).
  std::shared_ptr<const SoundData> get(const std::string& className);

  /// Why get() gave empty for this name; empty when it did not fail (yet).
  std::string error(const std::string& className) const;

  /// True once the name's sound has been decoded successfully.
  bool isDecoded(const std::string& className) const;

  /// The file of a name (empty for unknown names and sounds given decoded).
  std::filesystem::path file(const std::string& className) const;

  /// Every defined name, sorted.
  std::vector<std::string> names() const;

  /// Bytes the decoded sounds of the library take now.
  std::uint64_t decodedBytes() const;

  /// Decodes every defined name now (e.g. during a loading screen). Returns how many failed.
  std::size_t decodeAll();

  /// Starts decoding, on a helper thread, every name defined and not decoded yet (names
  /// defined while it runs are taken too; later ones wait for their first use or the next
  /// call). Returns at once.
  void decodeInBackground();
  /// Waits until the helper thread has nothing left to decode (tests, shutdown).
  void waitForBackground();

  /// Decodes, on this thread, the first defined name not tried yet, as the helper thread would
  /// (faults wait for the first use). False when there was none. The web build has no helper
  /// thread: it decodes one sound a frame this way, so that the first use finds it ready.
  bool decodeNext();

 private:
  struct Entry {
    std::filesystem::path file;
    std::shared_ptr<const SoundData> sound;
    std::string error;
    std::vector<std::string> unreported;  ///< lines of a background decode, for the first use
    bool tried = false;
    bool decoding = false;      ///< the helper thread has it now
    std::uint64_t version = 0;  ///< changes when the name is defined again
  };
  using Lock = std::unique_lock<std::mutex>;

  void report(const std::string& line) const;
  void forget(const Entry& entry);
  /// Decodes an entry's file; `lock` is let go while decoding. Faults go to `lines`.
  void decode(const std::string& className, Entry& entry, Lock& lock, std::vector<std::string>& lines);
  void backgroundLoop();

  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::thread _worker;
  bool _workerBusy = false;
  bool _stopping = false;
  std::uint64_t _nextVersion = 1;

  std::filesystem::path _folder;
  DebugLine _debug;
  std::map<std::string, Entry> _entries;
  std::map<std::string, std::string> _unknown;
  std::uint64_t _budget;
  std::uint64_t _used = 0;
};

}  // namespace platform
