// Saving the end screen's picture (1024 x 768) and the sound list's per-tick work.
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <vector>
#include "game_engine/sound/SoundList.h"
#include "game_engine/util/Output.h"
#include "platform/Services.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundData.h"
#include "platform/output/JpegEncoder.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Sprite.h"
#include "runtime/graphics/BitmapData.h"

namespace {

// A clip of 200 overlapping circles over a 1024 x 768 backdrop.
std::shared_ptr<rt::Sprite> scene(rt::Runtime& runtime) {
  auto s = std::make_shared<rt::Sprite>();
  auto& g = s->graphics();
  g.beginFill(0xffd0e8);
  g.drawRect(0, 0, 1024, 768);
  g.endFill();
  for (int i = 0; i < 200; ++i) {
    // The red part steps through four values as i % 4 runs from 0 to 3. The largest sum is
    // 0xc00000 + 0x3080c0 = 0xf080c0, which still fits 24 bits.
    g.beginFill(0x400000u * (i % 4) + 0x3080c0u, 0.7);
    // The remainders spread the circles without a random source, so every run draws the same
    // scene. For i = 39 the centre is x = 40 + 3783 % 950 = 973 and the radius 59, which reaches
    // 1032, past the right edge.
    g.drawCircle(40 + (i * 97) % 950, 40 + (i * 53) % 690, 20 + i % 40);
    g.endFill();
  }
  runtime.stage().addChild(s);
  return s;
}

void BM_OutputRenderPicture(benchmark::State& state) {
  rt::Runtime runtime(1024, 768);
  auto clip = scene(runtime);
  game_engine::util::Output out(clip);
  for (auto _ : state) {
    auto picture = out.render(rt::Rectangle{0, 0, 1024, 768});
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_OutputRenderPicture)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OutputRenderAndEncode(benchmark::State& state) {
  rt::Runtime runtime(1024, 768);
  auto clip = scene(runtime);
  game_engine::util::Output out(clip);
  // Made once outside the loop, so constructing the encoder is not timed.
  platform::JpegEncoder jpeg(game_engine::util::Output::JPEG_QUALITY);
  for (auto _ : state) {
    auto picture = out.render(rt::Rectangle{0, 0, 1024, 768});
    auto bytes = jpeg.encode(platform::ArgbPixels::fromCairo(picture->surface()));
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_OutputRenderAndEncode)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// One frame tick of audio with the looping music and eight effects running.
void BM_SoundTickWithMusicAndEffects(benchmark::State& state) {
  platform::Mixer mixer;
  platform::NullAudioOutput audio(mixer, 30);
  // A copy, not a reference: the mixer is local to this function, so the old services must be put
  // back before it is destroyed.
  auto saved = platform::services();
  platform::services().mixer = &mixer;
  game_engine::sound::SoundList::reset();
  auto& list = game_engine::sound::SoundList::singleton();
  auto tone = [](double ms) {
    // 44.1 frames per millisecond with two samples each: 300 ms gives 13230 frames and 26460
    // floats.
    auto frames = static_cast<size_t>(ms * 44.1);
    std::vector<float> s(frames * 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * static_cast<float>(std::sin(i * 0.01));
    return platform::SoundData::fromFrames(std::move(s), "tone");
  };
  list.setMusic(list.addSound(tone(2000), "Music", true, 0.3));
  std::vector<std::shared_ptr<game_engine::sound::SoundTrack>> fx;
  for (int i = 0; i < 8; ++i) fx.push_back(list.addSound(tone(300), "fx" + std::to_string(i), false, 0.8));
  // Without looping, the effects would run out after 300 ms of sound and later iterations would
  // measure the music alone.
  for (auto& t : fx) t->loop();
  for (auto _ : state) audio.tick();
  // The list is emptied while the local mixer is still the one in service; only then are the saved
  // services restored.
  game_engine::sound::SoundList::reset();
  platform::services() = saved;
}
BENCHMARK(BM_SoundTickWithMusicAndEffects)->Unit(benchmark::kMicrosecond);

}  // namespace
