#pragma once

#include "platform/audio/SoundData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Mixer;

/// Where the mixer's sound goes. The game calls tick() once per frame tick, on the main
/// thread; the output mixes what that tick needs and then delivers the mixer's end
/// notices, so notices arrive on the main thread between frame ticks.
/// The mixer must outlive the output.
class AudioOutput {
 public:
  /// The frame rate used until setFrameRate() is called.
  static constexpr double DEFAULT_FRAME_RATE = 60.0;

  virtual ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// Mixes the sound of one frame tick, sends it on, and delivers end notices.
  virtual void tick() = 0;

  /// A short description for the debug line, e.g. "null audio output".
  virtual std::string name() const = 0;

  /// True for the output that plays to no device.
  virtual bool isNull() const = 0;

  /// The mixer this output plays.
  Mixer& mixer() const { return _mixer; }

  /// Frame ticks per second the output is paced by.
  double frameRate() const { return _frameRate; }

  /// Changes the pace; values below 1 (or not finite) count as 1. The fraction carried
  /// between ticks starts afresh.
  void setFrameRate(double fps);

  /// Frames one tick lasts at the present frame rate (44100 / frame rate, not rounded).
  double framesPerTick() const;

 protected:
  AudioOutput(Mixer& mixer, double frameRate);

  /// Frames due for the next tick: 44100 / frame rate, with the fraction carried from
  /// tick to tick so that a second of ticks comes to exactly 44100 frames.
  std::size_t takeTickFrames();

 private:
  Mixer& _mixer;
  double _frameRate = DEFAULT_FRAME_RATE;
  std::uint64_t _ticks = 0;
  std::uint64_t _framesDue = 0;
};

/// Opens the sound device through SDL, or the null output when `headless` is set or no
/// device opens; the fall-back is reported with one line on `debug` (may be empty).
std::unique_ptr<AudioOutput> openAudioOutput(Mixer& mixer, bool headless, const DebugLine& debug,
                                             double frameRate = AudioOutput::DEFAULT_FRAME_RATE);

}  // namespace platform
