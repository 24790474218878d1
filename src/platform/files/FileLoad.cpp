#include "platform/files/FileLoad.h"

#include "platform/log/DebugLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

FileLoad::FileLoad(const AppFolder& folder, std::string relativePath, Progress progress, Complete complete, Error error,
                   size_t chunkSize)
    : _folder(folder),
      _relative(std::move(relativePath)),
      _progress(std::move(progress)),
      _complete(std::move(complete)),
      _onError(std::move(error)),
      _chunk(std::max<size_t>(chunkSize, 1)) {}

FileLoad::~FileLoad() {
  if (_fd >= 0) ::close(_fd);
}

void FileLoad::failWith(const std::string& reason) {
  if (_fd >= 0) {
    ::close(_fd);
    _fd = -1;
  }
  _state = State::Failed;
  _error = "cannot load '" + _relative + "': " + reason;
  _bytes.clear();
  _loaded = 0;
  debugLog().write(_error);
  if (_onError) _onError(_error);
}

void FileLoad::open() {
  _state = State::Loading;
  ResolvedPath resolved = _folder.resolve(_relative);
  if (!resolved.ok()) {
    failWith(resolved.error);
    return;
  }
  // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever; what is opened is
  // checked to be a regular file below.
  int fd = ::open(resolved.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int err = errno;
    failWith(err == ENOENT ? "no such file in the app folder ('" + resolved.path.string() + "')"
                           : std::string(std::strerror(err)) + " ('" + resolved.path.string() + "')");
    return;
  }
  _fd = fd;
  // The path was checked before opening; check what was really opened too, so a link
  // swapped in between cannot lead outside.
  std::error_code ec;
  std::filesystem::path opened = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (!ec && !AppFolder::contains(_folder.root(), opened)) {
    failWith("it leads outside the app folder");
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    failWith(std::strerror(errno));
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    failWith("it is a folder, not a file");
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    failWith("it is not a regular file");
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  _total = static_cast<uint64_t>(st.st_size);
  _sizeKnown = _total > 0;
  _bytes.reserve(static_cast<size_t>(_total));
}

bool FileLoad::step() {
  if (_state == State::Pending) {
    open();
    if (_state != State::Loading) return false;
  }
  if (_state != State::Loading) return false;
  size_t old = _bytes.size();
  // Read up to the size seen at opening; a file that reported no size is read until its end.
  size_t want = _chunk;
  if (_sizeKnown && _loaded < _total) want = static_cast<size_t>(std::min<uint64_t>(_chunk, _total - _loaded));
  _bytes.resize(old + want);
  ssize_t n;
  do {
    n = ::read(_fd, _bytes.data() + old, want);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    int err = errno;
    failWith(std::string("read error: ") + std::strerror(err));
    return false;
  }
  _bytes.resize(old + static_cast<size_t>(n));
  _loaded = _bytes.size();
  if (_loaded > _total) _total = _loaded;
  bool atEnd = n == 0 || (_sizeKnown && _loaded >= _total);
  bool shrank = n == 0 && _loaded < _total;
  if (shrank) _total = _loaded;  // what was read is all there is
  if (_progress && (n > 0 || old == 0 || shrank)) _progress(_loaded, _total);
  if (atEnd) {
    ::close(_fd);
    _fd = -1;
    _state = State::Complete;
    if (_complete) _complete(std::move(_bytes));
    _bytes.clear();
    return false;
  }
  return true;
}

void FileLoad::finish() {
  while (step()) {}
}

}  // namespace platform
