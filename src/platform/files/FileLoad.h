#pragma once

#include "platform/files/AppFolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

/// Reads one file of the app folder in chunks, so that a caller can spread the work over
/// frames and show progress: each step() reads one chunk and reports bytes loaded and bytes
/// in total; the end brings either the complete bytes or an error that names the file.
/// Errors also go to the debug output. The callbacks must not destroy the load.
class FileLoad {
 public:
  /// Called after each chunk with the bytes read so far and the file's size.
  using Progress = std::function<void(uint64_t loaded, uint64_t total)>;
  /// Called once with all the bytes.
  using Complete = std::function<void(std::vector<uint8_t> bytes)>;
  /// Called once with the reason when the file cannot be read.
  using Error = std::function<void(const std::string& reason)>;

  /// Where the load is.
  enum class State { Pending, Loading, Complete, Failed };

  /// Bytes read by one step unless another size is given.
  static constexpr size_t DEFAULT_CHUNK = 64 * 1024;

  /// A load of the relative path; nothing is read until the first step().
  FileLoad(const AppFolder& folder, std::string relativePath, Progress progress, Complete complete, Error error,
           size_t chunkSize = DEFAULT_CHUNK);
  ~FileLoad();
  FileLoad(const FileLoad&) = delete;
  FileLoad& operator=(const FileLoad&) = delete;

  /// Opens the file on the first call, then reads one chunk. Returns true while more remains.
  bool step();

  /// Steps until the load has completed or failed.
  void finish();

  /// Where the load is.
  State state() const { return _state; }

  /// Bytes read so far.
  uint64_t loaded() const { return _loaded; }

  /// Size of the file as seen when it was opened (known after the first step).
  uint64_t total() const { return _total; }

  /// The reason when failed.
  const std::string& error() const { return _error; }

 private:
  void open();
  void failWith(const std::string& reason);

  AppFolder _folder;
  std::string _relative;
  Progress _progress;
  Complete _complete;
  Error _onError;
  size_t _chunk;
  State _state = State::Pending;
  int _fd = -1;
  uint64_t _total = 0;
  uint64_t _loaded = 0;
  bool _sizeKnown = false;
  std::vector<uint8_t> _bytes;
  std::string _error;
};

}  // namespace platform
