/*
 * Writes small sound files into a temporary folder, loads them back through SoundData::load or
 * fromMemory, and checks the frames against values worked out by hand or by a separate formula. A
 * result converts to true when it holds a sound; otherwise the cases look in its error text, and
 * at tooLarge where size was the reason. What samples() returns is interleaved stereo at
 * MIXER_RATE whatever the file held, so frame i sits at indexes 2 * i and 2 * i + 1.
 */
#include "platform/audio/SoundData.h"

#include "platform/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using audio_test::TempFolder;
using audio_test::writeSound;
using platform::MIXER_RATE;
using platform::SoundData;

namespace {

// Sample i is i / frames, so the values climb evenly from 0 and stay below 1. A value multiplied
// by the frame count gives back its source position, which the resampling checks rely on.
std::vector<float> monoRamp(std::size_t frames) {
  std::vector<float> s(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    s[i] = float(i) / float(frames);
  }
  return s;
}

}  // namespace

TEST(SoundData, MonoIsCopiedToBothSides) {
  TempFolder dir;
  const auto file = dir / "mono.wav";
  writeSound(file, {0.25f, -0.5f, 0.75f, 0.0f}, 1, MIXER_RATE);
  const auto loaded = SoundData::load(file);
  ASSERT_TRUE(loaded) << loaded.error;
  const auto& s = *loaded.sound;
  ASSERT_EQ(s.frames(), 4u);
  EXPECT_EQ(s.sourceChannels(), 1);
  const std::vector<float> expected{0.25f, 0.25f, -0.5f, -0.5f, 0.75f, 0.75f, 0.0f, 0.0f};
  EXPECT_EQ(s.samples(), expected);
  EXPECT_TRUE(loaded.warning.empty());
}

TEST(SoundData, StereoKeepsItsSidesAndReportsLength) {
  TempFolder dir;
  const auto file = dir / "stereo.wav";
  std::vector<float> s(4410 * 2);
  for (std::size_t i = 0; i < 4410; ++i) {
    s[2 * i] = 0.5f;
    s[2 * i + 1] = -0.25f;
  }
  writeSound(file, s, 2, MIXER_RATE);
  const auto loaded = SoundData::load(file);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.sound->frames(), 4410u);
  EXPECT_DOUBLE_EQ(loaded.sound->lengthMs(), 100.0);
  EXPECT_FLOAT_EQ(loaded.sound->samples()[1000 * 2], 0.5f);
  EXPECT_FLOAT_EQ(loaded.sound->samples()[1000 * 2 + 1], -0.25f);
  EXPECT_EQ(loaded.sound->bytesTotal(), std::filesystem::file_size(file));
  EXPECT_EQ(loaded.sound->name(), file.string());
}

TEST(SoundData, OtherRatesAreResampledToTheMixerRate) {
  // The expected length is frames * 44100 / rate, rounded to the nearest whole frame: 3 frames at
  // 8000 Hz give 16.54, so 17, and 4800 at 48000 Hz give exactly 4410.
  struct Case {
    int rate;
    std::size_t frames;
    std::size_t expected;
  };
  const Case cases[] = {
      {22050, 2205, 4410}, {11025, 1000, 4000}, {48000, 4800, 4410}, {96000, 9600, 4410}, {8000, 3, 17},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    const auto file = dir / ("rate" + std::to_string(c.rate) + ".wav");
    writeSound(file, monoRamp(c.frames), 1, c.rate);
    const auto loaded = SoundData::load(file);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.sound->frames(), c.expected) << "rate " << c.rate;
    EXPECT_EQ(loaded.sound->sourceRate(), c.rate);
    EXPECT_NEAR(loaded.sound->lengthMs(), 1000.0 * double(c.frames) / c.rate, 1000.0 / MIXER_RATE);
  }
}

TEST(SoundData, UpsamplingInterpolatesLinearly) {
  TempFolder dir;
  const auto file = dir / "half.wav";
  // At half the mixer rate, output frame i reads source position i / 2: frame 1 lies at 0.5,
  // between the values 0.0 and 0.5, and gives 0.25. Frame 7 lies at 3.5, past the last source
  // frame, and repeats that frame's 0.0.
  writeSound(file, {0.0f, 0.5f, 1.0f, 0.0f}, 1, MIXER_RATE / 2);
  const auto loaded = SoundData::load(file);
  ASSERT_TRUE(loaded) << loaded.error;
  const auto s = loaded.sound->samples();
  const std::vector<float> left{s[0], s[2], s[4], s[6], s[8], s[10], s[12], s[14]};
  // Midpoints between source frames; the last source frame is held at the end.
  const std::vector<float> expected{0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.5f, 0.0f, 0.0f};
  ASSERT_EQ(loaded.sound->frames(), 8u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(left[i], expected[i], 1e-6) << "frame " << i;
  }
}

