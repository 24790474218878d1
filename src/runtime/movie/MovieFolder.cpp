#include "runtime/movie/MovieFolder.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>

namespace fs = std::filesystem;

namespace rt {

namespace {
/// True when `inner` is `outer` or lies below it (both canonical); compares whole components,
/// so "/movies/demo2" is not inside "/movies/demo".
bool isInside(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}
}  // namespace

MovieFolder::MovieFolder(const std::string& folder) {
  std::error_code ec;
  if (folder.empty()) {
    _error = "no movie folder given";
    return;
  }
  _root = fs::canonical(folder, ec);
  if (ec) {
    _error = folder + ": no such movie folder";
    return;
  }
  if (!fs::is_directory(_root, ec)) _error = folder + ": not a folder";
}

std::optional<fs::path> MovieFolder::resolve(const std::string& relative, std::string& why) const {
  if (relative.empty()) {
    why = "an empty file name";
    return std::nullopt;
  }
  if (relative.find('\0') != std::string::npos) {
    why = "a file name with a NUL character";
    return std::nullopt;
  }
  if (relative.find('\\') != std::string::npos) {
    why = "\"" + relative + "\": use '/' between folder names";
    return std::nullopt;
  }
  fs::path rel(relative);
  if (rel.is_absolute() || relative[0] == '/') {
    why = "\"" + relative + "\": absolute paths are not allowed; name files relative to the movie folder";
    return std::nullopt;
  }
  for (const auto& part : rel) {
    if (part == "..") {
      why = "\"" + relative + "\": \"..\" would leave the movie folder";
      return std::nullopt;
    }
  }
  std::error_code ec;
  fs::path full = _root / rel;
  if (!fs::exists(fs::symlink_status(full, ec)) && !fs::exists(full, ec)) {
    why = "\"" + relative + "\": missing asset file";
    return std::nullopt;
  }
  fs::path canon = fs::canonical(full, ec);
  if (ec) {
    // A link whose target is missing.
    why = "\"" + relative + "\": missing asset file (a broken link)";
    return std::nullopt;
  }
  if (!isInside(_root, canon)) {
    why = "\"" + relative + "\": leads out of the movie folder through a link";
    return std::nullopt;
  }
  if (!fs::is_regular_file(canon, ec)) {
    why = "\"" + relative + "\": not a file";
    return std::nullopt;
  }
  return canon;
}

namespace {
/// Reads up to `maxBytes` of a regular file into `out`; with `whole`, a longer file is refused
/// and a short read is an error. Opened without blocking and checked after opening: a named
/// pipe (or a file swapped for one after it was resolved) would otherwise wait for a writer.
bool readRegular(const fs::path& path, size_t maxBytes, bool whole, std::string& out, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = std::string("cannot open the file (") + std::strerror(errno) + ")";
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::string("cannot read the file (") + std::strerror(errno) + ")";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  auto size = static_cast<uint64_t>(st.st_size);
  if (whole && size > maxBytes) {
    why = "the file is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out.assign(static_cast<size_t>(std::min<uint64_t>(size, maxBytes)), '\0');
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (whole && got != out.size()) {
    why = "cannot read the whole file";
    return false;
  }
  out.resize(got);
  return true;
}
}  // namespace

bool MovieFolder::readFile(const fs::path& path, size_t maxBytes, std::string& out, std::string& why) {
  return readRegular(path, maxBytes, true, out, why);
}

bool MovieFolder::readHead(const fs::path& path, size_t bytes, std::string& out, std::string& why) {
  return readRegular(path, bytes, false, out, why);
}

}  // namespace rt
