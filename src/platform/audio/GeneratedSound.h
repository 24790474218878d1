#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

/// A sound whose frames are made on demand, one block at a time.
///
/// The mixer calls `source(out, maxFrames, position)` whenever the channel has played
/// the previous block: `out` has room for `maxFrames` (= MAX_BLOCK) interleaved stereo
/// frames at MIXER_RATE, `position` is the number of frames delivered by earlier blocks.
/// The source writes between MIN_BLOCK and MAX_BLOCK frames and returns how many it wrote.
/// Returning fewer than MIN_BLOCK frames ends the sound once those frames have played.
/// The source is called from inside Mixer::mix(), on the thread that mixes.
struct GeneratedSound {
  /// Fewest frames a block may have without ending the sound.
  static constexpr std::size_t MIN_BLOCK = 2048;
  /// Most frames a block may have; the room offered to the source.
  static constexpr std::size_t MAX_BLOCK = 8192;

  /// Fills a block; see above.
  using Source = std::function<std::size_t(float* out, std::size_t maxFrames, std::uint64_t position)>;

  Source source;  ///< where the frames come from
};

}  // namespace platform