TEST(SoundData, MoreThanTwoChannelsFoldToStereoWithoutClipping) {
  TempFolder dir;
  const auto file = dir / "quad.wav";
  // Front left, front right, and two more channels.
  writeSound(file, {1.0f, 0.0f, 0.0f, 0.0f, /**/ 0.0f, 0.0f, 1.0f, 0.0f, /**/ 1.0f, 1.0f, 1.0f, 1.0f}, 4, MIXER_RATE);
  const auto loaded = SoundData::load(file);
  ASSERT_TRUE(loaded) << loaded.error;
  ASSERT_EQ(loaded.sound->frames(), 3u);
  EXPECT_EQ(loaded.sound->sourceChannels(), 4);
  const auto s = loaded.sound->samples();
  // Each side adds its own front channel at weight 1 and the two further channels at 0.7071, then
  // divides by the sum of the weights, 2.4142. So the lone left 1.0 comes out as 0.4142, the lone
  // third channel as 0.2929 on both sides, and four full channels as 2.4142 / 2.4142 = 1.
  const float norm = 1.0f / (1.0f + 2 * 0.70710678f);
  EXPECT_NEAR(s[0], norm, 1e-6);  // left only
  EXPECT_NEAR(s[1], 0.0f, 1e-6);
  EXPECT_NEAR(s[2], 0.70710678f * norm, 1e-6);  // a further channel reaches both sides
  EXPECT_NEAR(s[3], 0.70710678f * norm, 1e-6);
  EXPECT_NEAR(s[4], 1.0f, 1e-6);  // all channels at full scale stay at full scale
  EXPECT_NEAR(s[5], 1.0f, 1e-6);
}

TEST(SoundData, ReadsFlacAndOggVorbis) {
  struct Case {
    const char* name;
    int format;
    double tolerance;
  };
  const Case cases[] = {
      {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1e-3},
      {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.05},
  };
  // One period of 441 Hz is exactly 100 frames, so the crests fall on whole frames and the highest
  // sample is the amplitude itself.
  std::vector<float> tone(MIXER_RATE / 10);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] = 0.5f * std::sin(2.0 * std::numbers::pi * 441.0 * double(i) / MIXER_RATE);
  }
  TempFolder dir;
  for (const Case& c : cases) {
    writeSound(dir / c.name, tone, 1, MIXER_RATE, c.format);
    const auto loaded = SoundData::load(dir / c.name);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.sound->frames(), tone.size()) << c.name;
    float peak = 0.0f;
    for (float v : loaded.sound->samples()) {
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_NEAR(peak, 0.5f, c.tolerance) << c.name;
    // Frame 25 is a quarter period of 441 Hz: the crest of the wave.
    EXPECT_NEAR(loaded.sound->samples()[50], 0.5f, c.tolerance) << c.name;
  }
}

