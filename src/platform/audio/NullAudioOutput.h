#pragma once

#include "platform/audio/AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// The output for machines without sound (CI, --headless): each tick mixes exactly the
/// frames of one frame tick and throws them away, or keeps them for tests. Deterministic:
/// the mixer advances by the same frames whatever the real time.
class NullAudioOutput : public AudioOutput {
 public:
  /// Paces `mixer` by `frameRate` ticks per second.
  explicit NullAudioOutput(Mixer& mixer, double frameRate = DEFAULT_FRAME_RATE);

  /// Mixes one tick's frames and delivers end notices.
  void tick() override;

  /// "null audio output".
  std::string name() const override;

  /// Always true.
  bool isNull() const override { return true; }

  /// Frames mixed by the most recent tick.
  std::size_t lastTickFrames() const { return _lastTickFrames; }

  /// Frames mixed by all ticks so far.
  std::uint64_t framesPlayed() const { return _framesPlayed; }

  /// Keeps (true) or stops keeping what later ticks mix.
  void setKeepMixed(bool keep) { _keep = keep; }

  /// True while mixed frames are kept.
  bool keepsMixed() const { return _keep; }

  /// Frames kept so far, interleaved stereo.
  const std::vector<float>& mixed() const { return _mixed; }

  /// Forgets the frames kept so far.
  void clearMixed() { _mixed.clear(); }

 private:
  std::vector<float> _buffer;
  std::vector<float> _mixed;
  std::size_t _lastTickFrames = 0;
  std::uint64_t _framesPlayed = 0;
  bool _keep = false;
};

}  // namespace platform
