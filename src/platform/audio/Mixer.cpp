/*
 * Sums the playing channels into one stereo block, then applies the global gain and clips the
 * result. play() appends to the channel list, and mix() renders each channel through a shared
 * scratch buffer and drops those that no longer play. Channels that ended wait in a queue until
 * deliverNotices() runs their callbacks outside the mix, where they may start sounds or mix again.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

Mixer::Mixer() = default;
Mixer::~Mixer() = default;

std::shared_ptr<Channel> Mixer::play(std::shared_ptr<const SoundData> sound, double startMs, int loops,
                                     const SoundTransform& transform) {
  if (!sound || sound->frames() == 0 || activeChannels() >= _maxChannels) {
    return nullptr;
  }
  if (std::isnan(startMs) || startMs < 0.0) {
    startMs = 0.0;
  }
  // The small addend keeps a time computed from a whole frame from being floored to the frame
  // before it through rounding error.
  const double startFrame = std::floor(startMs * MIXER_RATE / 1000.0 + 1e-9);
  // Compared as doubles first, because casting a huge or infinite value to an integer would be
  // undefined.
  const std::size_t start =
      startFrame >= double(sound->frames()) ? sound->frames() : static_cast<std::size_t>(startFrame);
  auto channel = std::shared_ptr<Channel>(new Channel(std::move(sound), start, std::max(loops, 1), transform));
  _channels.push_back(channel);
  return channel;
}

std::shared_ptr<Channel> Mixer::play(GeneratedSound sound, const SoundTransform& transform) {
  if (!sound.source || activeChannels() >= _maxChannels) {
    return nullptr;
  }
  auto channel = std::shared_ptr<Channel>(new Channel(std::move(sound), transform));
  _channels.push_back(channel);
  return channel;
}

void Mixer::mix(float* out, std::size_t frames) {
  if (out == nullptr || frames == 0) {
    return;
  }
  std::fill(out, out + 2 * frames, 0.0f);
  // A nested call must stop here: the outer mix is still using _scratch and walking the channels.
  if (_mixing) {
    return;
  }
  _mixing = true;
  // Clears the flag even if a source throws; otherwise every later mix would be silent.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{_mixing};

  if (_scratch.size() < 2 * frames) {
    _scratch.resize(2 * frames);
  }
  // Sources may start channels while we mix; those join at the next mix.
  const std::size_t count = _channels.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A source may call play() and reallocate _channels, so the loop goes by index and holds its
    // own reference.
    std::shared_ptr<Channel> channel = _channels[i];
    channel->mixInto(out, _scratch.data(), frames);
    if (channel->hasEnded()) {
      _notices.push_back(channel);
    }
  }
  // A channel that ended in this block keeps this block's peaks until the next mix.
  for (const auto& c : _retired) {
    c->_leftPeak = c->_rightPeak = 0.0f;
  }
  _retired.clear();
  std::erase_if(_channels, [this](const std::shared_ptr<Channel>& c) {
    if (c->isPlaying()) {
      return false;
    }
    if (c->hasEnded()) {
      _retired.push_back(c);
    }
    return true;
  });

  const auto gl = static_cast<float>(_global.leftGain());
  const auto gr = static_cast<float>(_global.rightGain());
  float pl = 0.0f;
  float pr = 0.0f;
  for (std::size_t i = 0; i < frames; ++i) {
    float l = out[2 * i] * gl;
    float r = out[2 * i + 1] * gr;
    // NaN is tested first because std::clamp would let it through.
    l = std::isnan(l) ? 0.0f : std::clamp(l, -1.0f, 1.0f);
    r = std::isnan(r) ? 0.0f : std::clamp(r, -1.0f, 1.0f);
    out[2 * i] = l;
    out[2 * i + 1] = r;
    pl = std::max(pl, std::fabs(l));
    pr = std::max(pr, std::fabs(r));
  }
  _leftPeak = pl;
  _rightPeak = pr;
  _framesMixed += frames;
}

std::size_t Mixer::deliverNotices() {
  std::vector<std::shared_ptr<Channel>> due;
  // Swapping first lets a callback that mixes queue new notices without disturbing this loop.
  due.swap(_notices);
  std::size_t called = 0;
  for (const auto& channel : due) {
    // Calls a copy, so a callback may replace or remove its own notice while it runs.
    if (Channel::EndNotice notice = channel->_onEnd) {
      notice(*channel);
      ++called;
    }
  }
  return called;
}

void Mixer::setGlobalTransform(const SoundTransform& transform) { _global = transform.clamped(); }

void Mixer::setGlobalVolume(double volume) { setGlobalTransform(SoundTransform{volume, _global.pan}); }

void Mixer::stopAll() {
  // Stopped channels stay listed until the next mix, so this does not change the list under a
  // running mix.
  for (const auto& c : _channels) {
    c->stop();
  }
}

std::size_t Mixer::activeChannels() const {
  return static_cast<std::size_t>(
      std::count_if(_channels.begin(), _channels.end(), [](const auto& c) { return c->isPlaying(); }));
}

void Mixer::setMaxChannels(std::size_t count) { _maxChannels = std::max<std::size_t>(count, 1); }

}  // namespace platform
