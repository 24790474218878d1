#pragma once
#include <string>
#include <utility>
#include <vector>
#include "game_engine/entity/Entity.h"

namespace game_engine::sound {

/// Fills the sound list when it is created (and again each time it is created anew). Abstract:
/// content subclasses fill `list` in their constructor. Each entry names a library sound by its
/// class name (the platform's SoundLibrary); a name containing "Music" is a music track, and the
/// name "Music" itself becomes the designated background music.
class SoundLoader : public entity::Entity {
  RT_CLASS(SoundLoader, entity::Entity)

  /// The library name of the background music.
  static constexpr const char* MUSIC = "Music";

  /// Subclasses pass their own staticClass(); a plain SoundLoader is an abstract-class fault.
  explicit SoundLoader(const rt::ClassInfo& exactClass = staticClass());
  ~SoundLoader() override;

  /// The sounds to register, in order: library class name and volume.
  std::vector<std::pair<std::string, double>> list;

 protected:
  /// Registers every entry of `list` with the sound list.
  void create() override;
};

}  // namespace game_engine::sound
