#include "game_engine/sound/SoundTrack.h"
#include <cmath>
#include "game_engine/sound/SoundList.h"
#include "platform/Services.h"
#include "platform/audio/Channel.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundData.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Trace.h"

namespace game_engine::sound {

namespace {
// Music loops are played as one long channel of many passes, so that no tick of silence falls
// between the passes (a restart from the end notice waits for the next tick).
constexpr int MUSIC_LOOP_PASSES = 1000000;
// A stereo frame of 32-bit floats: the unit in which pitch playback counts its skip bounds.
constexpr std::uint32_t BYTES_PER_FRAME = 8;

void nullChannel() { rt::trace(SoundTrack::NULL_CHANNEL_LINE); }
}  // namespace

SoundTrack::SoundTrack(std::shared_ptr<const platform::SoundData> sound, bool type, CompleteHandler complete)
    : _soundObj(std::move(sound)), _complete(std::move(complete)), _type(type) {
  if (_soundObj) {
    _channel = std::make_shared<platform::Channel>();
    _transform = platform::SoundTransform{};
  } else {
    _type = false;
  }
}

SoundTrack::~SoundTrack() {
  if (_channel) _channel->setOnEnd({});
}

bool SoundTrack::mayStart() {
  auto& list = SoundList::singleton();
  bool allowed = _soundObj && (_type ? list.isMusicPlaying : list.isSoundPlaying);
  if (!allowed) isPlaying = isLoop = false;
  return allowed;
}

void SoundTrack::start(double ms, int passes) {
  // A long music loop left running would never end on its own: it is cut when a newer
  // channel takes over. Single passes are left to play out, as every start's are.
  if (_channel && _multiPass) _channel->stop();
  _multiPass = passes > 1;
  auto* mixer = platform::services().mixer;
  _channel = mixer ? mixer->play(_soundObj, ms, passes) : nullptr;
  setupChannel();
}

void SoundTrack::setOnComplete(CompleteHandler handler) {
  _complete = std::move(handler);
  // A channel of many passes sends its notice only after the last one.
  if (_complete && _multiPass && isLoop && isPlaying && _channel && _channel->isPlaying())
    start(_channel->position(), 1);
}

int SoundTrack::loopPasses() const { return _type && !_complete ? MUSIC_LOOP_PASSES : 1; }

void SoundTrack::setupChannel() {
  if (!_channel) {
    isPlaying = isLoop = false;
    _multiPass = false;
    nullChannel();
    return;
  }
  if (_volume < 1) setVolume(_volume);
  if (_pan != 0) setPan(_pan);
  if (!_channel->hasOnEnd()) {
    // Channel notices and block requests may come after the track is gone: bound to its life.
    _channel->setOnEnd(rt::lifeBound(this, &SoundTrack::onChannelEnd));
  }
}

void SoundTrack::play(bool resume) {
  if (!mayStart()) return;
  isPlaying = true;
  start(resume ? _pos : 0, 1);
}

void SoundTrack::playFrom(std::int32_t mPos) {
  if (!mayStart()) return;
  isPlaying = true;
  _pos = mPos;
  start(_pos, 1);
}

void SoundTrack::loop(std::int32_t loopPosition, bool resume) {
  if (!mayStart()) return;
  isPlaying = isLoop = true;
  _loopPos = loopPosition;
  double at = resume ? _pos : _loopPos;
  // Only a pass that begins at the restart point may be repeated inside one channel.
  start(at, at == _loopPos ? loopPasses() : 1);
}

void SoundTrack::onChannelEnd(platform::Channel& ended) {
  bool newest = &ended == _channel.get();
  if (newest) _multiPass = false;
  _pos = 0;
  if (isLoop) {
    _pos = _loopPos;
    start(_loopPos, loopPasses());
  } else {
    isPlaying = false;
  }
  if (_complete) _complete(*this);
}

void SoundTrack::pause() {
  isPlaying = false;
  if (!_channel) return nullChannel();
  _pos = static_cast<std::int32_t>(_channel->position());
  _channel->stop();
  _pitchActive = false;
}

void SoundTrack::stop() {
  isPlaying = isLoop = false;
  _pos = _loopPos = 0;
  _pitchActive = false;
  _target.clear();
  if (!_channel) return nullChannel();
  _channel->stop();
}

void SoundTrack::cleanup() {
  stop();
  // Decoded sounds hold no open stream, so there is nothing to close.
  if (_channel) _channel->setOnEnd({});
}

void SoundTrack::applyVolume() {
  double v = _volume * SoundList::singleton().groupVolume(_type);
  auto t = _channel->transform();
  t.volume = v;
  _channel->setTransform(t);
  if (_transform) _transform->volume = v;
}

void SoundTrack::setVolume(double value) {
  if (!_channel) return nullChannel();
  _volume = value;
  applyVolume();
}

void SoundTrack::setPan(double value) {
  if (!_channel || !_transform) return nullChannel();
  _pan = value;
  _transform->pan = value;
  auto t = _channel->transform();
  t.pan = value;
  _channel->setTransform(t);
}

double SoundTrack::position() const {
  if (!_channel) {
    nullChannel();
    return 0;
  }
  return _channel->position();
}

std::optional<SoundLevels> SoundTrack::levels() const {
  if (!_channel) {
    nullChannel();
    return std::nullopt;
  }
  return SoundLevels{_channel->leftPeak(), _channel->rightPeak()};
}

double SoundTrack::rightLevel() const {
  auto l = levels();
  return l ? l->right : 0;
}

double SoundTrack::leftLevel() const {
  auto l = levels();
  return l ? l->left : 0;
}

double SoundTrack::peak() const {
  auto l = levels();
  return l ? (l->left + l->right) / 2 : 0;
}

void SoundTrack::pitchPlay(std::uint32_t skip_bytes_at_start, std::uint32_t skip_bytes_at_end) {
  if (!mayStart()) return;
  _skip_bytes_at_start = skip_bytes_at_start;
  _skip_bytes_at_end = skip_bytes_at_end;
  _target.clear();
  _position = 0;
  _pitchRate = 0;
  _pitchBuilt = true;
  _pitchActive = true;
  if (_channel && _multiPass) _channel->stop();
  _multiPass = false;
  platform::GeneratedSound generated;
  generated.source = rt::lifeBound(this, [](SoundTrack& track, float* out, std::size_t maxFrames, std::uint64_t) {
    return track.pitchBlock(out, maxFrames);
  });
  auto* mixer = platform::services().mixer;
  _channel = mixer ? mixer->play(std::move(generated)) : nullptr;
  isPlaying = true;
  setupChannel();
}

std::size_t SoundTrack::pitchBlock(float* out, std::size_t maxFrames) {
  const std::size_t block = std::min(BLOCK_SIZE, maxFrames);
  if (!_pitchActive || !_soundObj) return 0;  // stopped: the sound ends after what it played
  const double rate = _pitchRate;

  // The read position wraps back once it passes the end bound (bounds are bytes of float frames).
  const double total = static_cast<double>(_soundObj->frames());
  const double endBound = total - static_cast<double>(_skip_bytes_at_end / BYTES_PER_FRAME);
  if (_position > endBound) _position = static_cast<double>(_skip_bytes_at_start / BYTES_PER_FRAME);

  const double scaled = static_cast<double>(BLOCK_SIZE) * rate;
  const double base = std::floor(_position);
  double frac = _position - base;
  double target = frac;
  long fetched = -1;
  const std::size_t need = static_cast<std::size_t>(std::ceil(scaled)) + 2;
  _target.assign(need * 2, 0.0f);
  const std::size_t got = _soundObj->extract(_target.data(), need, static_cast<std::size_t>(base));
  std::size_t n = 0;
  if (got == need)
    n = BLOCK_SIZE;
  else if (rate > 0)
    n = static_cast<std::size_t>(std::floor(static_cast<double>(got) / rate));
  n = std::min(n, block);

  auto sample = [&](long frame, int side) -> float {
    if (frame < 0 || static_cast<std::size_t>(frame) >= got) return 0.0f;
    return _target[static_cast<std::size_t>(frame) * 2 + static_cast<std::size_t>(side)];
  };
  float l0 = 0, r0 = 0, l1 = 0, r1 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    long whole = static_cast<long>(std::floor(target));
    if (whole != fetched) {
      fetched = whole;
      l0 = sample(fetched, 0);
      r0 = sample(fetched, 1);
      l1 = sample(fetched + 1, 0);
      r1 = sample(fetched + 1, 1);
    }
    out[i * 2] = static_cast<float>(l0 + frac * (l1 - l0));
    out[i * 2 + 1] = static_cast<float>(r0 + frac * (r1 - r0));
    target += rate;
    frac += rate;
    frac -= std::floor(frac);
  }
  for (std::size_t i = n; i < block; ++i) out[i * 2] = out[i * 2 + 1] = 0.0f;
  _position += scaled;
  return block;
}

}  // namespace game_engine::sound

RT_DEFINE_CLASS(game_engine::sound::SoundTrack, "game_engine.sound::SoundTrack")
