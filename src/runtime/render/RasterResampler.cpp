#include "runtime/render/RasterResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rt {

namespace {

// Positions in 16.16 fixed point; weights of 8 bits (0..256).
constexpr int FRAC_BITS = 16;
constexpr int64_t ONE = int64_t(1) << FRAC_BITS;

#ifndef __SSE2__
// a * (256 - f) + b * f, over 256, two channels per multiply.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = ((a & 0x00FF00FF) * g + (b & 0x00FF00FF) * f + 0x00800080) >> 8 & 0x00FF00FF;
  uint32_t ag = (((a >> 8) & 0x00FF00FF) * g + ((b >> 8) & 0x00FF00FF) * f + 0x00800080) & 0xFF00FF00;
  return rb | ag;
}
#endif

#ifdef __SSE2__
// Each pair holds a pixel and its right neighbour (low word first). The four channels of
// each pixel in 16-bit lanes: the rows first, then the columns.
inline uint32_t bilinear(uint64_t top, uint64_t bottom, uint32_t fx, uint32_t fy) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  __m128i t = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(top)), zero);
  __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(bottom)), zero);
  __m128i v =
      _mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(short(256 - fy))), _mm_mullo_epi16(b, _mm_set1_epi16(short(fy))));
  v = _mm_srli_epi16(_mm_add_epi16(v, half), 8);
  __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fx)), _mm_set1_epi16(short(fx)));
  __m128i h = _mm_mullo_epi16(v, wx);
  h = _mm_add_epi16(h, _mm_srli_si128(h, 8));
  h = _mm_srli_epi16(_mm_add_epi16(h, half), 8);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(h, zero)));
}
#else
inline uint32_t bilinear(uint64_t top, uint64_t bottom, uint32_t fx, uint32_t fy) {
  return lerp(lerp(uint32_t(top), uint32_t(bottom), fy), lerp(uint32_t(top >> 32), uint32_t(bottom >> 32), fy), fx);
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

void RasterResampler::stretch(const Matrix& m, double& largest, double& smallest) {
  // The singular values of the 2x2 part.
  double s = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d, det = m.a * m.d - m.b * m.c;
  double root = std::sqrt(std::max(0.0, s * s - 4 * det * det));
  largest = std::sqrt((s + root) / 2);
  smallest = std::sqrt(std::max(0.0, (s - root) / 2));
}

bool RasterResampler::closeEnoughFast(const Matrix& m) {
  double hi = 0, lo = 0;
  stretch(m, hi, lo);
  return hi <= 1 + MAX_SCALE_CHANGE && lo >= MIN_SCALE;
}

std::vector<RasterResampler::RowSpan> RasterResampler::spansOf(const RasterView& src) {
  std::vector<RowSpan> out(size_t(std::max(src.height, 0)));
  if (src.empty() || src.format != PixelFormat::ARGB32) return out;
  for (int y = 0; y < src.height; ++y) {
    const uint32_t* p = reinterpret_cast<const uint32_t*>(src.data + ptrdiff_t(y) * src.stride);
    int b = 0, e = src.width;
    while (b < e && p[b] == 0) ++b;
    while (e > b && p[e - 1] == 0) --e;
    out[size_t(y)] = {b, e};
  }
  return out;
}

void RasterResampler::over(const RasterView& src, const Matrix& srcToDst, const RasterView& dst, const IntRect& clip,
                           double alpha, const std::vector<RowSpan>* spans) {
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
  const bool useSpans = spans && spans->size() == size_t(h) && dxx > 0;
  for (int y = c.y; y < c.bottom(); ++y) {
    Point p = inv.transform(Point{c.x + 0.5, y + 0.5});
    int64_t sx = fixed(p.x - src.x - 0.5), sy = fixed(p.y - src.y - 0.5);
    uint32_t* row = dst.row32(y) + (c.x - dst.x);
    int from = 0, to = c.w;
    if (useSpans) {
      // The source rows this row samples, and the columns where any of them holds something:
      // only the pixels whose samples reach those columns can change.
      int64_t yEnd = sy + dxy * (c.w - 1);
      int r0 = int(std::max<int64_t>(std::min(sy, yEnd) >> FRAC_BITS, 0));
      int r1 = int(std::min<int64_t>((std::max(sy, yEnd) >> FRAC_BITS) + 1, h - 1));
      int lo = w, hi = 0;
      for (int r = r0; r <= r1; ++r) {
        const RowSpan& s = (*spans)[size_t(r)];
        if (s.begin < s.end) lo = std::min(lo, s.begin), hi = std::max(hi, s.end);
      }
      if (lo >= hi) continue;
      // ix + 1 >= lo and ix < hi, with ix = floor((sx + i * dxx) / ONE).
      int64_t first = ((int64_t(lo) - 1) * ONE - sx + dxx - 1) / dxx, last = (int64_t(hi) * ONE - sx) / dxx + 1;
      from = int(std::clamp<int64_t>(first - 1, 0, c.w));
      to = int(std::clamp<int64_t>(last + 1, 0, c.w));
      sx += dxx * from;
      sy += dxy * from;
    }
    for (int i = from; i < to; ++i, sx += dxx, sy += dxy) {
      int64_t ix = sx >> FRAC_BITS, iy = sy >> FRAC_BITS;
      uint32_t fx = uint32_t((sx >> (FRAC_BITS - 8)) & 0xFF), fy = uint32_t((sy >> (FRAC_BITS - 8)) & 0xFF);
      uint32_t s;
      if (uint64_t(ix) < uint64_t(w - 1) && uint64_t(iy) < uint64_t(h - 1)) {
        // All four samples inside: two pairs of neighbours from two rows.
        const uint8_t* t = src.data + ptrdiff_t(iy) * src.stride + ix * 4;
        uint64_t top, bot;
        std::memcpy(&top, t, 8);
        std::memcpy(&bot, t + src.stride, 8);
        if (top == bot && uint32_t(top) == uint32_t(top >> 32)) {
          s = uint32_t(top);  // flat: nothing to filter
          if (s == 0) continue;
        } else {
          s = bilinear(top, bot, fx, fy);
        }
      } else {
        if (ix < -1 || iy < -1 || ix >= w || iy >= h) continue;
        uint64_t top = uint64_t(texel(ix + 1, iy)) << 32 | texel(ix, iy);
        uint64_t bot = uint64_t(texel(ix + 1, iy + 1)) << 32 | texel(ix, iy + 1);
        if (top == 0 && bot == 0) continue;
        s = bilinear(top, bot, fx, fy);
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
