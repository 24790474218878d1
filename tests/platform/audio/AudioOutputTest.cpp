/*
 * Checks how an audio output draws frames from a Mixer, once per tick. The null output has no
 * device: it mixes the mixer's rate divided by the frame rate, and carries the fraction so that a
 * second comes out exact. The SDL output instead fills a queue up to a target. In both, tick()
 * also delivers the mixer's end notices. openAudioOutput() chooses between the two, and the
 * environment variable set here steers which driver SDL tries, so no sound hardware is needed.
 */
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioOutput.h"
#ifndef __EMSCRIPTEN__
#include "platform/audio/SdlAudioOutput.h"
#endif

#include "platform/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

using platform::AudioOutput;
using platform::Channel;
using platform::Mixer;
using platform::MIXER_RATE;
using platform::NullAudioOutput;
#ifndef __EMSCRIPTEN__
using platform::SdlAudioOutput;
#endif

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) {
      // The text is copied before setenv() runs, since that call may change the storage getenv()
      // points into.
      _old = old;
    }
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (_old) {
      ::setenv(_name.c_str(), _old->c_str(), 1);
    } else {
      ::unsetenv(_name.c_str());
    }
  }

 private:
  std::string _name;
  // Empty when the variable was not set, which lets the destructor remove it again instead of
  // leaving it set to an empty string.
  std::optional<std::string> _old;
};

}  // namespace

TEST(NullAudioOutput, EachTickMixesOneTicksFramesAndASecondIsExact) {
  for (double fps : {60.0, 30.0, 24.0, 25.0, 50.0, 13.0, 7.0, 120.0}) {
    Mixer mixer;
    NullAudioOutput output(mixer, fps);
    const auto perTick = double(MIXER_RATE) / fps;
    std::uint64_t total = 0;
    for (int i = 0; i < int(fps); ++i) {
      output.tick();
      const auto n = output.lastTickFrames();
      // At 13 fps a tick is 3392.3 frames, so nine ticks of 3392 and four of 3393 add up to 44100.
      // Where the division is exact, both bounds are the same number.
      EXPECT_TRUE(n == std::size_t(std::floor(perTick)) || n == std::size_t(std::ceil(perTick)))
          << fps << " fps gave " << n;
      total += n;
    }
    EXPECT_EQ(total, std::uint64_t(MIXER_RATE)) << fps << " fps";
    EXPECT_EQ(output.framesPlayed(), std::uint64_t(MIXER_RATE));
    EXPECT_EQ(mixer.framesMixed(), std::uint64_t(MIXER_RATE));
  }
}

TEST(NullAudioOutput, SixtyTicksAreSixtyBlocksOf735) {
  Mixer mixer;
  NullAudioOutput output(mixer);
  EXPECT_EQ(output.frameRate(), 60.0);
  for (int i = 0; i < 60; ++i) {
    output.tick();
    ASSERT_EQ(output.lastTickFrames(), 735u);
  }
}

TEST(NullAudioOutput, TwentyFourFpsCarriesTheHalfFrame) {
  Mixer mixer;
  NullAudioOutput output(mixer, 24);
  std::vector<std::size_t> got;
  for (int i = 0; i < 4; ++i) {
    output.tick();
    got.push_back(output.lastTickFrames());
  }
  // 44100 / 24 is 1837.5: the first tick gives 1837 and carries a half, which makes the second
  // 1838.
  EXPECT_EQ(got, (std::vector<std::size_t>{1837, 1838, 1837, 1838}));
}

TEST(NullAudioOutput, ChangingTheFrameRateStartsTheCarryAfresh) {
  Mixer mixer;
  NullAudioOutput output(mixer, 24);
  output.tick();
  output.setFrameRate(60);
  output.tick();
  EXPECT_EQ(output.lastTickFrames(), 735u);
  // The total runs on across a change of rate; only the size of a tick changes.
  EXPECT_EQ(output.framesPlayed(), 1837u + 735u);
  // Rates that cannot be divided by sensibly become 1 fps, so the next tick mixes a whole second.
  for (double bad : {0.0, -5.0, double(NAN), double(INFINITY)}) {
    output.setFrameRate(bad);
    EXPECT_EQ(output.frameRate(), 1.0);
  }
  output.tick();
  EXPECT_EQ(output.lastTickFrames(), std::size_t(MIXER_RATE));
}