// Sounds are held in less than stereo floats where that loses nothing; they must still play
// exactly what libsndfile decodes, across its read chunks and from any start frame.
TEST(SoundData, CompactSoundsPlayWhatTheFileHolds) {
  // heldBytesPerFrame is the storage expected per mixer frame: 16-bit samples take 2 bytes and
  // floats 4, times the channels kept. A mono sound keeps one channel, and a fold from three
  // channels keeps two, so three16.wav comes to 8.
  struct Case {
    const char* name;
    int channels;
    int rate;
    int format;
    std::uint64_t heldBytesPerFrame;
  };
  const Case cases[] = {
      {"mono16.wav", 1, MIXER_RATE, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
      {"stereo16.wav", 2, MIXER_RATE, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4},
      {"monofloat.wav", 1, MIXER_RATE, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4},
      {"stereofloat.wav", 2, MIXER_RATE, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8},
      {"mono16slow.wav", 1, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4},    // resampled: floats
      {"three16.wav", 3, MIXER_RATE, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8},  // folded: floats
  };
  constexpr std::size_t FRAMES = 2500;  // more than one read chunk
  TempFolder dir;
  for (const Case& c : cases) {
    std::vector<float> wave(FRAMES * std::size_t(c.channels));
    for (std::size_t i = 0; i < wave.size(); ++i) {
      // The sign flip on one sample in three makes neighbours differ sharply, so a sample shifted
      // by one or taken from the wrong channel would break the comparison. The factor 0.9 keeps
      // the peaks inside the 16-bit range.
      wave[i] = 0.9f * float(std::sin(0.37 * double(i))) * (i % 3 == 1 ? -1.0f : 1.0f);
    }
    writeSound(dir / c.name, wave, c.channels, c.rate, c.format);
    const auto loaded = SoundData::load(dir / c.name);
    ASSERT_TRUE(loaded) << c.name << ": " << loaded.error;
    const SoundData& sound = *loaded.sound;
    // Resampled and folded sounds have no frame-for-frame counterpart in the file, so for them
    // only the sizes are checked.
    if (c.rate == MIXER_RATE && c.channels <= 2) {
      // What the file holds, as libsndfile reads it in floats.
      SF_INFO info{};
      SNDFILE* sf = sf_open((dir / c.name).c_str(), SFM_READ, &info);
      ASSERT_NE(sf, nullptr);
      std::vector<float> file(FRAMES * std::size_t(c.channels));
      EXPECT_EQ(sf_readf_float(sf, file.data(), FRAMES), sf_count_t(FRAMES));
      sf_close(sf);
      std::vector<float> stereo;
      for (std::size_t f = 0; f < FRAMES; ++f) {
        stereo.push_back(file[f * c.channels]);
        stereo.push_back(file[f * c.channels + c.channels - 1]);
      }
      EXPECT_EQ(sound.samples(), stereo) << c.name;
      // The fill of -7 lies outside the range of the wave, so a slot that extract left alone could
      // not pass for a sample.
      std::vector<float> part(2 * 10, -7.0f);
      ASSERT_EQ(sound.extract(part.data(), 10, 1020), 10u) << c.name;
      EXPECT_TRUE(std::equal(part.begin(), part.end(), stereo.begin() + 2 * 1020)) << c.name;
    }
    // decodedBytes counts stereo floats, 8 bytes a frame, whatever is really held: 2500 mono
    // 16-bit frames count as 20000 bytes but hold 5000.
    EXPECT_EQ(sound.decodedBytes(), sound.frames() * 2 * sizeof(float)) << c.name;
    EXPECT_EQ(sound.heldBytes(), sound.frames() * c.heldBytesPerFrame) << c.name;
  }
}

TEST(SoundData, BadFilesGiveMessagesNamingFileAndReason) {
  TempFolder dir;
  audio_test::writeBytes(dir / "notes.wav", "these are words, not sound, written to look like a file");
  audio_test::writeBytes(dir / "empty.ogg", "");
  // The explicit length 6 keeps the zero byte inside the string; built from the literal alone, it
  // would end there.
  audio_test::writeBytes(dir / "junk.ogg", std::string("OggS\0\2", 6) + "junk that follows an Ogg mark");
  writeSound(dir / "silent.wav", {}, 1, MIXER_RATE);
  std::filesystem::create_directories(dir / "folder.wav");
  {
    // A real WAV cut off inside its header.
    writeSound(dir / "whole.wav", monoRamp(100), 1, MIXER_RATE, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    auto bytes = audio_test::readBytes(dir / "whole.wav");
    audio_test::writeBytes(dir / "cut.wav", std::string(bytes.begin(), bytes.begin() + 20));
  }
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.wav", "file not found"},      {"notes.wav", "not a sound file"}, {"empty.ogg", "zero length"},
      {"silent.wav", "zero length"},          {"folder.wav", "is a folder"},     {"cut.wav", "damaged or unsupported"},
      {"junk.ogg", "damaged or unsupported"},
  };
  for (const Case& c : cases) {
    const auto loaded = SoundData::load(dir / c.file);
    EXPECT_FALSE(loaded) << c.file;
    EXPECT_EQ(loaded.sound, nullptr);
    EXPECT_NE(loaded.error.find((dir / c.file).string()), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << loaded.error;
  }
}

TEST(SoundData, TruncatedDataLoadsWhatIsThereWithAWarning) {
  TempFolder dir;
  writeSound(dir / "whole.wav", monoRamp(1000), 1, MIXER_RATE, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  auto bytes = audio_test::readBytes(dir / "whole.wav");
  bytes.resize(bytes.size() - 1000);  // 500 of the 1000 16-bit frames are gone
  // The header still claims 1000 frames. A shortfall like this one is a warning and not an error,
  // and the name passed to fromMemory takes the place of a path in the text.
  const auto loaded = SoundData::fromMemory(bytes, "short.wav");
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.sound->frames(), 500u);
  EXPECT_NE(loaded.warning.find("short.wav"), std::string::npos) << loaded.warning;
  EXPECT_NE(loaded.warning.find("truncated"), std::string::npos) << loaded.warning;
}

TEST(SoundData, LoadsFromMemoryLikeFromAFile) {
  TempFolder dir;
  writeSound(dir / "a.wav", monoRamp(300), 1, 22050);
  const auto bytes = audio_test::readBytes(dir / "a.wav");
  const auto fromFile = SoundData::load(dir / "a.wav");
  const auto fromMemory = SoundData::fromMemory(bytes, "Success");
  ASSERT_TRUE(fromFile && fromMemory);
  EXPECT_EQ(fromMemory.sound->name(), "Success");
  EXPECT_EQ(fromFile.sound->samples(), fromMemory.sound->samples());

  const std::vector<std::uint8_t> junk{'R', 'I', 'F', 'F', 1, 2, 3};
  const auto bad = SoundData::fromMemory(junk, "Junk");
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.error.find("'Junk'"), std::string::npos) << bad.error;
}

TEST(SoundData, ExtractCopiesStereoFramesAndStopsAtTheEnd) {
  const auto sound = audio_test::rampSound(10);
  // The fill of 9.0 marks slots that extract has not written. Frame i of this ramp holds 0.1 * i
  // on the left and its negative on the right, so 4 frames from frame 3 fill out[0] to out[7] with
  // frames 3 to 6.
  std::vector<float> out(2 * 8, 9.0f);
  EXPECT_EQ(sound->extract(out.data(), 4, 3), 4u);
  EXPECT_FLOAT_EQ(out[0], 0.3f);
  EXPECT_FLOAT_EQ(out[1], -0.3f);
  EXPECT_FLOAT_EQ(out[6], 0.6f);
  EXPECT_FLOAT_EQ(out[8], 9.0f);  // nothing written past the count

  EXPECT_EQ(sound->extract(out.data(), 8, 7), 3u);  // only frames 7, 8, 9 remain
  EXPECT_FLOAT_EQ(out[4], 0.9f);
  // Starting exactly at the end, or beyond it, yields 0 frames, and so does a null destination.
  EXPECT_EQ(sound->extract(out.data(), 8, 10), 0u);
  EXPECT_EQ(sound->extract(out.data(), 8, 1000), 0u);
  EXPECT_EQ(sound->extract(nullptr, 8, 0), 0u);
}

TEST(SoundData, FramesMadeInCode) {
  // The vector is interleaved stereo, so three samples make one whole frame of 2 * 4 = 8 bytes.
  // The single sample further down makes no whole frame, and the result is null.
  const auto sound = SoundData::fromFrames({0.1f, 0.2f, 0.3f}, "made");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->frames(), 1u);  // the odd sample is dropped
  EXPECT_EQ(sound->bytesTotal(), 8u);
  EXPECT_EQ(SoundData::fromFrames({0.5f}, "nothing"), nullptr);
}

