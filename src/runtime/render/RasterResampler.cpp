#include "runtime/render/RasterResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZEN_RESAMPLE_AVX2 1
#define ZEN_AVX2 __attribute__((target("avx2")))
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

// The filter: the two rows first, then the two columns.
inline uint32_t bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx, uint32_t fy) {
  return lerp(lerp(tl, bl, fy), lerp(tr, br, fy), fx);
}

// p * k / 255 per channel (k 0..255).
inline uint32_t scale(uint32_t p, uint32_t k) {
  uint32_t rb = (p & 0x00FF00FF) * k + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  uint32_t ag = ((p >> 8) & 0x00FF00FF) * k + 0x00800080;
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}

inline uint32_t blendOver(uint32_t d, uint32_t s) { return s + scale(d, 255 - (s >> 24)); }

// floor(a / b) and ceil(a / b) for b > 0.
inline int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// Narrows [from, to) to the steps i with lo <= v + i * d < hi.
void within(int64_t v, int64_t d, int64_t lo, int64_t hi, int& from, int& to) {
  int64_t a = from, b = to;
  if (d > 0) {
    a = std::max(a, ceilDiv(lo - v, d));
    b = std::min(b, ceilDiv(hi - v, d));
  } else if (d < 0) {
    a = std::max(a, floorDiv(v - hi, -d) + 1);
    b = std::min(b, floorDiv(v - lo, -d) + 1);
  } else if (v < lo || v >= hi) {
    b = a;
  }
  from = int(a);
  to = int(std::max(a, b));
}

#ifdef __SSE2__
const __m128i ZERO = _mm_setzero_si128(), HALF = _mm_set1_epi16(128), FULL = _mm_set1_epi16(256);

// (a * (256 - f) + b * f + 128) / 256 in 16-bit lanes.
inline __m128i lerp16(__m128i a, __m128i b, __m128i f) {
  __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(FULL, f)), _mm_mullo_epi16(b, f));
  return _mm_srli_epi16(_mm_add_epi16(v, HALF), 8);
}

// Four pixels' lerp at one weight.
inline __m128i lerp4(__m128i a, __m128i b, __m128i f) {
  __m128i lo = lerp16(_mm_unpacklo_epi8(a, ZERO), _mm_unpacklo_epi8(b, ZERO), f);
  __m128i hi = lerp16(_mm_unpackhi_epi8(a, ZERO), _mm_unpackhi_epi8(b, ZERO), f);
  return _mm_packus_epi16(lo, hi);
}

// The weights of two pixels: f0 in the low four lanes, f1 in the high ones.
inline __m128i weights2(uint32_t f0, uint32_t f1) {
  return _mm_unpacklo_epi64(_mm_set1_epi16(short(f0)), _mm_set1_epi16(short(f1)));
}

// Two pixels filtered from their pairs of neighbours: p0 and p1 point at the top-left samples.
inline __m128i bilinear2(const uint8_t* p0, const uint8_t* p1, ptrdiff_t stride, uint32_t fx0, uint32_t fy0,
                         uint32_t fx1, uint32_t fy1) {
  __m128i t = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)),
                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)));
  __m128i b = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + stride)),
                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1 + stride)));
  __m128i fy = weights2(fy0, fy1);
  __m128i left = lerp16(_mm_unpacklo_epi8(t, ZERO), _mm_unpacklo_epi8(b, ZERO), fy);
  __m128i right = lerp16(_mm_unpackhi_epi8(t, ZERO), _mm_unpackhi_epi8(b, ZERO), fy);
  return lerp16(left, right, weights2(fx0, fx1));
}

// Two pixels filtered from one row: p0 and p1 point at the left samples.
inline __m128i linear2(const uint32_t* p0, const uint32_t* p1, uint32_t fx0, uint32_t fx1) {
  __m128i v = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)),
                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)));
  return lerp16(_mm_unpacklo_epi8(v, ZERO), _mm_unpackhi_epi8(v, ZERO), weights2(fx0, fx1));
}

