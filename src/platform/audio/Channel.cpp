/*
 * Produces one channel's stereo frames, from a sound in memory or a source callback, and adds them
 * with volume and pan to a mix buffer. mixInto() pulls raw frames through render(), which takes
 * the generated path when a source is set. Both paths advance the position and set Ended
 * themselves. Once the state leaves Playing nothing here sets it back, so a finished channel
 * renders no more frames.
 */
#include "platform/audio/Channel.h"

#include "platform/audio/SoundData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

Channel::Channel() = default;
Channel::~Channel() = default;

Channel::Channel(std::shared_ptr<const SoundData> sound, std::size_t startFrame, int passes, const SoundTransform& t)
    : _state(State::Playing),
      _transform(t.clamped()),
      _sound(std::move(sound)),
      _startFrame(startFrame),
      _cursor(startFrame),
      _passes(std::max(passes, 1)) {}

Channel::Channel(GeneratedSound generator, const SoundTransform& t)
    : _state(State::Playing), _transform(t.clamped()), _generator(std::move(generator)) {}

double Channel::position() const { return double(positionFrames()) * 1000.0 / MIXER_RATE; }

// A generated sound counts frames copied out, not frames asked of the source, so the position lags
// behind _requested by what is left in _block.
std::uint64_t Channel::positionFrames() const { return isGenerated() ? _played : _cursor; }

void Channel::stop() {
  // An ended channel stays Ended and an idle one Idle; the peaks are cleared in every case.
  if (_state == State::Playing) {
    _state = State::Stopped;
  }
  _leftPeak = _rightPeak = 0.0f;
  // The block buffer is kept: a source may stop its own channel while writing into it.
  _blockLength = _blockPos = 0;
}

void Channel::setTransform(const SoundTransform& transform) { _transform = transform.clamped(); }

void Channel::setOnEnd(EndNotice notice) { _onEnd = std::move(notice); }

std::size_t Channel::render(float* out, std::size_t frames) {
  if (_state != State::Playing) {
    return 0;
  }
  return isGenerated() ? renderGenerated(out, frames) : renderSound(out, frames);
}

std::size_t Channel::renderSound(float* out, std::size_t frames) {
  const std::size_t length = _sound->frames();
  std::size_t done = 0;
  while (done < frames && _state == State::Playing) {
    const std::size_t got = _sound->extract(out + 2 * done, frames - done, _cursor);
    _cursor += got;
    done += got;
    // Wrap or end as soon as a pass is complete, so position and the end notice are
    // exact to the frame even when a pass ends on a block boundary.
    if (_cursor >= length) {
      // With length 100, start 40 and two passes, a request for 150 frames gives 60, wraps to 40,
      // gives 60 more and returns 120. A start at the end must not wrap, as its passes would hold
      // no frames.
      if (_pass < _passes && _startFrame < length) {
        ++_pass;
        _cursor = _startFrame;
      } else {
        _cursor = std::max(_cursor, length);
        _state = State::Ended;
      }
    }
  }
  return done;
}

std::size_t Channel::renderGenerated(float* out, std::size_t frames) {
  std::size_t done = 0;
  while (done < frames && _state == State::Playing) {
    if (_blockPos >= _blockLength) {
      if (_sourceDone) {
        _state = State::Ended;
        break;
      }
      _block.resize(GeneratedSound::MAX_BLOCK * 2);
      // Frames the source counts but does not write come out silent instead of repeating the
      // previous block.
      std::fill(_block.begin(), _block.end(), 0.0f);
      const std::size_t wrote =
          std::min(_generator.source(_block.data(), GeneratedSound::MAX_BLOCK, _requested), GeneratedSound::MAX_BLOCK);
      // This test comes before the fields below are set, so the zeros left by stop() are not
      // overwritten.
      if (_state != State::Playing) {
        break;  // the source stopped its own channel
      }
      _requested += wrote;
      _blockLength = wrote;
      _blockPos = 0;
      // A return of 2047 still plays those frames and then ends; 2048 leads to another request.
      _sourceDone = wrote < GeneratedSound::MIN_BLOCK;
      continue;
    }
    const std::size_t n = std::min(frames - done, _blockLength - _blockPos);
    std::memcpy(out + 2 * done, _block.data() + 2 * _blockPos, n * 2 * sizeof(float));
    _blockPos += n;
    _played += n;
    done += n;
  }
  // Ends in the same call that hands out the last frame, so the notice does not wait for another
  // mix.
  if (_state == State::Playing && _sourceDone && _blockPos >= _blockLength) {
    _state = State::Ended;
  }
  return done;
}

void Channel::mixInto(float* out, float* scratch, std::size_t frames) {
  const std::size_t n = render(scratch, frames);
  const auto gl = static_cast<float>(_transform.leftGain());
  const auto gr = static_cast<float>(_transform.rightGain());
  float pl = 0.0f;
  float pr = 0.0f;
  // Only the n rendered frames are added; the rest of out keeps what other channels put there. The
  // sum is not clipped here, only the peaks are.
  for (std::size_t i = 0; i < n; ++i) {
    const float l = scratch[2 * i] * gl;
    const float r = scratch[2 * i + 1] * gr;
    out[2 * i] += l;
    out[2 * i + 1] += r;
    pl = std::max(pl, std::fabs(l));
    pr = std::max(pr, std::fabs(r));
  }
  _leftPeak = std::min(pl, 1.0f);
  _rightPeak = std::min(pr, 1.0f);
}

}  // namespace platform
