// Mixing cost of a busy scene: 16 looping sounds for one second of audio.

#include "platform/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::shared_ptr<const platform::SoundData> tone(double hz, std::size_t frames) {
  std::vector<float> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(0.05 * std::sin(2.0 * std::numbers::pi * hz * double(i) / platform::MIXER_RATE));
    s[2 * i] = v;
    s[2 * i + 1] = -v;
  }
  return platform::SoundData::fromFrames(std::move(s), "tone");
}

// One iteration mixes one second of audio (44100 frames) in blocks of state.range(0).
void BM_MixSixteenLoopingChannels(benchmark::State& state) {
  const auto block = static_cast<std::size_t>(state.range(0));
  platform::Mixer mixer;
  std::vector<std::shared_ptr<platform::Channel>> channels;
  for (int i = 0; i < 16; ++i) {
    // Sounds of different lengths so the loop points fall in different blocks.
    auto sound = tone(220.0 + 40.0 * i, 9000 + 1237 * std::size_t(i));
    channels.push_back(mixer.play(sound, 0, 1 << 30, {0.8, (i % 5 - 2) * 0.4}));
  }
  std::vector<float> out(2 * block);
  for (auto _ : state) {
    for (std::size_t done = 0; done < std::size_t(platform::MIXER_RATE); done += block) {
      const std::size_t n = std::min(block, std::size_t(platform::MIXER_RATE) - done);
      mixer.mix(out.data(), n);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  if (mixer.activeChannels() != 16) {
    state.SkipWithError("a looping channel ended");
  }
  // Seconds of audio mixed per second of CPU: how much faster than real time.
  state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel("time = us per second of audio");
}
BENCHMARK(BM_MixSixteenLoopingChannels)->Arg(735)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
