/*
 * Turns the name and volume pairs in list into registered tracks and hands the one named "Music"
 * to setMusic, which loops it at once if music is on.
 */
#include "game_engine/sound/SoundLoader.h"
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/sound/SoundList.h"
#include "platform/Services.h"
#include "platform/audio/SoundLibrary.h"
#include "runtime/display/Trace.h"

namespace game_engine::sound {

SoundLoader::SoundLoader(const rt::ClassInfo& exactClass) {
  error::ErrorHandler::checkAbstract(this, exactClass, staticClass());
}

SoundLoader::~SoundLoader() = default;

void SoundLoader::create() {
  auto& sounds = SoundList::singleton();
  auto* library = platform::services().sounds;
  for (const auto& [name, volume] : list) {
    std::shared_ptr<const platform::SoundData> data;
    if (library) {
      // The library reports a missing or undecodable sound itself (once per name).
      data = library->get(name);
    } else {
      rt::trace("SoundLoader: no sound library is set up; the sound \"" + name + "\" stays silent");
    }
    // The match is case-sensitive and may fall anywhere in the name: "MenuMusic" is music, "Click"
    // an effect.
    bool isMusic = name.find(MUSIC) != std::string::npos;
    // Null data still takes the name, with an empty track that a later addSound does not fill.
    auto track = sounds.addSound(data, name, isMusic, volume);
    if (name == MUSIC) sounds.setMusic(track);
  }
}

}  // namespace game_engine::sound

RT_DEFINE_CLASS(game_engine::sound::SoundLoader, "game_engine.sound::SoundLoader")
