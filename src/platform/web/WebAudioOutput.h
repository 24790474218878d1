#pragma once
#include <memory>
#include <vector>
#include "platform/audio/AudioOutput.h"

namespace platform {

/// Plays the mixer through the page's Web Audio context. Each frame tick mixes what keeps
/// about QUEUE_TICKS ticks of sound scheduled ahead of the context's clock and schedules it as
/// one buffer right after the last. While the browser holds the context back (it waits for a
/// tap before sound) the mixer keeps its pace and the sound goes nowhere.
class WebAudioOutput : public AudioOutput {
 public:
  /// Ticks of sound kept scheduled: the page's frames come less evenly than a desktop's.
  static constexpr double QUEUE_TICKS = 4.0;

  /// Null when the browser has no Web Audio.
  static std::unique_ptr<WebAudioOutput> open(Mixer& mixer, double frameRate);

  void tick() override;
  std::string name() const override { return "Web Audio output"; }
  bool isNull() const override { return false; }

 private:
  WebAudioOutput(Mixer& mixer, double frameRate) : AudioOutput(mixer, frameRate) {}
  std::vector<float> _buffer;
};

}  // namespace platform
