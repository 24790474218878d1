/*
 * Keeps pixels premultiplied in a cairo image surface and converts to and from straight colour for
 * single pixels, regions, histograms and PNG data. Region methods first pass their rectangle
 * through clip, which yields whole pixel bounds or tells them to stop. Because cairo may draw into
 * the same memory, pixel access is preceded by a flush, and writes end in changed, which marks the
 * surface dirty and logs the touched area under a new version. changedSince merges those entries
 * so that a reader can refresh only part of its copy.
 */
#include "runtime/graphics/BitmapData.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rt {

namespace {

constexpr int kMaxSide = 32767;  // cairo's limit for image surfaces

// Scales each colour channel by alpha, where adding 127 rounds to the nearest: channel 100 at
// alpha 128 gives (12800 + 127) / 255 = 50. Alpha 255 and 0 leave early, as the first changes
// nothing and the second keeps no colour.
inline uint32_t premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto ch = [&](int sh) { return ((((argb >> sh) & 0xFF) * a + 127) / 255) << sh; };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}

// Undoes premultiply with the same rounding: 50 at alpha 128 gives (12750 + 64) / 128 = 100. The
// cap at 255 matters when a channel exceeds its alpha, as the result would otherwise spill into
// the neighbouring channel's bits.
inline uint32_t unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto ch = [&](int sh) { return std::min<uint32_t>(255, (((p >> sh) & 0xFF) * 255 + a / 2) / a) << sh; };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}

// Source over destination, both premultiplied.
inline uint32_t over(uint32_t s, uint32_t d) {
  uint32_t sa = s >> 24;
  if (sa == 255) return s;
  if (sa == 0) return d;
  // The destination keeps the share the source leaves open: 0x80800000 over 0xFF0000FF has k = 127
  // and gives 0xFF80007F. Over an opaque destination alpha sums to 255, so opaque bitmaps stay
  // opaque.
  uint32_t k = 255 - sa;
  auto ch = [&](int sh) {
    return std::min<uint32_t>(255, ((s >> sh) & 0xFF) + (((d >> sh) & 0xFF) * k + 127) / 255) << sh;
  };
  return ch(24) | ch(16) | ch(8) | ch(0);
}

void setError(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fill) : _transparent(transparent) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw std::invalid_argument("BitmapData: invalid size " + std::to_string(width) + " x " + std::to_string(height));
  _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
    // A failed create still returns a surface object, and the destructor does not run when a
    // constructor throws, so it is released here.
    cairo_surface_destroy(_surface);
    _surface = nullptr;
    throw std::runtime_error("BitmapData: cannot allocate " + std::to_string(width) + " x " + std::to_string(height));
  }
  _width = width;
  _height = height;
  _stride = cairo_image_surface_get_stride(_surface) / 4;
  fillRect(rect(), fill);
}

BitmapData::~BitmapData() {
  if (_surface) cairo_surface_destroy(_surface);
}

uint32_t* BitmapData::row(int y) const {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(_surface)) + static_cast<size_t>(y) * _stride;
}

void BitmapData::changed() { changed(0, 0, _width, _height); }

void BitmapData::changed(int x0, int y0, int x1, int y1) {
  if (_surface) cairo_surface_mark_dirty(_surface);
  ++_version;
  // The slot is the version modulo 8, so change 9 overwrites change 1. Storing the version lets
  // changedSince tell whether a slot still holds the change it wants.
  _changes[_version % KEPT_CHANGES] = {_version, x0, y0, x1, y1};
}

bool BitmapData::changedSince(uint64_t version, Rectangle& area) const {
  area = {};
  if (version >= _version) return true;
  // Beyond 8 changes the oldest entry needed has been overwritten, so the caller must treat the
  // whole bitmap as changed.
  if (_version - version > KEPT_CHANGES) return false;
  // Starts inverted so that the first entry sets the box: changes (0, 0)-(10, 10) and (20, 5)-(30,
  // 8) merge to (0, 0)-(30, 10).
  int x0 = _width, y0 = _height, x1 = 0, y1 = 0;
  for (uint64_t v = version + 1; v <= _version; ++v) {
    const Change& c = _changes[v % KEPT_CHANGES];
    // dispose raises the version without an entry, so its slot does not hold that number and the
    // answer is false.
    if (c.version != v) return false;
    x0 = std::min(x0, c.x0);
    y0 = std::min(y0, c.y0);
    x1 = std::max(x1, c.x1);
    y1 = std::max(y1, c.y1);
  }
  if (x1 > x0 && y1 > y0) area = {double(x0), double(y0), double(x1 - x0), double(y1 - y0)};
  return true;
}

