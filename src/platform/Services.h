#pragma once
#include <filesystem>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Mixer;
class SoundLibrary;
class LinkOpener;
class SaveDialog;
class AdExtension;

/// The platform services of the running program, set up once at start-up by the program (or
/// by a test). Engine code reaches sound, links, saving and printing through here.
struct Services {
  Mixer* mixer = nullptr;
  SoundLibrary* sounds = nullptr;
  LinkOpener* links = nullptr;
  SaveDialog* saveDialog = nullptr;
  AdExtension* ads = nullptr;
  std::filesystem::path appFolder;    ///< where the movie and the shell's art live
  std::filesystem::path printFolder;  ///< where print jobs are kept when no printer takes them
  bool headless = false;
  bool scripted = false;  ///< an automation script drives the run
  /// The navigator frame that the game starts on after the preloader (--unit); 0: the title.
  /// The first navigator made takes it and sets it back to 0.
  unsigned startUnit = 0;
  /// Where the game's random sources start (--seed); unset: from the machine. Scripted runs take
  /// a fixed seed unless one is given, so that their pictures come out the same every time.
  std::optional<std::uint64_t> randomSeed;
};

/// The services of this run (all null until the program sets them).
Services& services();

}  // namespace platform
