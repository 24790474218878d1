/*
 * Feeds mixed frames to an SDL audio device through its queue. open() does the steps that can
 * fail, so a constructed object holds an open device and one SDL audio subsystem reference, both
 * given back by the destructor. Each tick() mixes only what the queue lacks, or one tick's frames
 * when the device is not playing, so channels still advance and end.
 */
#include "platform/audio/SdlAudioOutput.h"

#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr std::size_t BYTES_PER_FRAME = 2 * sizeof(float);
// Never mix more than this many ticks in one go (after a long stall of the game).
constexpr double MAX_TICKS_PER_CALL = 8.0;
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(Mixer& mixer, double frameRate, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) {
      *error = what;
    }
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return fail(std::string("SDL audio cannot start: ") + SDL_GetError());
  }
  SDL_AudioSpec want{};
  want.freq = MIXER_RATE;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = nullptr;  // queue mode: we push from the main thread
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    // The message is copied before the subsystem shuts down, since later SDL calls may replace it.
    std::string reason = std::string("no audio device opens: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(reason);
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  // SDL opens devices paused; without this the queue would never drain.
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(mixer, frameRate, device, driver ? driver : "?"));
}

SdlAudioOutput::SdlAudioOutput(Mixer& mixer, double frameRate, std::uint32_t device, std::string driver)
    : AudioOutput(mixer, frameRate), _device(device), _driver(std::move(driver)) {}

SdlAudioOutput::~SdlAudioOutput() {
  SDL_CloseAudioDevice(_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t SdlAudioOutput::queuedFrames() const { return SDL_GetQueuedAudioSize(_device) / BYTES_PER_FRAME; }

std::size_t SdlAudioOutput::targetQueuedFrames() const {
  // With 735 frames per tick the target is 3 * 735 = 2205 frames.
  return static_cast<std::size_t>(std::lround(QUEUE_TICKS * framesPerTick()));
}

void SdlAudioOutput::tick() {
  const std::size_t nominal = takeTickFrames();
  std::size_t frames = 0;
  bool toDevice = SDL_GetAudioDeviceStatus(_device) == SDL_AUDIO_PLAYING;
  if (toDevice) {
    // Top up to the target: the device's own pace decides how much sound the mixer
    // makes, so the queue neither runs dry nor grows.
    const std::size_t queued = queuedFrames();
    const std::size_t target = targetQueuedFrames();
    const auto cap = static_cast<std::size_t>(MAX_TICKS_PER_CALL * framesPerTick());
    // Comparing before subtracting keeps the unsigned difference from wrapping. With a target of
    // 2205, 1500 queued frames give 705 to mix and 2300 give none.
    frames = queued < target ? std::min(target - queued, cap) : 0;
  } else {
    frames = nominal;
  }
  if (frames > 0) {
    _buffer.resize(2 * frames);
    mixer().mix(_buffer.data(), frames);
    if (toDevice && SDL_QueueAudio(_device, _buffer.data(), static_cast<Uint32>(frames * BYTES_PER_FRAME)) != 0) {
      // The block is already mixed and cannot be replayed, so it is lost along with whatever was
      // still queued.
      SDL_ClearQueuedAudio(_device);
    }
  }
  // Runs even when nothing was mixed, so notices already pending are not held up by a full queue.
  mixer().deliverNotices();
}

std::string SdlAudioOutput::name() const { return "SDL audio output (driver " + _driver + ")"; }

}  // namespace platform
