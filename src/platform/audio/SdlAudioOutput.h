#pragma once

#include "platform/audio/AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// Plays the mixer on the sound device through SDL2's audio queue. The main thread mixes
/// in tick() and queues the frames with SDL_QueueAudio, keeping about QUEUE_TICKS ticks
/// of sound queued ahead of the device; SDL's audio thread only drains that queue and
/// never touches the mixer. If the device goes away, ticks keep the mixer moving at the
/// frame rate and drop the frames.
class SdlAudioOutput : public AudioOutput {
 public:
  /// How many ticks of sound are kept queued ahead of the device.
  static constexpr double QUEUE_TICKS = 3.0;

  /// Opens the default device for 44100 Hz stereo float (SDL converts if the device
  /// wants another format). Gives empty and sets `error` (when given) on failure.
  static std::unique_ptr<SdlAudioOutput> open(Mixer& mixer, double frameRate, std::string* error = nullptr);

  /// Closes the device.
  ~SdlAudioOutput() override;

  /// Tops the queue up to QUEUE_TICKS ticks of sound and delivers end notices.
  void tick() override;

  /// "SDL audio output (driver ...)".
  std::string name() const override;

  /// Always false.
  bool isNull() const override { return false; }

  /// Name of the SDL audio driver in use.
  const std::string& driver() const { return _driver; }

  /// Frames queued and not yet taken by the device.
  std::size_t queuedFrames() const;

  /// Frames the queue is topped up to.
  std::size_t targetQueuedFrames() const;

 private:
  SdlAudioOutput(Mixer& mixer, double frameRate, std::uint32_t device, std::string driver);

  std::uint32_t _device = 0;
  std::string _driver;
  std::vector<float> _buffer;
};

}  // namespace platform
