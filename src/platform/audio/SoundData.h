#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// Receives developer lines (fault notes, fall-backs) for the project's debug channel.
using DebugLine = std::function<void(const std::string&)>;

/// Sample rate of every decoded sound and of the mixer, in frames per second.
inline constexpr int MIXER_RATE = 44100;

class SoundData;

/// Outcome of loading a sound.
struct SoundLoadResult {
  std::shared_ptr<const SoundData> sound;  ///< the decoded sound; empty on failure
  std::string error;                       ///< on failure: names the file and the reason
  std::string warning;                     ///< set when the sound loaded but not completely
  bool tooLarge = false;                   ///< failed because it decodes to more than it may take

  /// True when a sound was decoded.
  explicit operator bool() const { return sound != nullptr; }
};

/// A sound decoded once, at load, into frames at MIXER_RATE that play as interleaved stereo
/// floats. Mono is played on both sides (and held once), other rates are resampled with linear interpolation,
/// and more than two channels are folded down to stereo (the first two are left and
/// right, each further one joins both sides at -3 dB, and the result is scaled so no
/// side can exceed full scale). The file is read completely and closed while loading,
/// so a sound holds no open stream. 16-bit files at MIXER_RATE keep their samples as they are;
/// others are held as floats. Immutable after loading; share it freely.
class SoundData {
 public:
  /// Longest sound accepted, in frames after resampling (5 minutes), so a wrong or hostile
  /// file cannot eat the memory: a tiny file at 1 Hz would otherwise resample to gigabytes.
  static constexpr std::uint64_t MAX_FRAMES = std::uint64_t(MIXER_RATE) * 60 * 5;
  /// The same bound in bytes of decoded samples.
  static constexpr std::uint64_t MAX_BYTES = MAX_FRAMES * 2 * sizeof(float);

  /// Decodes a WAV, OGG/Vorbis or FLAC file (whatever libsndfile reads). The decoded
  /// samples may take at most `maxBytes` (never more than MAX_BYTES); a sound that would
  /// take more fails with `tooLarge` set, before or while decoding, whatever its header says.
  static SoundLoadResult load(const std::filesystem::path& file, std::uint64_t maxBytes = MAX_BYTES);

  /// Decodes sound file bytes held in memory; `name` stands for the file in messages.
  static SoundLoadResult fromMemory(std::span<const std::uint8_t> bytes, const std::string& name,
                                    std::uint64_t maxBytes = MAX_BYTES);

  /// Wraps frames made in code (interleaved stereo at MIXER_RATE). An odd sample count
  /// drops the last sample. Returns empty when no whole frame is given.
  static std::shared_ptr<const SoundData> fromFrames(std::vector<float> stereo, const std::string& name);

  /// Bytes of the sound as it plays (stereo float frames): what the limits and the sound
  /// budget count, whatever it is held in.
  std::uint64_t decodedBytes() const { return std::uint64_t(frames()) * 2 * sizeof(float); }

  /// Bytes the sound's samples are held in.
  std::uint64_t heldBytes() const;

  /// Number of stereo frames.
  std::size_t frames() const { return (_pcm16.empty() ? _samples.size() : _pcm16.size()) / _channels; }

  /// Length in milliseconds (frames / 44.1).
  double lengthMs() const;

  /// Copies up to `count` stereo frames starting at frame `startFrame` into `target`
  /// (room for 2 * count floats, left then right). Returns the frames copied: fewer
  /// near the end, 0 from the end on.
  std::size_t extract(float* target, std::size_t count, std::size_t startFrame) const;

  /// A copy of all frames, interleaved left/right.
  std::vector<float> samples() const;

  /// The file name (or memory name) the sound came from.
  const std::string& name() const { return _name; }

  /// Size of the encoded source in bytes (decoded frames x 8 for sounds made in code).
  std::uint64_t bytesTotal() const { return _bytesTotal; }

  /// Sample rate of the source before resampling.
  int sourceRate() const { return _sourceRate; }

  /// Channel count of the source before folding to stereo.
  int sourceChannels() const { return _sourceChannels; }

 private:
  SoundData() = default;
  static SoundLoadResult decode(std::span<const std::uint8_t> bytes, const std::string& name, std::uint64_t maxBytes);

  std::vector<float> _samples;       // floats, _channels per frame
  std::vector<std::int16_t> _pcm16;  // or 16-bit samples, _channels per frame
  std::size_t _channels = 2;
  std::string _name;
  std::uint64_t _bytesTotal = 0;
  int _sourceRate = MIXER_RATE;
  int _sourceChannels = 2;
};

}  // namespace platform