// p * k / 255 in 16-bit lanes, rounded as scale() does.
inline __m128i scale16(__m128i p, __m128i k) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(p, k), HALF);
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha in its four lanes.
inline __m128i alphas16(__m128i p) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i over16(__m128i d, __m128i s) {
  return _mm_add_epi16(s, scale16(d, _mm_sub_epi16(_mm_set1_epi16(255), alphas16(s))));
}
#endif

// Composites `n` filtered pixels over `dst`, their opacity scaled by k / 255.
void overRow(uint32_t* dst, const uint32_t* s, int n, uint32_t k) {
  int i = 0;
#ifdef __SSE2__
  const __m128i kk = _mm_set1_epi16(short(k)), opaque = _mm_set1_epi32(int(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, ZERO)) == 0xFFFF) continue;
    __m128i lo = _mm_unpacklo_epi8(v, ZERO), hi = _mm_unpackhi_epi8(v, ZERO);
    if (k != 255) {
      lo = scale16(lo, kk);
      hi = scale16(hi, kk);
      v = _mm_packus_epi16(lo, hi);
    } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, opaque), opaque)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
      continue;
    }
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    lo = over16(_mm_unpacklo_epi8(d, ZERO), lo);
    hi = over16(_mm_unpackhi_epi8(d, ZERO), hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    uint32_t p = s[i];
    if (p == 0) continue;
    if (k != 255) p = scale(p, k);
    if (p >> 24 == 255)
      dst[i] = p;
    else if (p != 0)
      dst[i] = blendOver(dst[i], p);
  }
}

// out[j] = lerp(top[j], bottom[j], fy) for n pixels.
void verticalRow(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int n, uint32_t fy) {
  int j = 0;
#ifdef __SSE2__
  const __m128i f = _mm_set1_epi16(short(fy));
  for (; j + 4 <= n; j += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                     lerp4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + j)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + j)), f));
#endif
  for (; j < n; ++j) out[j] = lerp(top[j], bottom[j], fy);
}

// out[i] = lerp(v[i], v[i + 1], fx) for n pixels: a whole-pixel step across.
void shiftedRow(uint32_t* out, const uint32_t* v, int n, uint32_t fx) {
  int i = 0;
#ifdef __SSE2__
  const __m128i f = _mm_set1_epi16(short(fx));
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     lerp4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i + 1)), f));
#endif
  for (; i < n; ++i) out[i] = lerp(v[i], v[i + 1], fx);
}

