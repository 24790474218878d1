/*
 * Decodes sound files with libsndfile into memory and hands out their frames as stereo floats.
 * load() reads a file whole and passes the bytes to decode(), which fromMemory() also uses.
 * Decoding takes one of two paths: 16-bit mono or stereo at the mixer's rate is stored as
 * integers, and everything else is folded to stereo and resampled to floats. extract() hides the
 * difference by expanding either form on each read. Failures come back as text in the result,
 * while a truncated sound is still returned with a warning.
 */
#include "platform/audio/SoundData.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>

namespace platform {

namespace {

std::string failure(const std::string& name, const std::string& reason) {
  return "cannot load sound '" + name + "': " + reason;
}

SoundLoadResult failed(const std::string& name, const std::string& reason) {
  SoundLoadResult result;
  result.error = failure(name, reason);
  return result;
}

// libsndfile reads the bytes through these callbacks, so files and memory share one path.
struct MemoryStream {
  // Borrowed, not owned: the bytes must outlive the libsndfile handle that reads them.
  const std::uint8_t* data = nullptr;
  sf_count_t size = 0;
  sf_count_t pos = 0;
};

sf_count_t streamLength(void* user) { return static_cast<MemoryStream*>(user)->size; }

sf_count_t streamSeek(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  sf_count_t base = 0;
  switch (whence) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = s->pos;
      break;
    case SEEK_END:
      base = s->size;
      break;
    default:
      return -1;
  }
  const sf_count_t target = base + offset;
  // A refused seek leaves the position as it was. Seeking past the end is accepted, and
  // streamRead() then returns 0.
  if (target < 0) {
    return -1;
  }
  s->pos = target;
  return s->pos;
}

sf_count_t streamRead(void* ptr, sf_count_t count, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  if (count <= 0 || s->pos >= s->size) {
    return 0;
  }
  // Near the end this gives a short read: 10 bytes asked with 4 left copies 4.
  const sf_count_t n = std::min(count, s->size - s->pos);
  std::memcpy(ptr, s->data + s->pos, static_cast<std::size_t>(n));
  s->pos += n;
  return n;
}

// The callback table has a slot for writing, but the stream is only opened for reading.
sf_count_t streamWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t streamTell(void* user) { return static_cast<MemoryStream*>(user)->pos; }

std::string openFailureReason(int code) {
  switch (code) {
    case SF_ERR_UNRECOGNISED_FORMAT:
      return "not a sound file (format not recognised)";
    case SF_ERR_UNSUPPORTED_ENCODING:
      return "unsupported sound format (the encoding is not supported)";
    case SF_ERR_MALFORMED_FILE:
      return "malformed sound file (" + std::string(sf_error_number(code)) + ")";
    default:
      return "damaged or unsupported sound file (" + std::string(sf_error_number(code)) + ")";
  }
}

// libsndfile shortens a WAV/AIFF whose data chunk is cut off by itself and only notes it
// in its log, as "data : <header size> (should be <real size>)".
bool dataShorterThanHeader(SNDFILE* sf) {
  std::string log(8192, '\0');
  // The buffer starts as zeros, so the part behind the log text cannot match the searches below.
  sf_command(sf, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
  std::size_t at = 0;
  while ((at = log.find("data", at)) != std::string::npos) {
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Counts only when "data" starts a log line, so the word in the middle of another line is
    // ignored.
    if ((at == 0 || log[at - 1] == '\n') && line.find("(should be") != std::string::npos) {
      return true;
    }
    // Steps over this match; otherwise find() would return the same place forever.
    at += 4;
  }
  return false;
}

// Folds one frame of any channel layout to stereo.
void foldToStereo(const float* f, int channels, float& left, float& right) {
  if (channels == 1) {
    left = right = f[0];
  } else if (channels == 2) {
    left = f[0];
    right = f[1];
  } else {
    constexpr float side = 0.70710678f;
    // Scales so that full-scale input in every channel sums to exactly 1. With 6 channels the
    // weights add up to 1 + 4 * 0.7071 = 3.828, so norm is about 0.261. Channels from the third on
    // go equally to both sides.
    const float norm = 1.0f / (1.0f + side * static_cast<float>(channels - 2));
    float shared = 0.0f;
    for (int c = 2; c < channels; ++c) {
      shared += f[c];
    }
    left = (f[0] + side * shared) * norm;
    right = (f[1] + side * shared) * norm;
  }
}

// Linear interpolation to MIXER_RATE as the frames arrive, so that only the result is ever
// held and its size is checked against the limit frame by frame; the last source frame is
// held at the very end. A mono source is kept mono (both sides would be the same).
class StereoResampler {
 public:
  StereoResampler(int rate, std::uint64_t maxFrames, bool mono)
      : _step(double(rate) / MIXER_RATE),
        _ratio(double(MIXER_RATE) / double(rate)),
        _same(rate == MIXER_RATE),
        _channels(mono ? 1 : 2),
        _maxFrames(maxFrames) {}

  void reserve(std::uint64_t frames) {
    // Only a capacity hint, capped by the limit before the cast; push() still grows the buffer as
    // needed.
    _out.reserve(static_cast<std::size_t>(std::min(frames, _maxFrames)) * _channels);
  }

  // False when the result would pass the limit.
  bool push(float left, float right) {
    if (_same) {
      ++_in;
      return emit(left, right);
    }
    // The first source frame is only remembered, since interpolation needs a frame on each side.
    if (_in > 0) {
      // Every output frame whose source position lies in [_in - 1, _in).
      for (;;) {
        // Computed from the output count instead of summed step by step, so rounding errors do not
        // pile up. At 22050 Hz into 44100 the step is 0.5: the second push emits positions 0 and
        // 0.5, then stops at 1, which belongs to the next push.
        const double src = double(_made) * _step;
        if (src >= double(_in)) {
          break;
        }
        const auto t = static_cast<float>(src - double(_in - 1));
        if (!emit(_left + t * (left - _left), _right + t * (right - _right))) {
          return false;
        }
      }
    }
    _left = left;
    _right = right;
    ++_in;
    return true;
  }

  // Completes the result to its length; false when that passes the limit.
  bool finish() {
    if (_same || _in == 0) {
      return true;
    }
    // Rounds to the nearest length but gives at least one frame, so a very short sound at a high
    // rate does not vanish.
    const auto total = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(double(_in) * _ratio)));
    if (total > _maxFrames) {
      return false;
    }
    // Rounding down can leave a frame too many. Twelve frames at ten times the mixer's rate have
    // made 2, from positions 0 and 10, but 1.2 rounds to 1.
    if (_made > total) {
      _out.resize(static_cast<std::size_t>(total) * _channels);
      _made = total;
    }
    // Holds the last source frame: two frames at 22050 Hz have made 2 of 4 by now, and the last is
    // repeated twice. emit() cannot refuse here because total was checked against the limit.
    while (_made < total) {
      emit(_left, _right);
    }
    return true;
  }

