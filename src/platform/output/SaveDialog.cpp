/*
 * Chooses a place for finished picture bytes and writes them there. save() cleans the proposed
 * name with sanitise(), passes it to offer() and logs a success or failure. The folder dialog's
 * offer() stores the bytes without asking, while the zenity one runs an external chooser, writes
 * to the path it prints and turns to its fallback when the chooser gives no usable answer.
 * makeSaveDialog() picks between them from the given folder, the display variables and the
 * presence of zenity.
 */
#include "platform/output/SaveDialog.h"

#include "platform/files/AtomicFile.h"
#include "platform/log/DebugLog.h"
#include "platform/output/Subprocess.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

// Room for " (9999)" and the extension within the usual 255-byte limit of a file name.
constexpr size_t MAX_STEM_BYTES = 200;

// Changes bytes one for one, so lengths and positions found in the lowered copy also hold for the
// original; sanitise() depends on that.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Leading dots would make a hidden file on Unix. A string of nothing but dots and spaces becomes
// empty.
void trimDotsAndSpaces(std::string& s) {
  size_t a = s.find_first_not_of(". ");
  if (a == std::string::npos) {
    s.clear();
    return;
  }
  size_t b = s.find_last_not_of(". ");
  s = s.substr(a, b - a + 1);
}

// Turns an entry such as "$HOME/Bilder" into home followed by "/Bilder"; an absolute or empty
// value passes unchanged.
std::string expandHome(std::string value, const std::string& home) {
  if (value.rfind("$HOME", 0) == 0) {
    value = home + value.substr(5);
  } else if (value.rfind("${HOME}", 0) == 0) {
    value = home + value.substr(7);
  } else if (!value.empty() && value[0] != '/') {
    value = home + "/" + value;  // relative entries are relative to home
  }
  return value;
}

}  // namespace

// An extension already in the name is kept as spelled: with ".jpg", "Cat.JPG" gives "Cat" and
// ".JPG", while "cat.png" gives "cat.png" and ".jpg".
SafeFileName SaveDialog::sanitise(const std::string& proposedName, const std::string& extension) {
  std::string s;
  s.reserve(proposedName.size());
  for (char ch : proposedName) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) continue;
    if (ch == '/' || ch == '\\') ch = '_';
    // Tested after control characters are dropped, so one between two dots cannot keep them apart.
    // "a/../b" becomes "a_._b".
    if (ch == '.' && !s.empty() && s.back() == '.') continue;  // no ".." anywhere
    s.push_back(ch);
  }
  SafeFileName out;
  std::string ext = extension;
  if (!ext.empty() && ext[0] != '.') ext = "." + ext;
  std::string lowered = lower(s);
  std::string lowExt = lower(ext);
  if (!ext.empty() && endsWith(lowered, lowExt)) {
    out.extension = s.substr(s.size() - ext.size());
    s.resize(s.size() - ext.size());
  } else if (lowExt == ".jpg" && endsWith(lowered, ".jpeg")) {
    out.extension = s.substr(s.size() - 5);
    s.resize(s.size() - 5);
  } else {
    out.extension = ext;
  }
  trimDotsAndSpaces(s);
  if (s.size() > MAX_STEM_BYTES) {
    // s[cut] is the first byte to go; while it is a continuation byte, the cut moves back. A
    // two-byte character at 199 and 200 goes whole, leaving 199 bytes.
    size_t cut = MAX_STEM_BYTES;
    // Never cut a UTF-8 sequence in half.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
    // The cut can leave a dot or space at the end, so the stem is trimmed again.
    trimDotsAndSpaces(s);
  }
  out.stem = s.empty() ? "picture" : s;
  return out;
}

SaveResult SaveDialog::save(std::span<const uint8_t> bytes, const std::string& proposedName,
                            const std::string& extension) {
  SafeFileName name = sanitise(proposedName, extension);
  SaveResult result = offer(bytes, name);
  switch (result.status) {
    case SaveResult::Status::Saved:
      debugLog().write("picture saved: " + result.path);
      break;
    case SaveResult::Status::Failed:
      debugLog().write("picture '" + name.full() + "' not saved: " + result.reason);
      break;
    case SaveResult::Status::Cancelled:
      break;  // the player's choice; nothing to report
  }
  return result;
}

FolderSaveDialog::FolderSaveDialog(std::filesystem::path folder) : _folder(std::move(folder)) {}

std::filesystem::path FolderSaveDialog::picturesFolder(const std::string& home, const std::string& configHome) {
  // An empty path means that no folder is known; offer() turns it into an error.
  if (home.empty()) return {};
  std::string config = configHome.empty() ? home + "/.config" : configHome;
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  // The first entry with a non-empty value wins. A file that cannot be opened skips the loop and
  // leaves the default below.
  while (in && std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    // Quotes are removed after the trailing blanks, which would hide the closing quote, and before
    // expandHome(), which looks at the first characters.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    value = expandHome(value, home);
    if (!value.empty()) return std::filesystem::path(value).lexically_normal();
  }
  return std::filesystem::path(home) / "Pictures";
}

