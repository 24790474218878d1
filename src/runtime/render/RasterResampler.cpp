#include "runtime/render/RasterResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rt {

namespace {

// Positions in 16.16 fixed point; weights of 8 bits (0..256).
constexpr int FRAC_BITS = 16;
constexpr int64_t ONE = int64_t(1) << FRAC_BITS;

// a * (256 - f) + b * f, over 256, two channels per multiply.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = ((a & 0x00FF00FF) * g + (b & 0x00FF00FF) * f + 0x00800080) >> 8 & 0x00FF00FF;
  uint32_t ag = (((a >> 8) & 0x00FF00FF) * g + ((b >> 8) & 0x00FF00FF) * f + 0x00800080) & 0xFF00FF00;
  return rb | ag;
}

#ifdef __SSE2__
// The four channels of each pixel in 16-bit lanes: the rows first, then the columns.
inline uint32_t bilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  __m128i top = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(uint64_t(p01) << 32 | p00)), zero);
  __m128i bot = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(uint64_t(p11) << 32 | p10)), zero);
  __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))),
                            _mm_mullo_epi16(bot, _mm_set1_epi16(short(fy))));
  v = _mm_srli_epi16(_mm_add_epi16(v, half), 8);
  __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fx)), _mm_set1_epi16(short(fx)));
  __m128i h = _mm_mullo_epi16(v, wx);
  h = _mm_add_epi16(h, _mm_srli_si128(h, 8));
  h = _mm_srli_epi16(_mm_add_epi16(h, half), 8);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(h, zero)));
}
#else
inline uint32_t bilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
  return lerp(lerp(p00, p10, fy), lerp(p01, p11, fy), fx);
}
#endif

// p * k / 255 per channel (k 0..255).
inline uint32_t scale(uint32_t p, uint32_t k) {
  uint32_t rb = (p & 0x00FF00FF) * k + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  uint32_t ag = ((p >> 8) & 0x00FF00FF) * k + 0x00800080;
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}

inline uint32_t blendOver(uint32_t d, uint32_t s) { return s + scale(d, 255 - (s >> 24)); }

}  // namespace

bool RasterResampler::closeEnough(const Matrix& m) {
  // The turn and the skew are the odd and even parts of the off-diagonal entries.
  return std::abs(m.a - 1) <= MAX_SCALE_CHANGE && std::abs(m.d - 1) <= MAX_SCALE_CHANGE &&
         std::abs(m.b - m.c) / 2 <= MAX_TURN && std::abs(m.b + m.c) / 2 <= MAX_TURN;
}

void RasterResampler::over(const RasterView& src, const Matrix& srcToDst, const RasterView& dst, const IntRect& clip,
                           double alpha) {
  if (src.empty() || dst.empty() || src.format != PixelFormat::ARGB32 || dst.format != PixelFormat::ARGB32) return;
  if (!(alpha > 0) || !srcToDst.isInvertible()) return;
  // Only where the transformed source can reach.
  Rectangle reach = srcToDst.transform(Rectangle{double(src.x), double(src.y), double(src.width), double(src.height)});
  IntRect c = clip.intersected(dst.rect()).intersected(IntRect::roundOut(reach).inflated(1));
  if (c.empty()) return;
  // Destination pixel centres back into the source, relative to its first pixel's centre.
  Matrix inv = srcToDst.inverted();
  uint32_t k = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  const int w = src.width, h = src.height;
  auto fixed = [](double v) { return int64_t(std::llround(std::clamp(v, -1e9, 1e9) * double(ONE))); };
  const int64_t dxx = fixed(inv.a), dxy = fixed(inv.b);
  auto texel = [&](int64_t ix, int64_t iy) -> uint32_t {
    if (ix < 0 || iy < 0 || ix >= w || iy >= h) return 0;
    return reinterpret_cast<const uint32_t*>(src.data + ptrdiff_t(iy) * src.stride)[ix];
  };
  for (int y = c.y; y < c.bottom(); ++y) {
    Point p = inv.transform(Point{c.x + 0.5, y + 0.5});
    int64_t sx = fixed(p.x - src.x - 0.5), sy = fixed(p.y - src.y - 0.5);
    uint32_t* row = dst.row32(y) + (c.x - dst.x);
    for (int i = 0; i < c.w; ++i, sx += dxx, sy += dxy) {
      int64_t ix = sx >> FRAC_BITS, iy = sy >> FRAC_BITS;
      if (ix < -1 || iy < -1 || ix >= w || iy >= h) continue;
      uint32_t fx = uint32_t((sx >> (FRAC_BITS - 8)) & 0xFF), fy = uint32_t((sy >> (FRAC_BITS - 8)) & 0xFF);
      uint32_t p00, p01, p10, p11;
      if (ix >= 0 && iy >= 0 && ix + 1 < w && iy + 1 < h) {
        const uint32_t* t = reinterpret_cast<const uint32_t*>(src.data + ptrdiff_t(iy) * src.stride) + ix;
        const uint32_t* b = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(t) + src.stride);
        p00 = t[0], p01 = t[1], p10 = b[0], p11 = b[1];
      } else {
        p00 = texel(ix, iy), p01 = texel(ix + 1, iy), p10 = texel(ix, iy + 1), p11 = texel(ix + 1, iy + 1);
      }
      uint32_t s;
      if (p00 == p01 && p00 == p10 && p00 == p11) {
        if (p00 == 0) continue;
        s = p00;
      } else {
        s = bilinear(p00, p01, p10, p11, fx, fy);
      }
      if (k != 255) s = scale(s, k);
      uint32_t sa = s >> 24;
      if (sa == 255)
        row[i] = s;
      else if (s != 0)
        row[i] = blendOver(row[i], s);
    }
  }
}

}  // namespace rt
