#pragma once

#include "platform/audio/GeneratedSound.h"
#include "platform/audio/SoundTransform.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class SoundData;

/// One playing sound in the mixer. Handles are shared: the mixer keeps a channel alive
/// until it ends or is stopped, whether or not the caller still holds it.
///
/// A default-made channel is idle: it is not in any mixer and plays nothing, but it has a
/// transform that can be set, position 0 and peaks 0. All members are for the main thread.
class Channel {
 public:
  /// Called once, by Mixer::deliverNotices(), after the channel played out all its passes.
  using EndNotice = std::function<void(Channel&)>;

  /// An idle channel (see above).
  Channel();
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  /// Where the channel is in its sound, in milliseconds. It starts at the start position,
  /// advances as frames are mixed, goes back to the start position at each new pass
  /// (so it is the position inside the current pass) and stays where it was after stop
  /// or end. For a generated sound: the time of the frames played so far.
  double position() const;

  /// The same, in frames.
  std::uint64_t positionFrames() const;

  /// Stops at once, for good. No end notice follows. The peaks drop to 0.
  void stop();

  /// Volume and pan of this channel (clamped values).
  const SoundTransform& transform() const { return _transform; }

  /// Sets volume and pan; they apply from the next mixed block.
  void setTransform(const SoundTransform& transform);

  /// Peak of the left side in the most recently mixed block, after volume and pan, 0..1.
  float leftPeak() const { return _leftPeak; }

  /// Peak of the right side in the most recently mixed block, after volume and pan, 0..1.
  float rightPeak() const { return _rightPeak; }

  /// Sets the end notice (an empty function removes it).
  void setOnEnd(EndNotice notice);

  /// True when an end notice is set.
  bool hasOnEnd() const { return static_cast<bool>(_onEnd); }

  /// True while the channel is in a mixer and has neither ended nor been stopped.
  bool isPlaying() const { return _state == State::Playing; }

  /// True once it played out all its passes (or its generated sound ran out).
  bool hasEnded() const { return _state == State::Ended; }

  /// True once stop() was called while it was playing.
  bool isStopped() const { return _state == State::Stopped; }

  /// True for a channel that plays a generated sound.
  bool isGenerated() const { return static_cast<bool>(_generator.source); }

  /// The sound played, empty for idle and generated channels.
  const std::shared_ptr<const SoundData>& sound() const { return _sound; }

  /// Which pass is playing, from 1; the total is passes().
  int pass() const { return _pass; }

  /// How many passes the channel plays in total (1 for generated and idle channels).
  int passes() const { return _passes; }

 private:
  friend class Mixer;
  enum class State { Idle, Playing, Ended, Stopped };

  Channel(std::shared_ptr<const SoundData> sound, std::size_t startFrame, int passes, const SoundTransform& t);
  Channel(GeneratedSound generator, const SoundTransform& t);

  // Writes up to `frames` raw stereo frames; returns how many. Sets the end state.
  std::size_t render(float* out, std::size_t frames);
  std::size_t renderSound(float* out, std::size_t frames);
  std::size_t renderGenerated(float* out, std::size_t frames);
  // Renders into scratch, applies volume and pan, adds to out and records the peaks.
  void mixInto(float* out, float* scratch, std::size_t frames);

  State _state = State::Idle;
  SoundTransform _transform;
  float _leftPeak = 0.0f;
  float _rightPeak = 0.0f;
  EndNotice _onEnd;

  std::shared_ptr<const SoundData> _sound;
  std::size_t _startFrame = 0;
  std::size_t _cursor = 0;
  int _passes = 1;
  int _pass = 1;

  GeneratedSound _generator;
  std::vector<float> _block;
  std::size_t _blockLength = 0;
  std::size_t _blockPos = 0;
  std::uint64_t _requested = 0;
  std::uint64_t _played = 0;
  bool _sourceDone = false;
};

}  // namespace platform
