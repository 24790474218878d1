// Sound decoding: any bytes as a sound file, decoded to stereo at the mixer rate.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/SoundData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A small budget keeps each run fast; the bound itself is what must hold.
  constexpr std::uint64_t LIMIT = 8u << 20;
  const auto loaded = platform::SoundData::fromMemory(std::span(data, size), "input", LIMIT);
  if (loaded.sound) {
    const auto& s = *loaded.sound;
    if (s.decodedBytes() > LIMIT || s.frames() == 0) {
      __builtin_trap();  // the decoder promised to stay within the limit and to give frames
    }
    float frame[2 * 16];
    s.extract(frame, 16, s.frames() / 2);
  }
  return 0;
}
