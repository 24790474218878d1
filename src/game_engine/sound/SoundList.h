#pragma once
#include <memory>
#include <string>
#include <vector>
#include "game_engine/sound/SoundTrack.h"
#include "game_engine/util/BaseSingleton.h"

namespace rt {
class MouseEvent;
}

namespace game_engine::sound {

/// The one registry of the game's sounds by name, with the music and sound-effect switches and
/// their group volumes. Nothing is kept between runs. An unknown name gives a silent track.
class SoundList : public util::BaseSingleton {
  RT_CLASS(SoundList, util::BaseSingleton)

  /// The registry, made on first use.
  static SoundList& singleton();
  /// Replaces the registry by a fresh one (a new run; tests). Tracks handed out keep working.
  static void reset();

  /// Registers the sound under the exact name `instance` (kind `type`: true music) unless the
  /// name is taken, in which case the registered track keeps its sound and kind. Either way the
  /// track's volume becomes `vol`. Returns the track.
  std::shared_ptr<SoundTrack> addSound(std::shared_ptr<const platform::SoundData> newSound, const std::string& instance,
                                       bool type = true, double vol = 1);
  /// The track registered under exactly that name, or a new, unregistered, empty track.
  std::shared_ptr<SoundTrack> getSound(const std::string& instance);
  /// True when the name is registered.
  bool has(const std::string& instance) const;

  /// Music off: pauses (or stops) the designated music, or every music track when none is.
  void stopMusic(bool pause = true);
  /// Music on, only when it is off: loops the designated music (or every music track) from
  /// where it paused when `resume`.
  void playMusic(bool resume = true);
  /// Effects off: their group volume becomes 0; running effects go on silently.
  void stopSounds();
  /// Effects on: their group volume becomes 1 again.
  void playSounds();

  /// Toggles music; usable as a click handler (the event may be null).
  void changeMusicStatus(rt::MouseEvent* event = nullptr);
  /// Toggles effects and shows frame 2 (off) or 1 (on) on the event's current target.
  void changeSoundsStatus(rt::MouseEvent* event = nullptr);
  /// Both switches: a current target on frame 1 switches both off, any other frame both on;
  /// without event, toggles music then effects.
  void handleGlobalChange(rt::MouseEvent* event = nullptr);
  /// Plays the track named by overSound unless it is playing.
  void mouseOver(rt::MouseEvent* event = nullptr);

  /// The designated music track; null when none.
  const std::shared_ptr<SoundTrack>& music() const { return _music; }
  /// Designates the music track (must not be null): stops the old one when music is on, and
  /// loops the new one from 0 when music is on.
  void setMusic(std::shared_ptr<SoundTrack> track);

  /// The group volume that applies to a track of the kind.
  double groupVolume(bool musicTrack) const { return musicTrack ? musicVolume : soundVolume; }

  /// Music switch.
  bool isMusicPlaying = true;
  /// Sound-effect switch.
  bool isSoundPlaying = true;
  /// Group volume of music tracks.
  double musicVolume = 1;
  /// Group volume of effect tracks; 0 while effects are off.
  double soundVolume = 1;
  /// Name of the track that mouseOver plays.
  std::string overSound = "Over";

  /// Registered names, in registration order.
  const std::vector<std::string>& instanceVector() const { return _instanceVector; }
  /// Registered tracks, parallel to instanceVector().
  const std::vector<std::shared_ptr<SoundTrack>>& soundVector() const { return _soundVector; }

 private:
  friend class util::BaseSingleton;
  SoundList() = default;
  void reapplyEffectVolumes();

  std::shared_ptr<SoundTrack> _music;
  std::vector<std::string> _instanceVector;
  std::vector<std::shared_ptr<SoundTrack>> _soundVector;
};

}  // namespace game_engine::sound
