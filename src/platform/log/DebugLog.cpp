/*
 * Splits text into lines and sends them to standard error, a log file or an in-memory capture. One
 * mutex guards the descriptor, its ownership, the path and the capture state; public methods take
 * it, and writeLine() expects it to be held already. Capturing takes precedence over the
 * descriptor, which can still be switched meanwhile and applies once capturing stops.
 */
#include "platform/log/DebugLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Writes all bytes, retrying after signals and short writes.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After a short write, continue with the bytes not yet written.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

DebugLog::DebugLog() = default;

DebugLog::~DebugLog() {
  // Descriptor 2 is not owned and stays open for the rest of the process.
  if (_ownsFd) ::close(_fd);
}

// "a\r\nb\n" gives "a" and "b": the final newline adds no blank line. Empty text still writes one
// empty line. The lock spans the whole loop, so lines of one call stay together.
void DebugLog::write(const std::string& text) {
  std::lock_guard<std::mutex> lock(_mutex);
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    writeLine(line);
    if (nl == std::string::npos || nl + 1 == text.size()) break;
    start = nl + 1;
  }
}

// If the log file cannot be written, the whole line goes to standard error instead; when that is
// already the target, the failure is dropped.
void DebugLog::writeLine(const std::string& line) {
  if (_capturing) {
    _captured.push_back(line);
    return;
  }
  std::string out = line;
  out.push_back('\n');
  // One write per line: with O_APPEND the kernel places it whole, and there is no
  // user-space buffer that an abrupt exit could lose.
  if (!writeAll(_fd, out.data(), out.size()) && _fd != 2) writeAll(2, out.data(), out.size());
}

void DebugLog::toStderr() {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_ownsFd) ::close(_fd);
  _fd = 2;
  _ownsFd = false;
  _path.clear();
}

// Opens before locking, since the failure path calls write(), which takes the same non-recursive
// mutex and would deadlock. The old descriptor is closed after the new one has opened, so a
// failure leaves the channel unchanged.
bool DebugLog::toFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::string reason = std::strerror(errno);
    write("debug log: cannot open log file '" + path + "': " + reason);
    return false;
  }
  std::lock_guard<std::mutex> lock(_mutex);
  if (_ownsFd) ::close(_fd);
  _fd = fd;
  _ownsFd = true;
  _path = path;
  return true;
}

std::string DebugLog::filePath() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _path;
}

void DebugLog::startCapture() {
  std::lock_guard<std::mutex> lock(_mutex);
  _capturing = true;
  _captured.clear();
}

std::vector<std::string> DebugLog::stopCapture() {
  std::lock_guard<std::mutex> lock(_mutex);
  _capturing = false;
  std::vector<std::string> out;
  // Swapping empties the stored lines while handing them out.
  out.swap(_captured);
  return out;
}

bool DebugLog::capturing() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _capturing;
}

std::vector<std::string> DebugLog::captured() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _captured;
}

void DebugLog::clearCaptured() {
  std::lock_guard<std::mutex> lock(_mutex);
  _captured.clear();
}

DebugLog& debugLog() {
  // Never destroyed: lines written from static destructors or at exit still go out.
  static DebugLog* log = new DebugLog();
  return *log;
}

void trace(const std::string& text) { debugLog().write(text); }

// The channel has a single capture, so do not nest these objects: an inner one clears the outer
// one's lines, and its destruction ends capturing for both.
ScopedLogCapture::ScopedLogCapture() { debugLog().startCapture(); }

ScopedLogCapture::~ScopedLogCapture() { debugLog().stopCapture(); }

std::vector<std::string> ScopedLogCapture::lines() const { return debugLog().captured(); }

bool ScopedLogCapture::contains(const std::string& text) const {
  // Searches a copy taken under the lock, so other threads can keep logging. Text spanning two
  // lines is not found.
  for (const auto& line : debugLog().captured())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace platform
