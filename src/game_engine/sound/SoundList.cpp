/*
 * Keeps named tracks in two parallel vectors and switches music and effects for the whole game.
 * Music is halted and looped again track by track, while running effects are only muted through
 * soundVolume. Tracks read the switches and group volumes back from this registry, so the methods
 * that flip a switch set it before they touch a track.
 */
#include "game_engine/sound/SoundList.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Trace.h"

namespace game_engine::sound {

namespace {
rt::MovieClip* targetClip(rt::MouseEvent* event) {
  return event ? dynamic_cast<rt::MovieClip*>(event->currentTarget()) : nullptr;
}
}  // namespace

SoundList& SoundList::singleton() { return instanceOf<SoundList>(); }

void SoundList::reset() {
  // Stop what the old registry still plays, so a fresh run starts silent.
  if (auto* old = existing<SoundList>()) {
    for (auto& t : old->_soundVector) {
      // Without a channel, cleanup() would only write the null-channel trace line.
      if (t->hasChannel()) t->cleanup();
    }
  }
  renew<SoundList>();
}

bool SoundList::has(const std::string& instance) const {
  for (const auto& n : _instanceVector) {
    if (n == instance) return true;
  }
  return false;
}

std::shared_ptr<SoundTrack> SoundList::addSound(std::shared_ptr<const platform::SoundData> newSound,
                                                const std::string& instance, bool type, double vol) {
  std::shared_ptr<SoundTrack> track;
  for (size_t i = 0; i < _instanceVector.size(); ++i) {
    if (_instanceVector[i] == instance) {
      track = _soundVector[i];
      break;
    }
  }
  if (!track) {
    track = std::make_shared<SoundTrack>(std::move(newSound), type);
    _instanceVector.push_back(instance);
    _soundVector.push_back(track);
  }
  track->setVolume(vol);
  return track;
}

std::shared_ptr<SoundTrack> SoundList::getSound(const std::string& instance) {
  for (size_t i = 0; i < _instanceVector.size(); ++i) {
    if (_instanceVector[i] == instance) return _soundVector[i];
  }
  return std::make_shared<SoundTrack>();
}

void SoundList::stopMusic(bool pause) {
  isMusicPlaying = false;
  auto halt = [pause](SoundTrack& t) { pause ? t.pause() : t.stop(); };
  if (_music) {
    halt(*_music);
    return;
  }
  for (auto& t : _soundVector) {
    if (t->type()) halt(*t);
  }
}

void SoundList::playMusic(bool resume) {
  if (isMusicPlaying) return;
  // Must come before loop(), which refuses to start a music track while this switch is off.
  isMusicPlaying = true;
  if (_music) {
    // With resume, a track paused at 4200 ms goes on from there, and its later passes start at 0.
    _music->loop(0, resume);
    return;
  }
  for (auto& t : _soundVector) {
    if (t->type()) t->loop(0, resume);
  }
}

void SoundList::reapplyEffectVolumes() {
  for (auto& t : _soundVector) {
    // Setting the unchanged own volume makes the track multiply in the new soundVolume: an own
    // volume of 0.5 plays at 0 while effects are off and at 0.5 again afterwards.
    if (!t->type()) t->setVolume(t->volume());
  }
}

void SoundList::stopSounds() {
  isSoundPlaying = false;
  soundVolume = 0;
  reapplyEffectVolumes();
}

void SoundList::playSounds() {
  isSoundPlaying = true;
  soundVolume = 1;
  reapplyEffectVolumes();
}

void SoundList::changeMusicStatus(rt::MouseEvent*) {
  if (isMusicPlaying)
    stopMusic(true);
  else
    playMusic(true);
}

void SoundList::changeSoundsStatus(rt::MouseEvent* event) {
  auto* clip = targetClip(event);
  if (isSoundPlaying) {
    if (clip) clip->gotoAndStop(2);
    stopSounds();
  } else {
    if (clip) clip->gotoAndStop(1);
    playSounds();
  }
}

void SoundList::handleGlobalChange(rt::MouseEvent* event) {
  if (!event) {
    changeMusicStatus();
    changeSoundsStatus();
    return;
  }
  auto* clip = targetClip(event);
  // The frame is only read here, and a target that is not a clip switches both on.
  if (clip && clip->currentFrame() == 1) {
    stopMusic();
    stopSounds();
  } else {
    playMusic();
    playSounds();
  }
}

void SoundList::mouseOver(rt::MouseEvent*) {
  auto track = getSound(overSound);
  // For an unregistered name this is a fresh empty track, whose play() returns without starting
  // anything.
  if (!track->isPlaying) track->play();
}

void SoundList::setMusic(std::shared_ptr<SoundTrack> track) {
  if (!track) {
    rt::trace("SoundList: the music track cannot be set to none; the music stays as it is");
    return;
  }
  if (_music && isMusicPlaying) _music->stop();
  _music = std::move(track);
  // The switch is on by default, so the first track designated starts at once; designating the
  // same track again restarts it from 0.
  if (isMusicPlaying) _music->loop();
}

}  // namespace game_engine::sound

RT_DEFINE_CLASS(game_engine::sound::SoundList, "game_engine.sound::SoundList")
