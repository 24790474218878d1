#include "runtime/movie/MovieFolder.h"
#include <fstream>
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

bool MovieFolder::readFile(const fs::path& path, size_t maxBytes, std::string& out, std::string& why) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) {
    why = "cannot read the file (" + ec.message() + ")";
    return false;
  }
  if (size > maxBytes) {
    why = "the file is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open the file";
    return false;
  }
  out.assign(static_cast<size_t>(size), '\0');
  in.read(out.data(), static_cast<std::streamsize>(size));
  if (static_cast<size_t>(in.gcount()) != size) {
    why = "cannot read the whole file";
    return false;
  }
  return true;
}

}  // namespace rt