  std::uint64_t sourceFrames() const { return _in; }

  std::vector<float> take() {
    _out.shrink_to_fit();
    return std::move(_out);
  }

 private:
  bool emit(float left, float right) {
    // Every output frame passes this test, so the buffer cannot grow past the limit whatever the
    // header claimed.
    if (_made >= _maxFrames) {
      return false;
    }
    _out.push_back(left);
    if (_channels == 2) {
      _out.push_back(right);
    }
    ++_made;
    return true;
  }

  double _step;
  double _ratio;
  bool _same;
  std::size_t _channels;
  std::uint64_t _maxFrames;
  std::uint64_t _in = 0;
  std::uint64_t _made = 0;
  float _left = 0.0f;
  float _right = 0.0f;
  std::vector<float> _out;
};

// 16-bit samples as libsndfile gives them in float: exactly, so keeping the integers loses nothing.
constexpr float PCM16_SCALE = 1.0f / 32768.0f;

// Rounds up, so a file one byte over 256 MB is reported as 257 MB and not as the limit itself.
std::string megabytes(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

std::string tooLargeReason(std::uint64_t maxBytes) {
  // Counts 8 bytes per frame, as for stereo floats, even though mono and 16-bit sounds are held in
  // less.
  return "too large to decode into memory (more than " + megabytes(maxBytes) + " of samples, " +
         std::to_string(maxBytes / (2 * sizeof(float)) / MIXER_RATE) + " s at most)";
}

// A sound file bigger than this is not read at all: no sound that fits the sample limit
// needs so many bytes.
constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t(256) << 20;

}  // namespace

