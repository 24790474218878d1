/*
 * Paces the mixer's sound by frame ticks and picks the output that plays it. A real device is
 * tried first unless the run is headless; the null output takes over otherwise, so the caller
 * always gets an output.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/NullAudioOutput.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebAudioOutput.h"
#else
#include "platform/audio/SdlAudioOutput.h"
#endif

#include <cmath>

namespace platform {

AudioOutput::AudioOutput(Mixer& mixer, double frameRate) : _mixer(mixer) { setFrameRate(frameRate); }

AudioOutput::~AudioOutput() = default;

void AudioOutput::setFrameRate(double fps) {
  // The lower bound also keeps the divisions by `_frameRate` away from zero.
  _frameRate = std::isfinite(fps) && fps >= 1.0 ? fps : 1.0;
  _ticks = 0;
  _framesDue = 0;
}

double AudioOutput::framesPerTick() const { return MIXER_RATE / _frameRate; }

// At 48 ticks a second a tick lasts 918.75 frames, so the calls give 918, 919, 919, 919, together
// 3675. The small term added before floor() keeps a quotient just under a whole number from losing
// a frame.
std::size_t AudioOutput::takeTickFrames() {
  ++_ticks;
  // Computed from the tick count, not summed, so no rounding error builds up.
  const auto due = static_cast<std::uint64_t>(std::floor(double(_ticks) * MIXER_RATE / _frameRate + 1e-7));
  const std::uint64_t frames = due - _framesDue;
  _framesDue = due;
  return static_cast<std::size_t>(frames);
}

std::unique_ptr<AudioOutput> openAudioOutput(Mixer& mixer, bool headless, const DebugLine& debug, double frameRate) {
  if (!headless) {
    std::string error;
#ifdef __EMSCRIPTEN__
    if (auto web = WebAudioOutput::open(mixer, frameRate)) return web;
    error = "the browser has no Web Audio";
#else
    if (auto sdl = SdlAudioOutput::open(mixer, frameRate, &error)) {
      return sdl;
    }
#endif
    if (debug) {
      debug("no sound device (" + error + "); sound is mixed silently");
    }
  }
  return std::make_unique<NullAudioOutput>(mixer, frameRate);
}

}  // namespace platform
