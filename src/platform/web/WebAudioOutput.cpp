#include "platform/web/WebAudioOutput.h"
#include <emscripten/emscripten.h>
#include <algorithm>
#include <cmath>
#include "platform/audio/Mixer.h"

namespace platform {

namespace {

// Never mix more than this many ticks in one go (after the page was in the background).
constexpr double MAX_TICKS_PER_CALL = 8.0;

// The page's sound: one context for the run; the page asks for the tap that starts it.
EM_JS(int, zen_audio_open, (int rate), {
  var AC = null;
  if (typeof AudioContext != 'undefined')
    AC = AudioContext;
  else if (typeof webkitAudioContext != 'undefined')
    AC = webkitAudioContext;
  if (!AC) return 0;
  var ctx;
  try {
    ctx = new AC({sampleRate : rate});
  } catch (e) {
    ctx = new AC();
  }
  Module.zenAudio = {ctx : ctx, next : 0};
  ctx.onstatechange = function() {
    if (Module.onAudioState) Module.onAudioState(ctx.state);
  };
  if (Module.onAudioState) Module.onAudioState(ctx.state);
  return 1;
});

// Seconds of sound scheduled ahead of the context's clock; -1 while the context is held back.
EM_JS(double, zen_audio_ahead, (), {
  var a = Module.zenAudio;
  if (!a || a.ctx.state != 'running') return -1;
  return Math.max(0, a.next - a.ctx.currentTime);
});

// Schedules interleaved stereo frames right after what is scheduled already.
EM_JS(void, zen_audio_push, (const float* frames, int count, int rate), {
  var a = Module.zenAudio;
  var ctx = a.ctx;
  var buffer = ctx.createBuffer(2, count, rate);
  var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
  var base = frames >> 2;
  for (var i = 0; i < count; i++) {
    left[i] = HEAPF32[base + 2 * i];
    right[i] = HEAPF32[base + 2 * i + 1];
  }
  var source = ctx.createBufferSource();
  source.buffer = buffer;
  source.connect(ctx.destination);
  // After a gap (a stall, the page hidden) start a little ahead instead of in the past.
  var at = Math.max(a.next, ctx.currentTime + 0.02);
  source.start(at);
  a.next = at + count / rate;
});

}  // namespace

std::unique_ptr<WebAudioOutput> WebAudioOutput::open(Mixer& mixer, double frameRate) {
  if (!zen_audio_open(MIXER_RATE)) return nullptr;
  return std::unique_ptr<WebAudioOutput>(new WebAudioOutput(mixer, frameRate));
}

void WebAudioOutput::tick() {
  const std::size_t nominal = takeTickFrames();
  const double ahead = zen_audio_ahead();
  std::size_t frames = nominal;
  if (ahead >= 0) {
    // Top up to the target: the context's clock decides how much the mixer makes.
    const auto queued = static_cast<std::size_t>(ahead * MIXER_RATE);
    const auto target = static_cast<std::size_t>(std::lround(QUEUE_TICKS * framesPerTick()));
    const auto cap = static_cast<std::size_t>(MAX_TICKS_PER_CALL * framesPerTick());
    frames = queued < target ? std::min(target - queued, cap) : 0;
  }
  if (frames > 0) {
    _buffer.resize(2 * frames);
    mixer().mix(_buffer.data(), frames);
    if (ahead >= 0) zen_audio_push(_buffer.data(), static_cast<int>(frames), MIXER_RATE);
  }
  mixer().deliverNotices();
}

}  // namespace platform
