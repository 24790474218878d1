/*
 * Turns 32-bit pixels into a JPEG held in memory. Both encode() overloads meet in the pixel one,
 * which checks the view, owns the buffers and hands plain pointers to compress(), where the
 * libjpeg calls run. compress() converts rows in batches through overWhite() and feeds them to the
 * library. A libjpeg error jumps back into compress(), which returns false with a message that
 * encode() puts into the result.
 */
#include "platform/output/JpegEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace platform {

namespace {

// libjpeg's default error handler ends the process; this one jumps back to encode().
struct ErrorManager {
  // Must stay the first member: onError() casts libjpeg's pointer to base back to the whole
  // struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
  auto* mgr = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, mgr->message);
  // libjpeg expects error_exit not to return. The message is formatted before the jump because
  // compress() reads it after landing.
  std::longjmp(mgr->jump, 1);
}

void onMessage(j_common_ptr) {
  // Warnings are not worth a line on the debug output: the file is still written.
}

// Runs the libjpeg calls; kept free of C++ objects with destructors because of longjmp.
bool compress(const ArgbPixels& px, int quality, unsigned char* rows, int batch, unsigned char** out,
              unsigned long* outSize, char* message) {
  jpeg_compress_struct info;
  ErrorManager err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = onError;
  err.base.output_message = onMessage;
  err.message[0] = '\0';
  // setjmp() returns 0 on the first pass and 1 when onError() jumps here, so errors raised by the
  // calls below end in this block.
  if (setjmp(err.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, outSize);
  info.image_width = static_cast<JDIMENSION>(px.width);
  info.image_height = static_cast<JDIMENSION>(px.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they would also overwrite a
  // quality set earlier.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);

  const size_t rowBytes = static_cast<size_t>(px.width) * 3;
  // One pointer per row of a batch, so batch must not exceed 64; encode() passes 16.
  JSAMPROW pointers[64];
  for (int y = 0; y < px.height;) {
    int count = std::min(batch, px.height - y);
    for (int i = 0; i < count; ++i) {
      unsigned char* dst = rows + rowBytes * static_cast<size_t>(i);
      pointers[i] = dst;
      // stride counts bytes, so the row offset is added to a byte pointer before the cast back to
      // pixels.
      auto src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(px.argb) +
                                                   static_cast<long>(y + i) * px.stride);
      for (int x = 0; x < px.width; ++x) {
        uint32_t c = JpegEncoder::overWhite(src[x], px.alpha);
        dst[0] = static_cast<unsigned char>(c >> 16);
        dst[1] = static_cast<unsigned char>(c >> 8);
        dst[2] = static_cast<unsigned char>(c);
        dst += 3;
      }
    }
    int done = 0;
    // jpeg_write_scanlines() may accept fewer rows than offered, so the rest is offered again from
    // where it stopped.
    while (done < count)
      done += static_cast<int>(jpeg_write_scanlines(&info, pointers + done, static_cast<JDIMENSION>(count - done)));
    y += count;
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

JpegEncoder::JpegEncoder(int quality) : _quality(std::clamp(quality, 1, 100)) {}

uint32_t JpegEncoder::overWhite(uint32_t argb, ArgbPixels::Alpha alpha) {
  uint32_t a = argb >> 24;
  uint32_t r = (argb >> 16) & 0xff;
  uint32_t g = (argb >> 8) & 0xff;
  uint32_t b = argb & 0xff;
  switch (alpha) {
    case ArgbPixels::Alpha::Ignored:
      break;
    case ArgbPixels::Alpha::Premultiplied: {
      // Over white: c + (1 - a) * 255. Channels above alpha are invalid input; clamp them.
      uint32_t add = 255 - a;
      r = std::min<uint32_t>(r + add, 255);
      g = std::min<uint32_t>(g + add, 255);
      b = std::min<uint32_t>(b + add, 255);
      break;
    }
    case ArgbPixels::Alpha::Straight: {
      // Rounded blend with white. For a channel of 200 at alpha 128: 25600 + 32385 + 127 = 58112,
      // and 58112 / 255 gives 227.
      uint32_t white = 255 * (255 - a);
      r = (r * a + white + 127) / 255;
      g = (g * a + white + 127) / 255;
      b = (b * a + white + 127) / 255;
      break;
    }
  }
  return (r << 16) | (g << 8) | b;
}

JpegResult JpegEncoder::encode(const ArgbPixels& px) const {
  JpegResult result;
  if (!px.argb || px.width <= 0 || px.height <= 0) {
    result.error =
        "cannot encode an empty picture (" + std::to_string(px.width) + " x " + std::to_string(px.height) + ")";
    return result;
  }
  if (px.width > MAX_DIMENSION || px.height > MAX_DIMENSION) {
    result.error = "picture of " + std::to_string(px.width) + " x " + std::to_string(px.height) +
                   " is larger than JPEG allows (" + std::to_string(MAX_DIMENSION) + ")";
    return result;
  }
  if (px.stride < px.width * 4 || px.stride % 4 != 0) {
    result.error =
        "row stride " + std::to_string(px.stride) + " does not fit a row of " + std::to_string(px.width) + " pixels";
    return result;
  }
  constexpr int BATCH = 16;
  // Allocated here rather than in compress(), because a longjmp past a vector's destructor is
  // undefined behaviour.
  std::vector<unsigned char> rows(static_cast<size_t>(px.width) * 3 * BATCH);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  char message[JMSG_LENGTH_MAX] = {0};
  bool ok = compress(px, _quality, rows.data(), BATCH, &out, &outSize, message);
  if (ok && out && outSize > 0) {
    result.bytes.assign(out, out + outSize);
  } else {
    result.error = std::string("JPEG encoding failed: ") + (message[0] ? message : "no output");
  }
  // jpeg_mem_dest() allocates with malloc, so the buffer is released with free(), which accepts
  // null when nothing was allocated.
  std::free(out);
  return result;
}

JpegResult JpegEncoder::encode(cairo_surface_t* surface) const {
  ArgbPixels px = ArgbPixels::fromCairo(surface);
  if (!px.argb) {
    JpegResult result;
    result.error = "cannot encode: not an ARGB32 or RGB24 image surface";
    return result;
  }
  return encode(px);
}

}  // namespace platform