std::filesystem::path FolderSaveDialog::picturesFolder() {
  // An unset or empty HOME falls back to the user database; if that has no entry either, home
  // stays empty and so does the returned path.
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return picturesFolder(home, config ? config : "");
}

SaveResult FolderSaveDialog::offer(std::span<const uint8_t> bytes, const SafeFileName& name) {
  SaveResult result;
  if (_folder.empty()) {
    result.reason = "no folder to save into (HOME is not set)";
    return result;
  }
  std::error_code ec;
  // An existing folder is no error here, and trouble is reported through ec instead of an
  // exception.
  std::filesystem::create_directories(_folder, ec);
  if (ec) {
    result.reason = "cannot create folder '" + _folder.string() + "': " + ec.message();
    return result;
  }
  WriteResult written = AtomicFile::writeUnique(_folder, name.stem, name.extension, bytes);
  if (!written) {
    result.reason = written.reason;
    return result;
  }
  result.status = SaveResult::Status::Saved;
  result.path = written.path;
  return result;
}

ZenitySaveDialog::ZenitySaveDialog(std::string zenityPath, std::filesystem::path startFolder,
                                   std::unique_ptr<SaveDialog> fallback)
    : _zenity(std::move(zenityPath)), _startFolder(std::move(startFolder)), _fallback(std::move(fallback)) {}

SaveResult ZenitySaveDialog::offer(std::span<const uint8_t> bytes, const SafeFileName& name) {
  std::filesystem::path proposed =
      _startFolder.empty() ? std::filesystem::path(name.full()) : _startFolder / name.full();
  std::string filter = "JPEG pictures | *.jpg *.jpeg *.JPG *.JPEG";
  if (lower(name.extension) != ".jpg" && lower(name.extension) != ".jpeg") filter = "Files | *" + name.extension;
  // Options carry their values after '=' so nothing in a name can pass for another option.
  std::vector<std::string> argv = {_zenity,
                                   "--file-selection",
                                   "--save",
                                   "--confirm-overwrite",
                                   "--title=Save picture",
                                   "--filename=" + proposed.string(),
                                   "--file-filter=" + filter};
  if (!_startFolder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(_startFolder, ec);  // so the chooser opens there
  }
  ProcessResult run = Subprocess::run(argv, true);
  SaveResult result;
  // zenity exits with 1 when the player cancels; the code counts only for a process that ran and
  // was not ended by a signal. This comes before the failure branch, or the fallback would save a
  // picture the player had declined.
  if (run.started && run.signal == 0 && run.exitCode == 1) {
    result.status = SaveResult::Status::Cancelled;
    return result;
  }
  // zenity ends the path with a line break. Only line-end characters are removed, as a trailing
  // space may belong to the name.
  std::string chosen = run.output;
  while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
  if (!run.succeeded() || chosen.empty()) {
    std::string why = !run.started        ? run.error
                      : run.signal        ? run.error
                      : run.exitCode != 0 ? "file chooser ended with status " + std::to_string(run.exitCode)
                                          : "file chooser gave no file name";
    if (_fallback) {
      debugLog().write("file chooser unavailable (" + why + "); saving without asking");
      return _fallback->offer(bytes, name);
    }
    result.reason = why;
    return result;
  }
  std::filesystem::path target(chosen);
  if (target.is_relative()) target = std::filesystem::absolute(target);
  std::error_code ec;
  // A target that does not exist yet gives false, and the ec argument keeps errors from throwing.
  if (std::filesystem::is_directory(target, ec)) {
    result.reason = "'" + target.string() + "' is a folder";
    return result;
  }
  // Replacing fits here, unlike in the folder dialog, because the chooser was told to confirm an
  // overwrite.
  WriteResult written = AtomicFile::writeReplacing(target, bytes);
  if (!written) {
    result.reason = written.reason;
    return result;
  }
  result.status = SaveResult::Status::Saved;
  result.path = written.path;
  return result;
}

std::unique_ptr<SaveDialog> makeSaveDialog(const std::optional<std::filesystem::path>& saveDir,
                                           const std::optional<std::string>& searchPath) {
  // A given folder means saving without a chooser, whatever the display.
  if (saveDir) return std::make_unique<FolderSaveDialog>(*saveDir);
  std::filesystem::path pictures = FolderSaveDialog::picturesFolder();
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  bool hasDisplay = (display && *display) || (wayland && *wayland);
  if (hasDisplay) {
    if (auto zenity = Subprocess::findExecutable("zenity", searchPath))
      return std::make_unique<ZenitySaveDialog>(*zenity, pictures, std::make_unique<FolderSaveDialog>(pictures));
  }
  return std::make_unique<FolderSaveDialog>(pictures);
}

}  // namespace platform