SoundLoadResult SoundData::load(const std::filesystem::path& file, std::uint64_t maxBytes) {
  const std::string name = file.string();
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  // A missing file may also set the error code; it is let through to get the plainer message
  // below.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return failed(name, "cannot be read (" + ec.message() + ")");
  }
  if (!std::filesystem::exists(status)) {
    return failed(name, "file not found");
  }
  if (std::filesystem::is_directory(status)) {
    return failed(name, "is a folder, not a sound file");
  }
  // Only a regular file has a size worth asking for. If the size cannot be read, the check is
  // skipped and reading goes on.
  if (std::filesystem::is_regular_file(status)) {
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > MAX_FILE_BYTES) {
      SoundLoadResult result = failed(name, "too large to read (" + megabytes(size) + " file)");
      result.tooLarge = true;
      return result;
    }
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return failed(name, std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    return failed(name, "not enough memory to read it");
  }
  if (in.bad()) {
    return failed(name, "read error");
  }
  // The result keeps its own samples, so the file bytes can go when this returns.
  return decode(bytes, name, maxBytes);
}

SoundLoadResult SoundData::fromMemory(std::span<const std::uint8_t> bytes, const std::string& name,
                                      std::uint64_t maxBytes) {
  return decode(bytes, name, maxBytes);
}