// out[i] = the row `v` (which starts at source column `x0`) filtered at sx + i * dxx.
void scaledRow(uint32_t* out, const uint32_t* v, int x0, int64_t sx, int64_t dxx, int n) {
  int i = 0;
#ifdef __SSE2__
  for (; i + 4 <= n; i += 4, sx += 4 * dxx) {
    int64_t s0 = sx, s1 = sx + dxx, s2 = sx + 2 * dxx, s3 = sx + 3 * dxx;
    auto at = [&](int64_t s) { return v + ((s >> FRAC_BITS) - x0); };
    auto frac = [](int64_t s) { return uint32_t((s >> (FRAC_BITS - 8)) & 0xFF); };
    __m128i a = linear2(at(s0), at(s1), frac(s0), frac(s1));
    __m128i b = linear2(at(s2), at(s3), frac(s2), frac(s3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
  }
#endif
  for (; i < n; ++i, sx += dxx) {
    const uint32_t* p = v + ((sx >> FRAC_BITS) - x0);
    out[i] = lerp(p[0], p[1], uint32_t((sx >> (FRAC_BITS - 8)) & 0xFF));
  }
}

// out[i] = the source filtered at (sx + i * dxx, sy + i * dxy), all four samples inside.
void turnedRow(uint32_t* out, const RasterView& src, int64_t sx, int64_t sy, int64_t dxx, int64_t dxy, int n) {
  auto at = [&](int64_t x, int64_t y) {
    return src.data + ptrdiff_t(y >> FRAC_BITS) * src.stride + (x >> FRAC_BITS) * 4;
  };
  auto frac = [](int64_t s) { return uint32_t((s >> (FRAC_BITS - 8)) & 0xFF); };
  int i = 0;
#ifdef __SSE2__
  for (; i + 4 <= n; i += 4) {
    int64_t x0 = sx, y0 = sy, x1 = x0 + dxx, y1 = y0 + dxy, x2 = x1 + dxx, y2 = y1 + dxy, x3 = x2 + dxx, y3 = y2 + dxy;
    sx = x3 + dxx;
    sy = y3 + dxy;
    __m128i a = bilinear2(at(x0, y0), at(x1, y1), src.stride, frac(x0), frac(y0), frac(x1), frac(y1));
    __m128i b = bilinear2(at(x2, y2), at(x3, y3), src.stride, frac(x2), frac(y2), frac(x3), frac(y3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
  }
#endif
  for (; i < n; ++i, sx += dxx, sy += dxy) {
    const uint8_t* t = at(sx, sy);
    uint32_t tl, tr, bl, br;
    std::memcpy(&tl, t, 4);
    std::memcpy(&tr, t + 4, 4);
    std::memcpy(&bl, t + src.stride, 4);
    std::memcpy(&br, t + src.stride + 4, 4);
    out[i] = bilinear(tl, tr, bl, br, frac(sx), frac(sy));
  }
}

#ifdef ZEN_RESAMPLE_AVX2
// The same rows eight pixels at a time, for processors with AVX2 (chosen when drawing): the
// arithmetic of the rows above to the bit, the samples gathered.
namespace avx2 {

ZEN_AVX2 inline __m256i lerp16(__m256i a, __m256i b, __m256i f) {
  __m256i v =
      _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(256), f)), _mm256_mullo_epi16(b, f));
  return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(128)), 8);
}

// One weight per pixel (32-bit lanes) spread over the 16-bit lanes of its channels, in the
// order of unpacklo (lo) and unpackhi (hi).
ZEN_AVX2 inline void spread(__m256i f, __m256i& lo, __m256i& hi) {
  f = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
  lo = _mm256_unpacklo_epi32(f, f);
  hi = _mm256_unpackhi_epi32(f, f);
}

// Eight pixels of a and b blended at a weight each.
ZEN_AVX2 inline __m256i lerp8(__m256i a, __m256i b, __m256i f) {
  const __m256i z = _mm256_setzero_si256();
  __m256i flo, fhi;
  spread(f, flo, fhi);
  return _mm256_packus_epi16(lerp16(_mm256_unpacklo_epi8(a, z), _mm256_unpacklo_epi8(b, z), flo),
                             lerp16(_mm256_unpackhi_epi8(a, z), _mm256_unpackhi_epi8(b, z), fhi));
}

ZEN_AVX2 inline __m256i lerp8(__m256i a, __m256i b, uint32_t f) {
  const __m256i z = _mm256_setzero_si256(), ff = _mm256_set1_epi16(short(f));
  return _mm256_packus_epi16(lerp16(_mm256_unpacklo_epi8(a, z), _mm256_unpacklo_epi8(b, z), ff),
                             lerp16(_mm256_unpackhi_epi8(a, z), _mm256_unpackhi_epi8(b, z), ff));
}

ZEN_AVX2 inline __m256i load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
ZEN_AVX2 inline void store8(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// The weights (8 bits) of eight 16.16 positions.
ZEN_AVX2 inline __m256i fracs(__m256i s) {
  return _mm256_and_si256(_mm256_srli_epi32(s, FRAC_BITS - 8), _mm256_set1_epi32(0xFF));
}

// Positions i * d for the lanes i = 0..7. Only differences between positions that all lie
// inside a raster (less than 32768 pixels across) are kept, so 32 bits hold them.
ZEN_AVX2 inline __m256i steps(int64_t d) {
  return _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(int32_t(d)));
}