// Turns a rectangle into pixel bounds x0..x1 and y0..y1, ends excluded, and returns false with the
// outputs untouched when nothing is left. The edges are rounded, not the size: x 1.4 with width
// 2.2 gives 1 and 4, three columns. The negated tests also reject a NaN width or height.
bool BitmapData::clip(const Rectangle& r, int& x0, int& y0, int& x1, int& y1) const {
  if (!_surface || !(r.width > 0) || !(r.height > 0)) return false;
  auto rd = [](double v) { return static_cast<long>(std::clamp(std::lround(v), -1L << 30, 1L << 30)); };
  long l = std::max(0L, rd(r.x)), t = std::max(0L, rd(r.y));
  long rr = std::min<long>(_width, rd(r.x + r.width)), b = std::min<long>(_height, rd(r.y + r.height));
  if (l >= rr || t >= b) return false;
  x0 = static_cast<int>(l);
  y0 = static_cast<int>(t);
  x1 = static_cast<int>(rr);
  y1 = static_cast<int>(b);
  return true;
}

// The bitmap keeps ownership of the pointer. Whoever draws into it must call markDirty afterwards,
// or the version stays the same and an opaque bitmap may keep translucent pixels.
cairo_surface_t* BitmapData::surface() const {
  if (_surface) cairo_surface_flush(_surface);
  return _surface;
}

void BitmapData::markDirty() { markDirty(rect()); }

void BitmapData::markDirty(const Rectangle& area) {
  if (!_surface) return;
  // Rounds outwards so that clip has nothing left to round: x 1.2 with width 2.1 covers columns 1
  // to 3.
  Rectangle out{std::floor(area.x), std::floor(area.y), 0, 0};
  out.width = std::ceil(area.x + area.width) - out.x;
  out.height = std::ceil(area.y + area.height) - out.y;
  int x0, y0, x1, y1;
  if (!clip(out, x0, y0, x1, y1)) return;
  if (!_transparent) {  // cairo may have written alpha; an opaque bitmap stays opaque
    cairo_surface_flush(_surface);
    for (int y = y0; y < y1; ++y) {
      uint32_t* p = row(y);
      // Only pixels that lost full alpha are rewritten, with their straight colour made opaque; a
      // fully transparent one becomes black.
      for (int x = x0; x < x1; ++x)
        if ((p[x] >> 24) != 255) p[x] = unpremultiply(p[x]) | 0xFF000000u;
    }
  }
  changed(x0, y0, x1, y1);
}

uint32_t BitmapData::getPixel32(int x, int y) const {
  if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return 0;
  cairo_surface_flush(_surface);
  return unpremultiply(row(y)[x]);
}

uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
  if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return;
  if (!_transparent) argb |= 0xFF000000u;
  cairo_surface_flush(_surface);
  row(y)[x] = premultiply(argb);
  changed(x, y, x + 1, y + 1);
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
  int x0, y0, x1, y1;
  if (!clip(r, x0, y0, x1, y1)) return;
  if (!_transparent) argb |= 0xFF000000u;
  uint32_t p = premultiply(argb);
  cairo_surface_flush(_surface);
  for (int y = y0; y < y1; ++y) std::fill(row(y) + x0, row(y) + x1, p);
  changed(x0, y0, x1, y1);
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point destPoint, bool mergeAlpha) {
  int sx0, sy0, sx1, sy1;
  if (!_surface || !source.clip(sourceRect, sx0, sy0, sx1, sy1)) return;
  // Where the unclipped source rectangle's corner lands; clipping the source shifts it.
  long dx = std::lround(destPoint.x) + (sx0 - std::lround(sourceRect.x));
  // The same shift in y: a source y of -3 is clipped to 0, so with destination y 10 the copy
  // starts at dy = 13.
  long dy = std::lround(destPoint.y) + (sy0 - std::lround(sourceRect.y));
  long w = sx1 - sx0, h = sy1 - sy0;
  // A start left of the bitmap drops source columns instead: dx = -4 advances sx0 by 4 and narrows
  // w by 4.
  if (dx < 0) {
    sx0 -= static_cast<int>(dx);
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy0 -= static_cast<int>(dy);
    h += dy;
    dy = 0;
  }
  w = std::min<long>(w, _width - dx);
  h = std::min<long>(h, _height - dy);
  if (w <= 0 || h <= 0) return;
  cairo_surface_flush(source._surface);
  cairo_surface_flush(_surface);
  // Read the whole block first so that copying within one bitmap may overlap.
  std::vector<uint32_t> block(static_cast<size_t>(w * h));
  for (long y = 0; y < h; ++y)
    std::memcpy(&block[static_cast<size_t>(y * w)], source.row(static_cast<int>(sy0 + y)) + sx0, w * 4);
  for (long y = 0; y < h; ++y) {
    uint32_t* d = row(static_cast<int>(dy + y)) + dx;
    const uint32_t* s = &block[static_cast<size_t>(y * w)];
    // Both sides are premultiplied, so plain copies need no conversion. An opaque bitmap that
    // takes a translucent pixel keeps its straight colour and drops the alpha.
    for (long x = 0; x < w; ++x) {
      if (mergeAlpha)
        d[x] = over(s[x], d[x]);
      else
        d[x] = _transparent || (s[x] >> 24) == 255 ? s[x] : unpremultiply(s[x]) | 0xFF000000u;
    }
  }
  changed(int(dx), int(dy), int(dx + w), int(dy + h));
}

// The result is as wide as the clipped rectangle, not as r, so a caller that indexes it by row
// must clip r the same way first.
std::vector<uint32_t> BitmapData::getPixels(const Rectangle& r) const {
  int x0, y0, x1, y1;
  if (!clip(r, x0, y0, x1, y1)) return {};
  cairo_surface_flush(_surface);
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
  for (int y = y0; y < y1; ++y) {
    const uint32_t* p = row(y);
    for (int x = x0; x < x1; ++x) out.push_back(unpremultiply(p[x]));
  }
  return out;
}

Histogram BitmapData::histogram(const Rectangle& r) const {
  Histogram h;
  h.red.assign(256, 0);
  h.green.assign(256, 0);
  h.blue.assign(256, 0);
  h.alpha.assign(256, 0);
  int x0, y0, x1, y1;
  if (!clip(r, x0, y0, x1, y1)) return h;
  cairo_surface_flush(_surface);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* p = row(y);
    for (int x = x0; x < x1; ++x) {
      uint32_t c = unpremultiply(p[x]);
      ++h.alpha[c >> 24];
      ++h.red[(c >> 16) & 0xFF];
      ++h.green[(c >> 8) & 0xFF];
      ++h.blue[c & 0xFF];
    }
  }
  return h;
}

std::vector<uint32_t> BitmapData::alphaHistogram(const Rectangle& r) const {
  std::vector<uint32_t> counts(256, 0);
  int x0, y0, x1, y1;
  if (!clip(r, x0, y0, x1, y1)) return counts;
  cairo_surface_flush(_surface);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* p = row(y);
    for (int x = x0; x < x1; ++x) ++counts[p[x] >> 24];  // premultiplying keeps the alpha as it is
  }
  return counts;
}

int64_t BitmapData::countOpaque(const Rectangle& r, uint8_t threshold) const {
  int x0, y0, x1, y1;
  if (!clip(r, x0, y0, x1, y1)) return 0;
  cairo_surface_flush(_surface);
  // Alpha is the top byte, so comparing whole pixels is enough: threshold 127 gives 0x7FFFFFFF,
  // which 0x80000000 exceeds and a pixel of alpha 127 cannot. Threshold 255 counts nothing.
  const uint32_t limit = uint32_t(threshold) << 24 | 0x00FFFFFFu;  // above it: alpha > threshold
  int64_t n = 0;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* p = row(y);
    for (int x = x0; x < x1; ++x) n += p[x] > limit;
  }
  return n;
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
  if (!_surface) return std::shared_ptr<BitmapData>(new BitmapData());
  auto c = std::make_shared<BitmapData>(_width, _height, _transparent, 0);
  c->copyPixels(*this, rect(), {0, 0});
  return c;
}

