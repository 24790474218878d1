#pragma once

#include "platform/output/ArgbPixels.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// Encoded bytes, or why there are none.
struct JpegResult {
  std::vector<uint8_t> bytes;  ///< the JPEG file when ok
  std::string error;           ///< the reason when not ok

  /// True when bytes holds a complete JPEG file.
  bool ok() const { return error.empty() && !bytes.empty(); }
};

/// Encodes 32-bit pictures as baseline JPEG (libjpeg-turbo, 4:2:0 chroma).
/// JPEG has no transparency: every pixel is composited over opaque white, so fully
/// transparent pixels come out white and half-transparent ones are lightened. Premultiplied
/// input is composited directly (c + 255 - a), which equals un-premultiplying and blending.
class JpegEncoder {
 public:
  /// The game saves its pictures at this quality.
  static constexpr int DEFAULT_QUALITY = 85;

  /// Largest width or height that JPEG can store.
  static constexpr int MAX_DIMENSION = 65500;

  /// An encoder for the quality (clamped to 1..100).
  explicit JpegEncoder(int quality = DEFAULT_QUALITY);

  /// The quality in use, 1..100.
  int quality() const { return _quality; }

  /// Encodes the pixels; an empty, oversized or inconsistent view gives an error.
  JpegResult encode(const ArgbPixels& pixels) const;

  /// Encodes a cairo image surface (ARGB32 or RGB24).
  JpegResult encode(cairo_surface_t* surface) const;

  /// One pixel composited over white, as 0x00RRGGBB.
  static uint32_t overWhite(uint32_t argb, ArgbPixels::Alpha alpha);

 private:
  int _quality;
};

}  // namespace platform