ZEN_AVX2 inline __m256i scale16(__m256i p, __m256i k) {
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(p, k), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

ZEN_AVX2 inline __m256i over16(__m256i d, __m256i s) {
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm256_add_epi16(s, scale16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
}

ZEN_AVX2 void overRow(uint32_t* dst, const uint32_t* s, int n, uint32_t k) {
  int i = 0;
  const __m256i z = _mm256_setzero_si256(), kk = _mm256_set1_epi16(short(k));
  const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
  for (; i + 8 <= n; i += 8) {
    __m256i v = load8(s + i);
    if (_mm256_testz_si256(v, v)) continue;
    __m256i lo = _mm256_unpacklo_epi8(v, z), hi = _mm256_unpackhi_epi8(v, z);
    if (k != 255) {
      lo = scale16(lo, kk);
      hi = scale16(hi, kk);
    } else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(v, opaque), opaque)) == -1) {
      store8(dst + i, v);
      continue;
    }
    __m256i d = load8(dst + i);
    lo = over16(_mm256_unpacklo_epi8(d, z), lo);
    hi = over16(_mm256_unpackhi_epi8(d, z), hi);
    store8(dst + i, _mm256_packus_epi16(lo, hi));
  }
  if (i < n) {
    _mm256_zeroupper();  // (the rest runs SSE code: clean upper halves keep it quick)
    rt::overRow(dst + i, s + i, n - i, k);
  }
}

ZEN_AVX2 void verticalRow(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int n, uint32_t fy) {
  int j = 0;
  for (; j + 8 <= n; j += 8) store8(out + j, lerp8(load8(top + j), load8(bottom + j), fy));
  if (j < n) {
    _mm256_zeroupper();  // (the rest runs SSE code: clean upper halves keep it quick)
    rt::verticalRow(out + j, top + j, bottom + j, n - j, fy);
  }
}

ZEN_AVX2 void shiftedRow(uint32_t* out, const uint32_t* v, int n, uint32_t fx) {
  int i = 0;
  for (; i + 8 <= n; i += 8) store8(out + i, lerp8(load8(v + i), load8(v + i + 1), fx));
  if (i < n) {
    _mm256_zeroupper();  // (the rest runs SSE code: clean upper halves keep it quick)
    rt::shiftedRow(out + i, v + i, n - i, fx);
  }
}

ZEN_AVX2 void scaledRow(uint32_t* out, const uint32_t* v, int x0, int64_t sx, int64_t dxx, int n) {
  int i = 0;
  const int* base = reinterpret_cast<const int*>(v) - x0;
  const __m256i step = steps(dxx);
  for (; i + 8 <= n; i += 8, sx += 8 * dxx) {
    __m256i s = _mm256_add_epi32(_mm256_set1_epi32(int32_t(sx)), step);
    __m256i ix = _mm256_srai_epi32(s, FRAC_BITS);
    const int i0 = _mm256_extract_epi32(ix, 0);
    __m256i a, b;
    if (_mm256_extract_epi32(ix, 7) - i0 == 7) {  // (close to its own size: eight columns in a run)
      a = load8(reinterpret_cast<const uint32_t*>(base + i0));
      b = load8(reinterpret_cast<const uint32_t*>(base + i0 + 1));
    } else {
      a = _mm256_i32gather_epi32(base, ix, 4);
      b = _mm256_i32gather_epi32(base + 1, ix, 4);
    }
    store8(out + i, lerp8(a, b, fracs(s)));
  }
  if (i < n) {
    _mm256_zeroupper();  // (the rest runs SSE code: clean upper halves keep it quick)
    rt::scaledRow(out + i, v, x0, sx, dxx, n - i);
  }
}