void BitmapData::dispose() {
  if (!_surface) return;
  cairo_surface_destroy(_surface);
  _surface = nullptr;
  _width = _height = _stride = 0;
  ++_version;  // not remembered as a change of some pixels: what it showed is all gone
}

// ----------------------------------------------------------------------------------------------
// PNG

std::shared_ptr<BitmapData> BitmapData::loadPng(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    setError(error, path + ": cannot open PNG file (missing or not readable)");
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return loadPng(bytes.data(), bytes.size(), path, error);
}

bool BitmapData::pngSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
  // The signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
  if (size < 24 || png_sig_cmp(data, 0, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](size_t at) {
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
  };
  width = be32(16);
  height = be32(20);
  return true;
}

std::shared_ptr<BitmapData> BitmapData::loadPng(const uint8_t* data, size_t size, const std::string& name,
                                                std::string* error, size_t maxPixels) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    setError(error, name + (size == 0 ? ": empty file, not a PNG" : ": not a PNG file"));
    return nullptr;
  }
  // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32.
  if (uint32_t w = 0, h = 0; pngSize(data, size, w, h) && uint64_t(w) * h > maxPixels) {
    setError(error, name + ": " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels is more than an image may have (" + std::to_string(maxPixels) + ")");
    return nullptr;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) {
    setError(error, name + ": truncated or damaged PNG (" + img.message + ")");
    png_image_free(&img);
    return nullptr;
  }
  // The side limit matches the constructor, which would throw instead of setting the error: 40000
  // x 100 stays below the default pixel limit but is refused here.
  if (img.width < 1 || img.height < 1 || img.width > kMaxSide || img.height > kMaxSide ||
      uint64_t(img.width) * img.height > maxPixels) {
    setError(error, name + ": PNG size " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                        " is not supported");
    png_image_free(&img);
    return nullptr;
  }
  // Must be read before the format is overwritten below. Palette images count as having alpha,
  // because their entries may be translucent.
  bool hasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0 || (img.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    std::string msg = img.message;
    png_image_free(&img);
    setError(error, name + ": truncated or damaged PNG (" + msg + ")");
    return nullptr;
  }
  int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
  png_image_free(&img);
  auto bmp = std::make_shared<BitmapData>(w, h, hasAlpha, 0);
  cairo_surface_flush(bmp->_surface);
  const uint8_t* s = rgba.data();
  for (int y = 0; y < h; ++y) {
    uint32_t* d = bmp->row(y);
    for (int x = 0; x < w; ++x, s += 4) {
      uint32_t argb = uint32_t(s[3]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
      d[x] = premultiply(hasAlpha ? argb : argb | 0xFF000000u);
    }
  }
  bmp->changed();
  return bmp;
}

bool BitmapData::savePng(const std::string& path, std::string* error) const {
  if (!_surface) {
    setError(error, path + ": cannot save a disposed bitmap");
    return false;
  }
  cairo_surface_flush(_surface);
  std::vector<uint8_t> rgba(static_cast<size_t>(_width) * _height * 4);
  uint8_t* d = rgba.data();
  for (int y = 0; y < _height; ++y) {
    const uint32_t* p = row(y);
    for (int x = 0; x < _width; ++x, d += 4) {
      uint32_t c = unpremultiply(p[x]);
      d[0] = (c >> 16) & 0xFF;
      d[1] = (c >> 8) & 0xFF;
      d[2] = c & 0xFF;
      d[3] = c >> 24;
    }
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(_width);
  img.height = static_cast<png_uint_32>(_height);
  img.format = PNG_FORMAT_RGBA;
  if (!_transparent) {  // drop the alpha channel: pack RGB
    size_t n = static_cast<size_t>(_width) * _height;
    // Packing in place works front to back: pixel i moves from byte 4i to 3i and covers no pixel
    // still to be read. The two ranges overlap for the first pixels, hence memmove.
    for (size_t i = 0; i < n; ++i) std::memmove(&rgba[i * 3], &rgba[i * 4], 3);
    img.format = PNG_FORMAT_RGB;
  }
  if (!png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    std::string msg = img.message;
    png_image_free(&img);
    setError(error, path + ": cannot write PNG (" + (msg.empty() ? "write failed" : msg) + ")");
    return false;
  }
  return true;
}

}  // namespace rt
