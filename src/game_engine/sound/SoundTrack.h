#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "platform/audio/SoundTransform.h"
#include "runtime/display/Object.h"

namespace platform {
class Channel;
class SoundData;
}  // namespace platform

namespace game_engine::sound {

/// Left and right peak levels of a playing track, 0..1.
struct SoundLevels {
  double left = 0;   ///< peak of the left side
  double right = 0;  ///< peak of the right side
};

/// One library sound with what bare playback lacks: pause and resume at a remembered position,
/// looping with a restart point, an own volume scaled by the group volume of its kind (music or
/// effect), pan, a completion handler after every pass, and pitch playback. Starts are allowed
/// only while the sound list's switch for the track's kind is on. Every start takes a new
/// platform channel; the track controls only the newest one. A track without sound is empty:
/// it never plays.
class SoundTrack : public rt::Object {
  RT_CLASS(SoundTrack, rt::Object)

  /// Called with the track after each pass ends.
  using CompleteHandler = std::function<void(SoundTrack&)>;

  /// Stereo frames per block of pitch playback.
  static constexpr std::size_t BLOCK_SIZE = 3072;
  /// The debug line of every operation that has no channel to work on.
  static constexpr const char* NULL_CHANNEL_LINE = "We have a null sound channel!";

  /// A track of the sound (none: an empty track), of the kind (true: music, false: effect).
  explicit SoundTrack(std::shared_ptr<const platform::SoundData> sound = nullptr, bool type = true,
                      CompleteHandler complete = nullptr);
  ~SoundTrack() override;
  SoundTrack(const SoundTrack&) = delete;
  SoundTrack& operator=(const SoundTrack&) = delete;

  /// One pass from the start, or from the remembered position when `resume`.
  void play(bool resume = false);
  /// One pass from `mPos` milliseconds (remembered as the resume position).
  void playFrom(std::int32_t mPos);
  /// Plays and restarts at `loopPosition` ms after each pass; the first pass starts at the
  /// remembered position when `resume`, else at `loopPosition`. A music track without
  /// completion handler repeats its passes from the restart point inside one channel, so
  /// no gap falls between them; other tracks start a new channel at each pass's end.
  void loop(std::int32_t loopPosition = 0, bool resume = false);
  /// Stops and remembers the position; a paused loop resumes as a loop.
  void pause();
  /// Stops and forgets positions and looping.
  void stop();
  /// stop(), and detaches the end notice from the channel.
  void cleanup();

  /// The own volume factor.
  double volume() const { return _volume; }
  /// Sets the own volume; the channel plays at own volume x the kind's group volume.
  void setVolume(double value);
  /// Stereo pan, -1..1.
  double pan() const { return _pan; }
  /// Sets and applies the pan.
  void setPan(double value);
  /// True for a music track, false for an effect.
  bool type() const { return _type; }
  /// Changes the kind.
  void setType(bool value) { _type = value; }
  /// The sound played; null for an empty track.
  const std::shared_ptr<const platform::SoundData>& sound() const { return _soundObj; }
  /// Sets the completion handler (empty: none). A music loop already repeating inside one
  /// channel goes on from where it is in a channel of one pass, so the handler hears the end of
  /// this pass and of every later one.
  void setOnComplete(CompleteHandler handler);
  /// Milliseconds into the current channel's pass; 0 without channel.
  double position() const;
  /// True when the track has a channel (an idle one counts).
  bool hasChannel() const { return _channel != nullptr; }
  /// The newest channel; null for an empty track.
  const std::shared_ptr<platform::Channel>& channel() const { return _channel; }

  /// Peak levels of the channel; none without channel.
  std::optional<SoundLevels> levels() const;
  /// Right peak, 0 without channel.
  double rightLevel() const;
  /// Left peak, 0 without channel.
  double leftLevel() const;
  /// Mean of left and right peaks, 0 without channel.
  double peak() const;

  /// Starts pitch playback; it advances once pitchRate is set above 0. The skip bounds set where
  /// the read position wraps back.
  void pitchPlay(std::uint32_t skip_bytes_at_start = 0, std::uint32_t skip_bytes_at_end = 0);
  /// Playback speed factor of pitch playback.
  double pitchRate() const { return _pitchRate; }
  /// Sets the speed factor (negative values count as 0).
  void setPitchRate(double rate) { _pitchRate = rate < 0 ? 0 : rate; }

  /// True while the track counts as playing.
  bool isPlaying = false;
  /// True while the track restarts itself after each pass.
  bool isLoop = false;
  /// A free slot for callers; the track never reads it.
  std::any UserData;

  /// Position in whole milliseconds at which a resumed start begins.
  std::int32_t resumePosition() const { return _pos; }
  /// Position in milliseconds from which a loop restarts.
  std::int32_t loopPosition() const { return _loopPos; }

 private:
  bool mayStart();
  void start(double ms, int passes);
  int loopPasses() const;
  void setupChannel();
  void onChannelEnd(platform::Channel& channel);
  void applyVolume();
  std::size_t pitchBlock(float* out, std::size_t maxFrames);

  std::shared_ptr<const platform::SoundData> _soundObj;
  std::shared_ptr<platform::Channel> _channel;
  std::optional<platform::SoundTransform> _transform;
  std::int32_t _pos = 0;
  double _volume = 1;
  double _pan = 0;
  CompleteHandler _complete;
  bool _type = true;
  std::int32_t _loopPos = 0;
  bool _multiPass = false;  ///< the newest channel repeats a music loop by itself

  bool _pitchBuilt = false;
  bool _pitchActive = false;
  std::vector<float> _target;
  double _position = 0;
  double _pitchRate = 0;
  std::uint32_t _skip_bytes_at_start = 0, _skip_bytes_at_end = 0;
};

}  // namespace game_engine::sound