ZEN_AVX2 void turnedRow(uint32_t* out, const RasterView& src, int64_t sx, int64_t sy, int64_t dxx, int64_t dxy, int n) {
  int i = 0;
  const int* base = reinterpret_cast<const int*>(src.data);
  const int pitch = src.stride / 4;
  const __m256i stepX = steps(dxx), stepY = steps(dxy), rows = _mm256_set1_epi32(pitch);
  const __m256i z = _mm256_setzero_si256();
  for (; i + 8 <= n; i += 8, sx += 8 * dxx, sy += 8 * dxy) {
    __m256i x = _mm256_add_epi32(_mm256_set1_epi32(int32_t(sx)), stepX);
    __m256i y = _mm256_add_epi32(_mm256_set1_epi32(int32_t(sy)), stepY);
    __m256i at =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(y, FRAC_BITS), rows), _mm256_srai_epi32(x, FRAC_BITS));
    // Turned a little and close to its own size, eight pixels mostly sample eight columns in a
    // run of one pair of rows: loaded whole, they cost far less than gathered.
    const int a0 = _mm256_extract_epi32(at, 0);
    __m256i tl, tr, bl, br;
    if (_mm256_extract_epi32(at, 7) - a0 == 7 && sy >> FRAC_BITS == (sy + 7 * dxy) >> FRAC_BITS) {
      const uint32_t* p = reinterpret_cast<const uint32_t*>(base + a0);
      tl = load8(p);
      tr = load8(p + 1);
      bl = load8(p + pitch);
      br = load8(p + pitch + 1);
    } else {
      tl = _mm256_i32gather_epi32(base, at, 4);
      tr = _mm256_i32gather_epi32(base + 1, at, 4);
      bl = _mm256_i32gather_epi32(base + pitch, at, 4);
      br = _mm256_i32gather_epi32(base + pitch + 1, at, 4);
    }
    __m256i fxlo, fxhi, fylo, fyhi;
    spread(fracs(x), fxlo, fxhi);
    spread(fracs(y), fylo, fyhi);
    __m256i lo = lerp16(lerp16(_mm256_unpacklo_epi8(tl, z), _mm256_unpacklo_epi8(bl, z), fylo),
                        lerp16(_mm256_unpacklo_epi8(tr, z), _mm256_unpacklo_epi8(br, z), fylo), fxlo);
    __m256i hi = lerp16(lerp16(_mm256_unpackhi_epi8(tl, z), _mm256_unpackhi_epi8(bl, z), fyhi),
                        lerp16(_mm256_unpackhi_epi8(tr, z), _mm256_unpackhi_epi8(br, z), fyhi), fxhi);
    store8(out + i, _mm256_packus_epi16(lo, hi));
  }
  if (i < n) {
    _mm256_zeroupper();  // (the rest runs SSE code: clean upper halves keep it quick)
    rt::turnedRow(out + i, src, sx, sy, dxx, dxy, n - i);
  }
}

}  // namespace avx2
#endif

// The row functions this processor runs best.
struct Rows {
  decltype(&overRow) over = overRow;
  decltype(&verticalRow) vertical = verticalRow;
  decltype(&shiftedRow) shifted = shiftedRow;
  decltype(&scaledRow) scaled = scaledRow;
  decltype(&turnedRow) turned = turnedRow;
};

const Rows& rows() {
  static const Rows best = [] {
    Rows r;
#ifdef ZEN_RESAMPLE_AVX2
    if (__builtin_cpu_supports("avx2"))
      r = {avx2::overRow, avx2::verticalRow, avx2::shiftedRow, avx2::scaledRow, avx2::turnedRow};
#endif
    return r;
  }();
  return best;
}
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
    RowSpan& s = out[size_t(y)];
    s.begin = b;
    s.end = e;
    for (int x = b; x < e;) {
      if (p[x] != 0) {
        ++x;
        continue;
      }
      int run = x;
      while (x < e && p[x] == 0) ++x;
      if (x - run >= MIN_HOLE && x - run > s.holeEnd - s.holeBegin) s.holeBegin = run, s.holeEnd = x;
    }
  }
  return out;
}