TEST(NullAudioOutput, KeepsWhatWasMixedWhenAsked) {
  Mixer mixer;
  NullAudioOutput output(mixer);
  const auto sound = audio_test::rampSound(2000);
  mixer.play(sound);
  output.tick();  // not kept
  output.setKeepMixed(true);
  output.tick();
  output.tick();
  // Two kept ticks of 735 frames, with two samples to a frame.
  ASSERT_EQ(output.mixed().size(), 2u * 735 * 2);
  // The first tick used up frames 0 to 734, so what was kept begins at frame 735 of the sound.
  EXPECT_FLOAT_EQ(output.mixed()[0], sound->samples()[2 * 735]);
  // Kept frame 500 is frame 735 + 500 = 1235 of the sound, and the + 1 picks its right sample.
  EXPECT_FLOAT_EQ(output.mixed()[2 * 500 + 1], sound->samples()[2 * 1235 + 1]);
  // The sound ended after 2000 frames: the rest of the last tick is silence.
  EXPECT_EQ(output.mixed()[2 * (2000 - 735)], 0.0f);
  output.clearMixed();
  EXPECT_TRUE(output.mixed().empty());
}

TEST(NullAudioOutput, TickDeliversEndNoticesOnTheTickTheSoundEnds) {
  Mixer mixer;
  NullAudioOutput output(mixer);
  const auto channel = mixer.play(audio_test::rampSound(735 * 3));  // exactly three ticks
  int ticksWhenEnded = -1;
  int ticks = 0;
  // The lambda reads ticks by reference, so it records the loop's value at the moment of the call;
  // a notice one tick late would show 4.
  channel->setOnEnd([&](Channel&) { ticksWhenEnded = ticks; });
  for (ticks = 1; ticks <= 5; ++ticks) {
    output.tick();
  }
  EXPECT_EQ(ticksWhenEnded, 3);
  EXPECT_EQ(mixer.pendingNotices(), 0u);
}

#ifndef __EMSCRIPTEN__  // the web build has no SDL; its output is the page's Web Audio
TEST(SdlAudioOutput, OpensTheDummyDriverAndFillsItsQueue) {
  // SDL reads this variable when its audio starts, so it has to be set before open().
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  Mixer mixer;
  std::string error;
  const auto output = SdlAudioOutput::open(mixer, 60, &error);
  ASSERT_NE(output, nullptr) << error;
  EXPECT_EQ(output->driver(), "dummy");
  EXPECT_FALSE(output->isNull());
  EXPECT_NE(output->name().find("dummy"), std::string::npos);
  // The target is three ticks of sound, 2205 frames at 60 fps.
  EXPECT_EQ(output->targetQueuedFrames(), 3u * 735);
  // With 100 frames the sound is over well inside the 2205 that the first tick mixes.
  const auto channel = mixer.play(audio_test::rampSound(100));
  bool ended = false;
  channel->setOnEnd([&](Channel&) { ended = true; });
  output->tick();
  // The queue starts empty, so the first tick fills it to the target in one go.
  EXPECT_EQ(mixer.framesMixed(), output->targetQueuedFrames());
  EXPECT_TRUE(ended) << "the tick delivers notices";
  // The device may already have taken some frames, so the queue can be below the target.
  EXPECT_LE(output->queuedFrames(), output->targetQueuedFrames());
}
#endif

TEST(AudioOutputFactory, FallsBackToTheNullOutputWithADebugLine) {
  // SDL knows no driver of this name, so opening the device fails and the fallback is taken.
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_audio_driver");
  Mixer mixer;
  std::vector<std::string> lines;
  const auto output = platform::openAudioOutput(
      mixer, false, [&](const std::string& l) { lines.push_back(l); }, 30);
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(output->isNull());
  EXPECT_EQ(output->frameRate(), 30.0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no sound device"), std::string::npos) << lines[0];
  output->tick();
  // The frame rate passed in reaches the fallback too: 44100 / 30 = 1470.
  EXPECT_EQ(mixer.framesMixed(), 1470u);
}

TEST(AudioOutputFactory, HeadlessNeverTriesTheDevice) {
  // This driver would open, so a null output below shows that the headless flag decided and not a
  // failure.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  Mixer mixer;
  std::vector<std::string> lines;
  const auto output = platform::openAudioOutput(mixer, true, [&](const std::string& l) { lines.push_back(l); });
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(output->isNull());
  EXPECT_EQ(output->name(), "null audio output");
  EXPECT_TRUE(lines.empty());
}

#ifndef __EMSCRIPTEN__  // node has no sound device
TEST(AudioOutputFactory, OpensTheDeviceWhenThereIsOne) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  Mixer mixer;
  std::vector<std::string> lines;
  const auto output = platform::openAudioOutput(mixer, false, [&](const std::string& l) { lines.push_back(l); });
  ASSERT_NE(output, nullptr);
  EXPECT_FALSE(output->isNull()) << (lines.empty() ? "" : lines[0]);
  EXPECT_TRUE(lines.empty());
}
#endif
