/*
 * Finds the folder that holds the app's files and turns relative names into paths inside it. The
 * constructor makes the root canonical once; resolve() then makes each requested path canonical
 * too and compares the two with contains(), which works because links have been followed on both
 * sides. A folder that could not be opened keeps its reason in _error, and resolve() returns that
 * instead of a path.
 */
#include "platform/files/AppFolder.h"

#include "platform/files/FileLoad.h"
#include "platform/log/DebugLog.h"

#include <system_error>

namespace platform {

AppFolder::AppFolder(const std::filesystem::path& root) {
  std::error_code ec;
  _root = std::filesystem::canonical(root, ec);
  if (ec) {
    _root = root;
    _error = "app folder '" + root.string() + "' is not usable: " + ec.message();
    return;
  }
  if (!std::filesystem::is_directory(_root, ec)) _error = "app folder '" + root.string() + "' is not a folder";
}

bool AppFolder::contains(const std::filesystem::path& root, const std::filesystem::path& path) {
  auto r = root.begin(), p = path.begin();
  // Whole components are compared, so "/app" does not contain "/apple", which a plain text prefix
  // test would accept.
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator gives an empty last element
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

ResolvedPath AppFolder::resolve(const std::string& relative) const {
  ResolvedPath out;
  if (!valid()) {
    out.error = _error;
    return out;
  }
  if (relative.empty()) {
    out.error = "empty file name";
    return out;
  }
  // System calls end a name at the first NUL, so the file opened would differ from the name
  // checked here.
  if (relative.find('\0') != std::string::npos) {
    out.error = "file name '" + relative.substr(0, relative.find('\0')) + "' contains a NUL byte";
    return out;
  }
  std::filesystem::path rel(relative);
  if (rel.is_absolute()) {
    out.error = "'" + relative + "' is an absolute path; only paths inside the app folder are read";
    return out;
  }
  // Refused even where the path would stay inside, as in "art/../movie".
  for (const auto& part : rel) {
    if (part == "..") {
      out.error = "'" + relative + "' uses '..'; only paths inside the app folder are read";
      return out;
    }
  }
  std::error_code ec;
  // Follows links in the part that exists and accepts a missing tail, so a file that does not
  // exist still resolves.
  std::filesystem::path full = std::filesystem::weakly_canonical(_root / rel, ec);
  if (ec) {
    out.error = "cannot resolve '" + relative + "': " + ec.message();
    return out;
  }
  if (!contains(_root, full)) {
    out.error = "'" + relative + "' leads outside the app folder (to '" + full.string() + "')";
    return out;
  }
  out.path = full;
  return out;
}

// An empty file and a failed read both give an empty vector; error tells them apart, and is
// cleared on success.
std::vector<uint8_t> AppFolder::readAll(const std::string& relative, std::string* error) const {
  std::vector<uint8_t> bytes;
  std::string failure;
  FileLoad load(
      *this, relative, {}, [&](std::vector<uint8_t> b) { bytes = std::move(b); },
      [&](const std::string& why) { failure = why; });
  load.finish();
  if (error) *error = failure;
  return bytes;
}

std::optional<std::filesystem::path> AppFolder::locateFrom(
    const std::filesystem::path& executable, const std::optional<std::filesystem::path>& buildTreeFolder) {
  std::error_code ec;
  std::filesystem::path bin = executable.parent_path();
  if (bin.filename() == "bin") {
    std::filesystem::path share = bin.parent_path() / "share" / "zenthra";
    if (std::filesystem::is_directory(share, ec)) return share;
  }
  if (buildTreeFolder && std::filesystem::is_directory(*buildTreeFolder, ec)) return *buildTreeFolder;
  return std::nullopt;
}

std::optional<std::filesystem::path> AppFolder::locate() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::optional<std::filesystem::path> fallback;
#ifdef ZEN_SOURCE_CONTENT_DIR
  fallback = std::filesystem::path(ZEN_SOURCE_CONTENT_DIR);
#endif
  // If the link cannot be read, the empty path has no "bin" parent, which leaves the fallback as
  // the one choice.
  auto found = locateFrom(ec ? std::filesystem::path() : exe, fallback);
  if (!found) {
    debugLog().write("app folder not found: no share/zenthra beside '" + exe.string() + "'" +
                     (fallback ? " and no '" + fallback->string() + "'" : std::string()));
  }
  return found;
}

}  // namespace platform
