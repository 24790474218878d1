#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {

/// Outcome of offering a file to the player.
struct SaveResult {
  /// How the offer ended.
  enum class Status {
    Saved,      ///< the file is on disk at path
    Cancelled,  ///< the player closed the chooser without choosing
    Failed,     ///< nothing was saved; reason says why
  };
  Status status = Status::Failed;  ///< how it ended
  std::string path;                ///< the final path when saved
  std::string reason;              ///< why it failed

  /// True when the file was saved.
  bool saved() const { return status == Status::Saved; }
};

/// A proposed file name made safe to use inside one folder.
struct SafeFileName {
  std::string stem;       ///< the name without its extension, never empty
  std::string extension;  ///< with its dot, e.g. ".jpg"

  /// stem + extension.
  std::string full() const { return stem + extension; }
};

/// Offers bytes to the player under a proposed file name. The name is sanitised first and
/// gets the extension when it lacks it; the outcome (path or reason) goes to the debug output.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;

  /// Offers the bytes as proposedName; ".jpg" (or the given extension) is added when missing.
  SaveResult save(std::span<const uint8_t> bytes, const std::string& proposedName,
                  const std::string& extension = ".jpg");

  /// The proposed name with path separators, control characters, runs of dots and leading
  /// dots or spaces removed, cut to a sane length, and with the extension (compared without
  /// case; ".jpeg" also counts for ".jpg"). An empty result becomes "picture".
  static SafeFileName sanitise(const std::string& proposedName, const std::string& extension = ".jpg");

 protected:
  /// Stores the bytes under the safe name, as this kind of dialog does.
  virtual SaveResult offer(std::span<const uint8_t> bytes, const SafeFileName& name) = 0;

  friend class ZenitySaveDialog;  // hands over to its fallback without a second report
};

/// Saves into one folder without asking: the first free name of "name.jpg", "name (2).jpg", ...
/// The folder is created when missing; an existing file is never replaced. Serves headless
/// runs (a given folder) and desktops without a file chooser (the pictures folder).
class FolderSaveDialog : public SaveDialog {
 public:
  /// Saves into the folder.
  explicit FolderSaveDialog(std::filesystem::path folder);

  /// The folder files go to.
  const std::filesystem::path& folder() const { return _folder; }

  /// The user's pictures folder: XDG_PICTURES_DIR from <configHome>/user-dirs.dirs, else
  /// <home>/Pictures. An empty home gives an empty path.
  static std::filesystem::path picturesFolder(const std::string& home, const std::string& configHome);

  /// The user's pictures folder from HOME and XDG_CONFIG_HOME (or the password database).
  static std::filesystem::path picturesFolder();

 protected:
  SaveResult offer(std::span<const uint8_t> bytes, const SafeFileName& name) override;

 private:
  std::filesystem::path _folder;
};

/// Asks the player with the desktop's file chooser (zenity). The player may pick an existing
/// file after the chooser's own overwrite question; that file is then replaced atomically.
/// When the chooser cannot run (no display, broken install) the fallback dialog saves instead.
class ZenitySaveDialog : public SaveDialog {
 public:
  /// zenityPath: the program; startFolder: where the chooser opens; fallback: may be null.
  ZenitySaveDialog(std::string zenityPath, std::filesystem::path startFolder, std::unique_ptr<SaveDialog> fallback);

 protected:
  SaveResult offer(std::span<const uint8_t> bytes, const SafeFileName& name) override;

 private:
  std::string _zenity;
  std::filesystem::path _startFolder;
  std::unique_ptr<SaveDialog> _fallback;
};

/// The dialog for this run: a folder dialog on saveDir when given (headless runs); else the
/// file chooser when zenity is on the search path and a display is set, falling back to the
/// pictures folder; else the pictures folder.
std::unique_ptr<SaveDialog> makeSaveDialog(const std::optional<std::filesystem::path>& saveDir,
                                           const std::optional<std::string>& searchPath = std::nullopt);

}  // namespace platform
