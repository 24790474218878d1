#include "platform/audio/SoundData.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

std::string failure(const std::string& name, const std::string& reason) {
  return "cannot load sound '" + name + "': " + reason;
}

// libsndfile reads the bytes through these callbacks, so files and memory share one path.
struct MemoryStream {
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
  const sf_count_t n = std::min(count, s->size - s->pos);
  std::memcpy(ptr, s->data + s->pos, static_cast<std::size_t>(n));
  s->pos += n;
  return n;
}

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
  sf_command(sf, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
  std::size_t at = 0;
  while ((at = log.find("data", at)) != std::string::npos) {
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if ((at == 0 || log[at - 1] == '\n') && line.find("(should be") != std::string::npos) {
      return true;
    }
    at += 4;
  }
  return false;
}

// Folds any channel layout to interleaved stereo.
std::vector<float> toStereo(const std::vector<float>& in, int channels, std::size_t frames) {
  std::vector<float> out(frames * 2);
  if (channels == 1) {
    for (std::size_t i = 0; i < frames; ++i) {
      out[2 * i] = out[2 * i + 1] = in[i];
    }
  } else if (channels == 2) {
    std::copy(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(frames * 2), out.begin());
  } else {
    constexpr float side = 0.70710678f;
    const float norm = 1.0f / (1.0f + side * static_cast<float>(channels - 2));
    for (std::size_t i = 0; i < frames; ++i) {
      const float* f = &in[i * static_cast<std::size_t>(channels)];
      float shared = 0.0f;
      for (int c = 2; c < channels; ++c) {
        shared += f[c];
      }
      out[2 * i] = (f[0] + side * shared) * norm;
      out[2 * i + 1] = (f[1] + side * shared) * norm;
    }
  }
  return out;
}

// Linear interpolation to MIXER_RATE; the last source frame is held at the very end.
std::vector<float> resample(const std::vector<float>& in, int rate) {
  const std::size_t inFrames = in.size() / 2;
  if (rate == MIXER_RATE || inFrames == 0) {
    return in;
  }
  const auto outFrames =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(double(inFrames) * MIXER_RATE / double(rate))));
  std::vector<float> out(outFrames * 2);
  const double step = double(rate) / MIXER_RATE;
  for (std::size_t i = 0; i < outFrames; ++i) {
    const double src = double(i) * step;
    auto i0 = static_cast<std::size_t>(src);
    if (i0 >= inFrames - 1) {
      out[2 * i] = in[2 * (inFrames - 1)];
      out[2 * i + 1] = in[2 * (inFrames - 1) + 1];
      continue;
    }
    const auto t = static_cast<float>(src - double(i0));
    for (int c = 0; c < 2; ++c) {
      const float a = in[2 * i0 + c];
      const float b = in[2 * (i0 + 1) + c];
      out[2 * i + c] = a + t * (b - a);
    }
  }
  return out;
}

}  // namespace

SoundLoadResult SoundData::load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return {nullptr, failure(name, "cannot be read (" + ec.message() + ")"), {}};
  }
  if (!std::filesystem::exists(status)) {
    return {nullptr, failure(name, "file not found"), {}};
  }
  if (std::filesystem::is_directory(status)) {
    return {nullptr, failure(name, "is a folder, not a sound file"), {}};
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return {nullptr, failure(name, std::string("cannot be read (") + std::strerror(errno) + ")"), {}};
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    return {nullptr, failure(name, "read error"), {}};
  }
  return decode(bytes, name);
}

SoundLoadResult SoundData::fromMemory(std::span<const std::uint8_t> bytes, const std::string& name) {
  return decode(bytes, name);
}

SoundLoadResult SoundData::decode(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.empty()) {
    return {nullptr, failure(name, "the file is empty (zero length)"), {}};
  }
  MemoryStream stream{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
  SF_VIRTUAL_IO io{streamLength, streamSeek, streamRead, streamWrite, streamTell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &stream);
  if (sf == nullptr) {
    return {nullptr, failure(name, openFailureReason(sf_error(nullptr))), {}};
  }
  struct Closer {
    SNDFILE* f;
    ~Closer() { sf_close(f); }
  } closer{sf};

  if (info.channels <= 0 || info.samplerate <= 0) {
    return {nullptr, failure(name, "malformed sound file (no channels or no sample rate)"), {}};
  }
  if (info.frames == 0) {
    return {nullptr, failure(name, "the sound has zero length (no frames)"), {}};
  }
  const double scaledLength = double(info.frames) * MIXER_RATE / double(info.samplerate);
  if (info.frames > 0 && scaledLength > double(MAX_FRAMES)) {
    return {nullptr, failure(name, "too long to decode into memory (over 30 minutes)"), {}};
  }

  // Read in chunks until the decoder stops: the frame count in a header can be wrong.
  const auto channels = static_cast<std::size_t>(info.channels);
  constexpr sf_count_t CHUNK = 4096;
  std::vector<float> raw;
  if (info.frames > 0) {
    raw.reserve(static_cast<std::size_t>(info.frames) * channels);
  }
  std::vector<float> chunk(static_cast<std::size_t>(CHUNK) * channels);
  std::size_t decoded = 0;
  const double maxSourceFrames = double(MAX_FRAMES) * double(info.samplerate) / MIXER_RATE;
  for (;;) {
    const sf_count_t got = sf_readf_float(sf, chunk.data(), CHUNK);
    if (got <= 0) {
      break;
    }
    raw.insert(raw.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(std::size_t(got) * channels));
    decoded += static_cast<std::size_t>(got);
    if (double(decoded) > maxSourceFrames) {
      return {nullptr, failure(name, "too long to decode into memory (over 30 minutes)"), {}};
    }
  }
  if (decoded == 0) {
    return {nullptr, failure(name, "the sound has zero length (no frames could be decoded)"), {}};
  }

  SoundLoadResult result;
  if (info.frames > 0 && decoded < static_cast<std::size_t>(info.frames)) {
    result.warning = "sound '" + name + "' is truncated: decoded " + std::to_string(decoded) + " of " +
                     std::to_string(info.frames) + " frames";
  } else if (dataShorterThanHeader(sf)) {
    result.warning = "sound '" + name + "' is truncated: its header promises more data than the file holds";
  }
  auto sound = std::shared_ptr<SoundData>(new SoundData());
  sound->_samples = resample(toStereo(raw, info.channels, decoded), info.samplerate);
  sound->_name = name;
  sound->_bytesTotal = bytes.size();
  sound->_sourceRate = info.samplerate;
  sound->_sourceChannels = info.channels;
  result.sound = std::move(sound);
  return result;
}

std::shared_ptr<const SoundData> SoundData::fromFrames(std::vector<float> stereo, const std::string& name) {
  stereo.resize(stereo.size() / 2 * 2);
  if (stereo.empty()) {
    return nullptr;
  }
  auto sound = std::shared_ptr<SoundData>(new SoundData());
  sound->_bytesTotal = stereo.size() * sizeof(float);
  sound->_samples = std::move(stereo);
  sound->_name = name;
  return sound;
}

double SoundData::lengthMs() const { return double(frames()) * 1000.0 / MIXER_RATE; }

std::size_t SoundData::extract(float* target, std::size_t count, std::size_t startFrame) const {
  const std::size_t total = frames();
  if (target == nullptr || startFrame >= total) {
    return 0;
  }
  const std::size_t n = std::min(count, total - startFrame);
  std::memcpy(target, _samples.data() + 2 * startFrame, n * 2 * sizeof(float));
  return n;
}

}  // namespace platform
