#pragma once

// Small sound files made on the spot with libsndfile, in a folder removed afterwards.

#include "platform/audio/SoundData.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace audio_test {

/// A fresh folder for one test, deleted with the object.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            ("zen_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(_path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

/// Writes interleaved samples as a sound file; fails the test when libsndfile refuses.
inline void writeSound(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels, int rate,
                       int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  ASSERT_TRUE(sf_format_check(&info)) << "libsndfile cannot write format " << std::hex << format;
  SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
  EXPECT_EQ(sf_writef_float(sf, interleaved.data(), frames), frames);
  sf_close(sf);
}

/// Writes raw bytes to a file.
inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

/// Reads a whole file.
inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A stereo sound of `frames` frames whose left sample at frame i is i / frames and whose
/// right sample is its negative: every frame is recognisable in mixed output.
inline std::shared_ptr<const platform::SoundData> rampSound(std::size_t frames) {
  std::vector<float> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    s[2 * i] = float(i) / float(frames);
    s[2 * i + 1] = -float(i) / float(frames);
  }
  return platform::SoundData::fromFrames(std::move(s), "ramp");
}

/// A stereo sound holding the same left and right value in every frame.
inline std::shared_ptr<const platform::SoundData> constantSound(std::size_t frames, float left, float right) {
  std::vector<float> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    s[2 * i] = left;
    s[2 * i + 1] = right;
  }
  return platform::SoundData::fromFrames(std::move(s), "constant");
}

}  // namespace audio_test