namespace {

// A FLAC file of a stream-info block and one stray byte: the header claims `samples` frames
// of `channels` channels at `rate` Hz, and there is no audio data at all.
std::vector<std::uint8_t> bareFlac(std::uint32_t rate, unsigned channels, std::uint64_t samples) {
  // The last of these bytes, 0x22, gives the block length of 34, which must match the body built
  // below: 10 bytes, then 8 packed ones, then 16 for the checksum.
  std::vector<std::uint8_t> b{'f', 'L', 'a', 'C', 0x80, 0x00, 0x00, 0x22};
  for (std::uint8_t v : {0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0}) {
    b.push_back(v);  // block sizes 4096, frame sizes unknown
  }
  // One 64-bit field holds, from the top, 20 bits of rate, 3 of channels - 1, 5 of sample bits - 1
  // (15 means 16-bit) and 36 of frame count. It is written high byte first. A count of 2^36 or
  // more would spill into the sample bits, so 2^36 - 1 is the largest that can be claimed.
  const std::uint64_t packed =
      (std::uint64_t(rate) << 44) | (std::uint64_t(channels - 1) << 41) | (std::uint64_t(15) << 36) | samples;
  for (int shift = 56; shift >= 0; shift -= 8) {
    b.push_back(static_cast<std::uint8_t>(packed >> shift));
  }
  b.resize(b.size() + 16, 0);  // no checksum
  b.push_back(0xFF);
  return b;
}

}  // namespace

