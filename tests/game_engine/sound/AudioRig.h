#pragma once
// A headless sound setup for engine tests: a mixer paced by the null output at 30 ticks per
// second, a sound library of tones made in code, and a fresh sound list.
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "game_engine/sound/SoundList.h"
#include "platform/Services.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/SoundLibrary.h"
#include "runtime/display/Trace.h"

namespace enginetest {

class AudioRig {
 public:
  AudioRig() : _saved(platform::services()) {
    platform::services().mixer = &mixer;
    platform::services().sounds = &library;
    game_engine::sound::SoundList::reset();
  }
  ~AudioRig() {
    game_engine::sound::SoundList::reset();
    platform::services() = _saved;
  }
  AudioRig(const AudioRig&) = delete;
  AudioRig& operator=(const AudioRig&) = delete;

  /// A constant tone of `ms` milliseconds at `level` on both sides.
  static std::shared_ptr<const platform::SoundData> tone(double ms, float level = 0.5f,
                                                         const std::string& name = "tone") {
    auto frames = static_cast<size_t>(std::lround(ms * platform::MIXER_RATE / 1000.0));
    return platform::SoundData::fromFrames(std::vector<float>(frames * 2, level), name);
  }
  /// A sound whose frame i holds (i, -i) / scale, so frames can be told apart.
  static std::shared_ptr<const platform::SoundData> ramp(size_t frames, float scale = 100000.0f) {
    std::vector<float> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
      s[i * 2] = static_cast<float>(i) / scale;
      s[i * 2 + 1] = -static_cast<float>(i) / scale;
    }
    return platform::SoundData::fromFrames(std::move(s), "ramp");
  }
  /// Mixes n frame ticks and delivers the end notices.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) out.tick();
  }
  /// Milliseconds of one tick.
  static constexpr double TICK_MS = 1000.0 / 30.0;

  platform::Mixer mixer;
  platform::NullAudioOutput out{mixer, 30};
  /// Fault lines go to the debug output, as in the program.
  platform::SoundLibrary library{{}, [](const std::string& l) { rt::trace(l); }};

 private:
  platform::Services _saved;
};

}  // namespace enginetest
