#pragma once

#include "platform/audio/Channel.h"
#include "platform/audio/GeneratedSound.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/SoundTransform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

/// The app's software mixer: every sound plays on a channel of it, and one global
/// transform (the whole app's volume and pan, e.g. the mute button) applies to the sum.
/// Output is interleaved stereo float at MIXER_RATE, clipped to -1..1.
///
/// Single-threaded by design: play, mix and deliverNotices all run on the main thread
/// (the outputs mix on the main thread too). End notices are never called from mix():
/// they are collected and called by deliverNotices().
class Mixer {
 public:
  /// Channels that may play at once unless changed with setMaxChannels().
  static constexpr std::size_t DEFAULT_MAX_CHANNELS = 32;

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  /// Starts a sound at `startMs` into it. `loops` is the number of passes in total,
  /// each from `startMs`; 0 and 1 both mean a single pass (negative counts as 0).
  /// A start at or past the end plays nothing and ends at the next mix.
  /// Returns no channel (empty) when the sound is empty or all channels are busy.
  std::shared_ptr<Channel> play(std::shared_ptr<const SoundData> sound, double startMs = 0, int loops = 0,
                                const SoundTransform& transform = {});

  /// Starts a generated sound; its source is first asked for a block at the next mix.
  /// Returns no channel when the source is empty or all channels are busy.
  std::shared_ptr<Channel> play(GeneratedSound sound, const SoundTransform& transform = {});

  /// Mixes the next `frames` frames of all channels into `out` (2 * frames floats),
  /// advancing every channel. Channels that end here get their end notice queued.
  /// Calls from inside a generated sound's source leave `out` silent and change nothing.
  void mix(float* out, std::size_t frames);

  /// Calls the end notices collected by mix(), in the order the channels ended.
  /// Notices raised meanwhile wait for the next call. Returns how many were called.
  std::size_t deliverNotices();

  /// End notices waiting for deliverNotices().
  std::size_t pendingNotices() const { return _notices.size(); }

  /// Volume and pan of the whole app's output.
  const SoundTransform& globalTransform() const { return _global; }

  /// Sets the whole app's volume and pan (clamped); applies from the next mix.
  void setGlobalTransform(const SoundTransform& transform);

  /// The whole app's volume, 0..1.
  double globalVolume() const { return _global.volume; }

  /// Sets only the whole app's volume (0 mutes everything, channels keep running).
  void setGlobalVolume(double volume);

  /// Stops every channel; no end notices follow.
  void stopAll();

  /// Channels that are playing now.
  std::size_t activeChannels() const;

  /// How many channels may play at once.
  std::size_t maxChannels() const { return _maxChannels; }

  /// Sets how many channels may play at once (at least 1). Running channels are kept.
  void setMaxChannels(std::size_t count);

  /// Frames mixed since the mixer was made.
  std::uint64_t framesMixed() const { return _framesMixed; }

  /// Peak of the left side of the last mixed block, after the global transform, 0..1.
  float leftPeak() const { return _leftPeak; }

  /// Peak of the right side of the last mixed block, after the global transform, 0..1.
  float rightPeak() const { return _rightPeak; }

 private:
  std::vector<std::shared_ptr<Channel>> _channels;
  std::vector<std::shared_ptr<Channel>> _notices;
  std::vector<std::shared_ptr<Channel>> _retired;
  std::vector<float> _scratch;
  SoundTransform _global;
  std::size_t _maxChannels = DEFAULT_MAX_CHANNELS;
  std::uint64_t _framesMixed = 0;
  float _leftPeak = 0.0f;
  float _rightPeak = 0.0f;
  bool _mixing = false;
};

}  // namespace platform
