/*
 * Advances the mixer tick by tick without a sound device, optionally collecting the mixed frames.
 */
#include "platform/audio/NullAudioOutput.h"

#include "platform/audio/Mixer.h"

namespace platform {

NullAudioOutput::NullAudioOutput(Mixer& mixer, double frameRate) : AudioOutput(mixer, frameRate) {}

void NullAudioOutput::tick() {
  const std::size_t frames = takeTickFrames();
  _buffer.resize(2 * frames);
  mixer().mix(_buffer.data(), frames);
  if (_keep) {
    _mixed.insert(_mixed.end(), _buffer.begin(), _buffer.end());
  }
  _lastTickFrames = frames;
  _framesPlayed += frames;
  // Comes last, so callbacks already see this tick in the counters and the kept frames.
  mixer().deliverNotices();
}

std::string NullAudioOutput::name() const { return "null audio output"; }

}  // namespace platform