void RasterResampler::over(const RasterView& src, const Matrix& srcToDst, const RasterView& dst, const IntRect& clip,
                           double alpha, const std::vector<RowSpan>* spans) {
  if (src.empty() || dst.empty() || src.format != PixelFormat::ARGB32 || dst.format != PixelFormat::ARGB32) return;
  if (!(alpha > 0) || !srcToDst.isInvertible()) return;
  uint32_t k = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  if (k == 0) return;  // rounds to nothing at 8 bits
  // Only where the transformed source can reach.
  Rectangle reach = srcToDst.transform(Rectangle{double(src.x), double(src.y), double(src.width), double(src.height)});
  IntRect c = clip.intersected(dst.rect()).intersected(IntRect::roundOut(reach).inflated(1));
  if (c.empty()) return;
  // Destination pixel centres back into the source, relative to its first pixel's centre.
  Matrix inv = srcToDst.inverted();
  const int w = src.width, h = src.height;
  auto fixed = [](double v) { return int64_t(std::llround(std::clamp(v, -1e9, 1e9) * double(ONE))); };
  const int64_t dxx = fixed(inv.a), dxy = fixed(inv.b);
  auto texel = [&](int64_t ix, int64_t iy) -> uint32_t {
    if (ix < 0 || iy < 0 || ix >= w || iy >= h) return 0;
    return reinterpret_cast<const uint32_t*>(src.data + ptrdiff_t(iy) * src.stride)[ix];
  };
  // Rows of filtered pixels, and of the two source rows blended, kept per thread: bands of a
  // frame are painted on several at once.
  thread_local std::vector<uint32_t> filtered, blended;
  const Rows& run = rows();
  if (filtered.size() < size_t(c.w)) filtered.resize(size_t(c.w));
  const bool useSpans = spans && spans->size() == size_t(h) && dxx > 0;
  // Interior samples sit at most this far in (in 16.16): their right and lower neighbours are
  // inside too. Larger rasters than 32767 pixels across go the careful way.
  const bool interiorOk = w >= 2 && h >= 2 && w < 32768 && h < 32768;
  // Filters the pixels [from, to) of row y (sample positions sx0, sy0 at its first pixel) and
  // composites them.
  auto segment = [&](int y, int64_t sx0, int64_t sy0, int from, int to) {
    // Where any of the four samples is inside the source.
    within(sx0, dxx, -ONE, int64_t(w) * ONE, from, to);
    within(sy0, dxy, -ONE, int64_t(h) * ONE, from, to);
    if (from >= to) return;
    // Where all four are.
    int a = from, b = to;
    if (interiorOk) {
      within(sx0, dxx, 0, int64_t(w - 1) * ONE, a, b);
      within(sy0, dxy, 0, int64_t(h - 1) * ONE, a, b);
    } else {
      b = a;
    }
    if (a >= b) a = b = to;
    uint32_t* out = filtered.data() - from;  // indexed by i
    // The edges, sample by sample.
    auto edge = [&](int i0, int i1) {
      int64_t sx = sx0 + dxx * i0, sy = sy0 + dxy * i0;
      for (int i = i0; i < i1; ++i, sx += dxx, sy += dxy) {
        int64_t ix = sx >> FRAC_BITS, iy = sy >> FRAC_BITS;
        uint32_t fx = uint32_t((sx >> (FRAC_BITS - 8)) & 0xFF), fy = uint32_t((sy >> (FRAC_BITS - 8)) & 0xFF);
        out[i] = bilinear(texel(ix, iy), texel(ix + 1, iy), texel(ix, iy + 1), texel(ix + 1, iy + 1), fx, fy);
      }
    };
    edge(from, a);
    edge(b, to);
    const uint32_t* row = out;
    if (a < b) {
      const int64_t sxa = sx0 + dxx * a, sya = sy0 + dxy * a;
      const uint32_t fy = uint32_t((sya >> (FRAC_BITS - 8)) & 0xFF);
      if (dxy != 0) {
        run.turned(out + a, src, sxa, sya, dxx, dxy, b - a);
      } else {
        // One pair of source rows: blend them once, then across.
        const int iy = int(sya >> FRAC_BITS);
        const int64_t sxb = sxa + dxx * (b - a - 1);
        const int x0 = int(std::min(sxa, sxb) >> FRAC_BITS), x1 = int(std::max(sxa, sxb) >> FRAC_BITS) + 1;
        const uint32_t* top = reinterpret_cast<const uint32_t*>(src.data + ptrdiff_t(iy) * src.stride) + x0;
        const uint32_t* v = top;
        if (fy != 0) {
          if (blended.size() < size_t(x1 - x0 + 1)) blended.resize(size_t(x1 - x0 + 1));
          run.vertical(blended.data(), top,
                       reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(top) + src.stride),
                       x1 - x0 + 1, fy);
          v = blended.data();
        }
        const uint32_t fx = uint32_t((sxa >> (FRAC_BITS - 8)) & 0xFF);
        if (dxx == ONE && fx == 0 && v == top && from == a && to == b)
          row = v - a;  // whole pixels: the source row itself
        else if (dxx == ONE)
          run.shifted(out + a, v, b - a, fx);
        else
          run.scaled(out + a, v, x0, sxa, dxx, b - a);
      }
    }
    run.over(dst.row32(y) + (c.x - dst.x) + from, row + from, to - from, k);
  };
  for (int y = c.y; y < c.bottom(); ++y) {
    Point p = inv.transform(Point{c.x + 0.5, y + 0.5});
    const int64_t sx0 = fixed(p.x - src.x - 0.5), sy0 = fixed(p.y - src.y - 0.5);
    int from = 0, to = c.w;
    int holeFrom = 0, holeTo = 0;  // pixels whose samples all fall in the rows' common hole
    if (useSpans) {
      // The source rows this row samples, and the columns where any of them holds something:
      // only the pixels whose samples reach those columns can change.
      int64_t yEnd = sy0 + dxy * (c.w - 1);
      int r0 = int(std::max<int64_t>(std::min(sy0, yEnd) >> FRAC_BITS, 0));
      int r1 = int(std::min<int64_t>((std::max(sy0, yEnd) >> FRAC_BITS) + 1, h - 1));
      int lo = w, hi = 0, hb = 0, he = w;
      for (int r = r0; r <= r1; ++r) {
        const RowSpan& s = (*spans)[size_t(r)];
        if (s.begin >= s.end) continue;
        lo = std::min(lo, s.begin), hi = std::max(hi, s.end);
        hb = std::max(hb, s.holeBegin), he = std::min(he, s.holeEnd);
      }
      if (lo >= hi) continue;
      // ix + 1 >= lo and ix < hi, with ix = floor((sx + i * dxx) / ONE).
      int64_t first = ((int64_t(lo) - 1) * ONE - sx0 + dxx - 1) / dxx, last = (int64_t(hi) * ONE - sx0) / dxx + 1;
      from = int(std::clamp<int64_t>(first - 1, 0, c.w));
      to = int(std::clamp<int64_t>(last + 1, 0, c.w));
      // Both sampled columns inside the hole: hb <= ix and ix + 1 < he.
      if (he - hb >= 2) {
        holeFrom = from, holeTo = to;
        within(sx0, dxx, int64_t(hb) * ONE, int64_t(he - 1) * ONE, holeFrom, holeTo);
      }
    }
    if (holeFrom < holeTo) {
      segment(y, sx0, sy0, from, holeFrom);
      segment(y, sx0, sy0, holeTo, to);
    } else {
      segment(y, sx0, sy0, from, to);
    }
  }
}

}  // namespace rt