TEST(SoundData, AHeaderIsNeverTrustedForMemory) {
  TempFolder dir;
  // 1 Hz: 301 frames resample to more than five minutes at the mixer rate.
  writeSound(dir / "slow.wav", monoRamp(301), 1, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool tooLarge;
  };
  // The size judged is the one after resampling, as stereo floats. slow.wav gives 301 * 44100
  // frames, about 106 million bytes. empty.flac claims 190000000 frames at 655350 Hz, about 290
  // seconds or 102 million bytes, which passes the bound and then fails for want of audio.
  const Case cases[] = {
      {"slow.wav", audio_test::readBytes(dir / "slow.wav"), true},
      // Header lengths that would reserve tens of gigabytes if believed.
      {"huge.flac", bareFlac(655350, 8, (std::uint64_t(1) << 36) - 1), true},
      {"long.flac", bareFlac(655350, 8, 1'100'000'000), true},
      // Just inside the bound: nothing to decode, and no reservation from the header.
      {"empty.flac", bareFlac(655350, 8, 190'000'000), false},
  };
  for (const Case& c : cases) {
    const auto loaded = SoundData::fromMemory(c.bytes, c.name);
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_EQ(loaded.tooLarge, c.tooLarge) << c.name << ": " << loaded.error;
    EXPECT_NE(loaded.error.find(c.name), std::string::npos) << loaded.error;
    if (c.tooLarge) {
      EXPECT_NE(loaded.error.find("too large"), std::string::npos) << loaded.error;
    }
  }
}

TEST(SoundData, TheBoundCountsSamplesAfterResampling) {
  TempFolder dir;
  writeSound(dir / "quarter.wav", monoRamp(100), 1, MIXER_RATE / 4);  // 400 frames, 3200 bytes decoded
  const auto bytes = audio_test::readBytes(dir / "quarter.wav");
  // The limit is inclusive: exactly 3200 bytes fit, and with one byte less the sound is refused as
  // too large. The 100 source frames alone would come to 800 bytes, so a count made before
  // resampling would let both calls through.
  const auto fits = SoundData::fromMemory(bytes, "quarter", 3200);
  ASSERT_TRUE(fits) << fits.error;
  EXPECT_EQ(fits.sound->decodedBytes(), 3200u);
  const auto over = SoundData::fromMemory(bytes, "quarter", 3199);
  EXPECT_FALSE(over);
  EXPECT_TRUE(over.tooLarge);
  // A limit above the per-sound bound does not lift it.
  writeSound(dir / "slow.wav", monoRamp(301), 1, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
  EXPECT_TRUE(SoundData::load(dir / "slow.wav", SoundData::MAX_BYTES * 4).tooLarge);
}

TEST(SoundData, StreamedResamplingMatchesTheWholeSound) {
  // Rates that up- and downsample by awkward ratios, over chunk boundaries of the decoder.
  TempFolder dir;
  for (int rate : {300, 8000, 32000, 88200, 192000}) {
    const std::size_t frames = 5000;
    writeSound(dir / "r.wav", monoRamp(frames), 1, rate);
    const auto loaded = SoundData::load(dir / "r.wav");
    ASSERT_TRUE(loaded) << loaded.error;
    const auto s = loaded.sound->samples();
    const auto expectedFrames =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(double(frames) * MIXER_RATE / rate)));
    ASSERT_EQ(loaded.sound->frames(), expectedFrames) << rate;
    const double step = double(rate) / MIXER_RATE;
    // The stride of 97 shares no factor with the 147 output frames per source frame at 300 Hz, so
    // the checks land on changing fractions between source frames.
    for (std::size_t i = 0; i < expectedFrames; i += 97) {
      // Linear interpolation of a straight ramp gives the ramp itself, so the expected value is
      // position / frames: at 88200 Hz the step is 2, and output frame 97 reads source 194, or
      // 0.0388. The min holds the last source frame, as at 300 Hz, where the last output frames
      // lie beyond 4999.
      const double src = std::min(double(i) * step, double(frames - 1));
      EXPECT_NEAR(s[2 * i], src / double(frames), 1e-5) << "rate " << rate << " frame " << i;
      EXPECT_FLOAT_EQ(s[2 * i], s[2 * i + 1]);
    }
  }
}