SoundLoadResult SoundData::decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                  std::uint64_t maxBytes) {
  // A caller can lower the limit but not raise it above MAX_BYTES.
  maxBytes = std::min(maxBytes, MAX_BYTES);
  const std::uint64_t maxFrames = maxBytes / (2 * sizeof(float));
  SoundLoadResult tooLarge = failed(name, tooLargeReason(maxBytes));
  tooLarge.tooLarge = true;
  if (bytes.empty()) {
    return failed(name, "the file is empty (zero length)");
  }
  MemoryStream stream{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
  SF_VIRTUAL_IO io{streamLength, streamSeek, streamRead, streamWrite, streamTell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &stream);
  if (sf == nullptr) {
    // No handle exists after a failed open, so the error is asked for with a null one.
    return failed(name, openFailureReason(sf_error(nullptr)));
  }
  // Closes the handle on every return below and when an exception passes. It is declared after
  // stream, so it is destroyed while the stream still exists.
  struct Closer {
    SNDFILE* f;
    ~Closer() { sf_close(f); }
  } closer{sf};

  if (info.channels <= 0 || info.samplerate <= 0) {
    return failed(name, "malformed sound file (no channels or no sample rate)");
  }
  if (info.frames == 0) {
    return failed(name, "the sound has zero length (no frames)");
  }
  // The header's length is only used to refuse early; the decoding below checks the real size.
  const double scaledLength = double(info.frames) * MIXER_RATE / double(info.samplerate);
  // The half matches the rounding in finish(): with a limit of 1000 frames, 1000.4 rounds to 1000
  // and passes, while 1000.5 rounds to 1001 and is refused.
  if (info.frames > 0 && scaledLength >= double(maxFrames) + 0.5) {
    return tooLarge;
  }
  const std::uint64_t expected = info.frames > 0 ? static_cast<std::uint64_t>(std::llround(scaledLength)) : 0;

  try {
    const auto channels = static_cast<std::size_t>(info.channels);
    constexpr sf_count_t CHUNK = 1024;
    // A lying header could ask for anything, so it only sizes the first allocation, and not by much.
    constexpr std::uint64_t FIRST_RESERVE = std::uint64_t(1) << 20;
    // 16-bit mono or stereo at the mixer's rate is kept as it is in the file: a quarter or half
    // the size of stereo floats, and the same samples.
    const bool keepPcm16 =
        (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && info.samplerate == MIXER_RATE && channels <= 2;
    std::vector<std::int16_t> pcm;
    std::uint64_t decoded = 0;
    StereoResampler out(info.samplerate, maxFrames, channels == 1);
    if (keepPcm16) {
      pcm.reserve(static_cast<std::size_t>(std::min(FIRST_RESERVE, expected)) * channels);
      for (;;) {
        const std::size_t at = pcm.size();
        // Grows by a whole chunk so libsndfile can write straight into the vector, then trims to
        // the frames that came. A negative count is trimmed as zero.
        pcm.resize(at + static_cast<std::size_t>(CHUNK) * channels);
        const sf_count_t got = sf_readf_short(sf, pcm.data() + at, CHUNK);
        pcm.resize(at + static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * channels);
        if (got <= 0) {
          break;
        }
        decoded += static_cast<std::uint64_t>(got);
        // Checked after each chunk, so the buffer passes the limit by less than one chunk before
        // decoding gives up.
        if (decoded > maxFrames) {
          return tooLarge;
        }
      }
      pcm.shrink_to_fit();
    } else {
      std::vector<float> chunk(static_cast<std::size_t>(CHUNK) * channels);
      out.reserve(std::min(FIRST_RESERVE, expected));
      for (;;) {
        const sf_count_t got = sf_readf_float(sf, chunk.data(), CHUNK);
        if (got <= 0) {
          break;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
          float left = 0.0f;
          float right = 0.0f;
          foldToStereo(&chunk[i * channels], info.channels, left, right);
          if (!out.push(left, right)) {
            return tooLarge;
          }
        }
      }
      // Source frames, not resampled ones, because the truncation check below compares them with
      // the header's count.
      decoded = out.sourceFrames();
    }
    if (decoded == 0) {
      return failed(name, "the sound has zero length (no frames could be decoded)");
    }
    // Only the float path has a tail to complete; the integer path is already at the mixer's rate.
    if (!keepPcm16 && !out.finish()) {
      return tooLarge;
    }

    SoundLoadResult result;
    // A short sound is a warning, not a failure: what was decoded is still returned. The log is
    // consulted only when the frame counts agree, as they can once libsndfile has corrected the
    // length.
    if (info.frames > 0 && decoded < static_cast<std::uint64_t>(info.frames)) {
      result.warning = "sound '" + name + "' is truncated: decoded " + std::to_string(decoded) + " of " +
                       std::to_string(info.frames) + " frames";
    } else if (dataShorterThanHeader(sf)) {
      result.warning = "sound '" + name + "' is truncated: its header promises more data than the file holds";
    }
    auto sound = std::shared_ptr<SoundData>(new SoundData());
    // Just one of the two buffers is filled, and extract() picks its path by whether _pcm16 is
    // empty.
    if (keepPcm16) {
      sound->_pcm16 = std::move(pcm);
    } else {
      sound->_samples = out.take();
    }
    // This is the layout held in memory, at most 2, while _sourceChannels keeps the file's own
    // count.
    sound->_channels = channels == 1 ? 1 : 2;
    sound->_name = name;
    sound->_bytesTotal = bytes.size();
    sound->_sourceRate = info.samplerate;
    sound->_sourceChannels = info.channels;
    result.sound = std::move(sound);
    return result;
  } catch (const std::bad_alloc&) {
    return failed(name, "not enough memory to decode it");
  }
}

std::shared_ptr<const SoundData> SoundData::fromFrames(std::vector<float> stereo, const std::string& name) {
  // Drops an odd float at the end, as half a frame cannot be played: 5 floats become 4.
  stereo.resize(stereo.size() / 2 * 2);
  if (stereo.empty()) {
    return nullptr;
  }
  auto sound = std::shared_ptr<SoundData>(new SoundData());
  // Must come before the move on the next line, which takes the contents of stereo.
  sound->_bytesTotal = stereo.size() * sizeof(float);
  sound->_samples = std::move(stereo);
  sound->_name = name;
  return sound;
}

double SoundData::lengthMs() const { return double(frames()) * 1000.0 / MIXER_RATE; }

std::size_t SoundData::extract(float* target, std::size_t count, std::size_t startFrame) const {
  const std::size_t total = frames();
  // Returning 0 at or past the end also keeps the subtraction below from wrapping.
  if (target == nullptr || startFrame >= total) {
    return 0;
  }
  const std::size_t n = std::min(count, total - startFrame);
  if (!_pcm16.empty()) {
    // Frame 10 starts at index 10 in mono and at index 20 in stereo.
    const std::int16_t* from = _pcm16.data() + _channels * startFrame;
    if (_channels == 2) {
      for (std::size_t i = 0; i < 2 * n; ++i) {
        // Maps -32768 to -1.0 and 32767 to just under 1.0.
        target[i] = static_cast<float>(from[i]) * PCM16_SCALE;
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        target[2 * i] = target[2 * i + 1] = static_cast<float>(from[i]) * PCM16_SCALE;
      }
    }
  } else if (_channels == 2) {
    std::memcpy(target, _samples.data() + 2 * startFrame, n * 2 * sizeof(float));
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      // Mono is widened here, on each read, so callers receive two floats per frame whatever is
      // stored.
      target[2 * i] = target[2 * i + 1] = _samples[startFrame + i];
    }
  }
  return n;
}

std::vector<float> SoundData::samples() const {
  // A full stereo copy, which can be much larger than heldBytes(): 16-bit mono grows from 2 to 8
  // bytes per frame.
  std::vector<float> all(2 * frames());
  extract(all.data(), frames(), 0);
  return all;
}

std::uint64_t SoundData::heldBytes() const {
  // One of the two terms is zero, since a sound fills a single buffer.
  return _pcm16.size() * sizeof(std::int16_t) + _samples.size() * sizeof(float);
}

}  // namespace platform
