#include "runtime/render/VectorRasterizer.h"
#include "runtime/graphics/PathDots.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(__EMSCRIPTEN__)
#define ZEN_X86_DISPATCH 1
#include <immintrin.h>
#endif

#ifdef ZEN_HAVE_AGG
#include <agg_basics.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>
#include <agg_trans_affine.h>
#endif

namespace rt {

namespace {

[[maybe_unused]] bool draws(const PathItem& it) {  // used by the AGG path only
  return !it.ops.empty() && it.opacity > 0 &&
         (it.fill.kind != Paint::Kind::None || it.line.paint.kind != Paint::Kind::None);
}

// A cairo context on a view, clipped and transformed; released by the destructor.
struct CairoOnView {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  CairoOnView(const RasterView& dst, const IntRect& clip, const Matrix& m) {
    surface = cairo_image_surface_create_for_data(
        dst.data, dst.format == PixelFormat::ARGB32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_A8, dst.width, dst.height,
        dst.stride);
    cr = cairo_create(surface);
    cairo_rectangle(cr, clip.x - dst.x, clip.y - dst.y, clip.w, clip.h);
    cairo_clip(cr);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx - dst.x, m.ty - dst.y);
    cairo_set_matrix(cr, &cm);
  }
  ~CairoOnView() {
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }
  CairoOnView(const CairoOnView&) = delete;
  CairoOnView& operator=(const CairoOnView&) = delete;
};

#ifdef ZEN_HAVE_AGG

// AGG flattens curves to within 0.5 / scale pixels; cairo to 0.1 pixel. Matching cairo keeps
// the two backends' edges together.
constexpr double kCurveScale = 5;
constexpr double kPi = 3.14159265358979323846;

agg::line_cap_e toAgg(CapStyle c) {
  switch (c) {
    case CapStyle::Butt:
      return agg::butt_cap;
    case CapStyle::Square:
      return agg::square_cap;
    default:
      return agg::round_cap;
  }
}
agg::line_join_e toAgg(JointStyle j) {
  switch (j) {
    case JointStyle::Miter:
      return agg::miter_join_revert;  // bevel beyond the limit, as cairo does
    case JointStyle::Bevel:
      return agg::bevel_join;
    default:
      return agg::round_join;
  }
}

// Premultiplied ARGB32 arithmetic shared by the span fills. Every path (four pixels at a time
// with SSE2, or one at a time) computes the same per-channel rounding as cairo's: x * k / 255
// rounded as (t + (t >> 8)) >> 8 with t = x * k + 128, so a pixel does not depend on the path
// that drew it.
namespace argb {

inline uint32_t scale(uint32_t p, uint32_t k) {  // p * k / 255, both pairs at once
  uint32_t rb = (p & 0x00FF00FF) * k + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  uint32_t ag = ((p >> 8) & 0x00FF00FF) * k + 0x00800080;
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}
inline uint32_t over(uint32_t d, uint32_t s) { return s + scale(d, 255 - (s >> 24)); }

#ifdef __SSE2__
inline __m128i mulDiv255(__m128i x, __m128i k) {  // 16-bit lanes
  // (t + (t >> 8)) >> 8 equals (t * 257) >> 16 for every t up to 255 * 255 + 128.
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, k), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}
inline __m128i alphas(__m128i x) {  // each pixel's alpha in its four 16-bit lanes
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}
// Two pixels in 16-bit lanes: s over d.
inline __m128i over16(__m128i d, __m128i s) {
  return _mm_add_epi16(s, mulDiv255(d, _mm_sub_epi16(_mm_set1_epi16(255), alphas(s))));
}
// Four covers, each in the four lanes of its pixel: pixels 0-1 in lo, 2-3 in hi.
inline void spreadCovers(const uint8_t* covers, __m128i& lo, __m128i& hi) {
  int32_t c;
  std::memcpy(&c, covers, 4);
  __m128i c16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(c), _mm_setzero_si128());
  __m128i cc = _mm_unpacklo_epi16(c16, c16);
  lo = _mm_unpacklo_epi32(cc, cc);
  hi = _mm_unpackhi_epi32(cc, cc);
}
inline __m128i load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store4(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

// row[i] = s over row[i] for n pixels, s one premultiplied colour.
inline void blendRun(uint32_t* row, uint32_t s, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(s)), zero);
  const __m128i k = _mm_sub_epi16(_mm_set1_epi16(255), alphas(s16));
  for (; i + 4 <= n; i += 4) {
    __m128i d = load4(row + i);
    __m128i lo = _mm_add_epi16(s16, mulDiv255(_mm_unpacklo_epi8(d, zero), k));
    __m128i hi = _mm_add_epi16(s16, mulDiv255(_mm_unpackhi_epi8(d, zero), k));
    store4(row + i, _mm_packus_epi16(lo, hi));
  }
#endif
  const uint32_t k1 = 255 - (s >> 24);
  for (; i < n; ++i) row[i] = s + scale(row[i], k1);
}

// row[i] = (color * covers[i]) over row[i] for n pixels.
inline void blendCovered(uint32_t* row, uint32_t color, const uint8_t* covers, int n) {
  const bool opaque = (color >> 24) == 255;
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(color)), zero);
  for (; i + 4 <= n; i += 4) {
    uint32_t c4;
    std::memcpy(&c4, covers + i, 4);
    if (c4 == 0) continue;
    if (c4 == 0xFFFFFFFF && opaque) {
      store4(row + i, _mm_set1_epi32(int32_t(color)));
      continue;
    }
    __m128i clo, chi, d = load4(row + i);
    spreadCovers(covers + i, clo, chi);
    __m128i lo = over16(_mm_unpacklo_epi8(d, zero), mulDiv255(s16, clo));
    __m128i hi = over16(_mm_unpackhi_epi8(d, zero), mulDiv255(s16, chi));
    store4(row + i, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    uint32_t c = covers[i];
    if (c == 0) continue;
    row[i] = (c == 255 && opaque) ? color : over(row[i], c == 255 ? color : scale(color, c));
  }
}

// row[i] = (src[i] * cover) over row[i] for n pixels, the colours premultiplied.
inline void blendColours(uint32_t* row, const uint32_t* src, uint32_t cover, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i c = _mm_set1_epi16(int16_t(cover));
  for (; i + 4 <= n; i += 4) {
    __m128i s = load4(src + i), d = load4(row + i);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    if (cover != 255) {
      slo = mulDiv255(slo, c);
      shi = mulDiv255(shi, c);
    }
    __m128i lo = over16(_mm_unpacklo_epi8(d, zero), slo);
    __m128i hi = over16(_mm_unpackhi_epi8(d, zero), shi);
    store4(row + i, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) row[i] = over(row[i], cover == 255 ? src[i] : scale(src[i], cover));
}

// row[i] = (src[i] * covers[i]) over row[i] for n pixels, the colours premultiplied.
inline void blendColoursCovered(uint32_t* row, const uint32_t* src, const uint8_t* covers, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    __m128i clo, chi, s = load4(src + i), d = load4(row + i);
    spreadCovers(covers + i, clo, chi);
    __m128i lo = over16(_mm_unpacklo_epi8(d, zero), mulDiv255(_mm_unpacklo_epi8(s, zero), clo));
    __m128i hi = over16(_mm_unpackhi_epi8(d, zero), mulDiv255(_mm_unpackhi_epi8(s, zero), chi));
    store4(row + i, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    uint32_t c = covers[i];
    if (c != 0) row[i] = over(row[i], c == 255 ? src[i] : scale(src[i], c));
  }
}

}  // namespace argb

// Blends the spans of a scanline with one premultiplied colour straight into cairo's ARGB32
// words: opaque runs of full cover as block fills, the rest four pixels at a time.
struct SolidSpans {
  const RasterView& dst;
  IntRect clip;    // in dst pixel coordinates (0 based)
  uint32_t color;  // premultiplied 0xAARRGGBB

  // One span of `count` pixels from `row` on: one cover for all (`solid`) or one each.
  static void fill(uint32_t* row, int count, bool solid, const agg::int8u* covers, uint32_t color) {
    if (solid) {
      uint32_t c = *covers;
      if (c == 255 && (color >> 24) == 255)
        std::fill(row, row + count, color);
      else if (c != 0)
        argb::blendRun(row, c == 255 ? color : argb::scale(color, c), count);
    } else {
      argb::blendCovered(row, color, covers, count);
    }
  }

  void prepare() {}
  template <class Scanline>
  void render(const Scanline& sl) {
    int y = sl.y();
    if (y < clip.y || y >= clip.bottom()) return;
    uint32_t* row = reinterpret_cast<uint32_t*>(dst.data + ptrdiff_t(y) * dst.stride);
    unsigned n = sl.num_spans();
    auto span = sl.begin();
    for (;;) {
      int x = span->x, len = span->len;
      bool solid = len < 0;
      if (solid) len = -len;
      int x0 = std::max(x, clip.x), x1 = std::min(x + len, clip.right());
      if (x0 < x1) fill(row + x0, x1 - x0, solid, solid ? span->covers : span->covers + (x0 - x), color);
      if (--n == 0) break;
      ++span;
    }
  }
};

#ifdef ZEN_X86_DISPATCH
bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#define ZEN_AVX2 __attribute__((target("avx2")))

// Four table indices of a concentric radial gradient: the distances from the centre of pixels
// j..j+3 of a row in table steps, computed as the SSE2 loop computes them.
ZEN_AVX2 inline __m128i concentricFour(__m256d vdx, __m256d vdy, __m256d vma, __m256d vmb, __m256d vk, __m256d vtop,
                                       int j) {
  __m256d ii = _mm256_set_pd(double(j + 3), double(j + 2), double(j + 1), double(j));
  __m256d ex = _mm256_add_pd(vdx, _mm256_mul_pd(ii, vma)), ey = _mm256_add_pd(vdy, _mm256_mul_pd(ii, vmb));
  __m256d d = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey)));
  return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_add_pd(_mm256_mul_pd(d, vk), _mm256_set1_pd(0.5)), vtop));
}

// The colours of a concentric radial gradient along a row, eight pixels at a time: pixel i is at
// (dx0 + i ma, dy0 + i mb) from the centre, its table index the distance times k, rounded and
// clamped to `top`. Returns how many pixels it made (the rest go the SSE2 way).
ZEN_AVX2 int concentricAvx2(double dx0, double dy0, double ma, double mb, double k, double top, const uint32_t* table,
                            int n, uint32_t* out) {
  const __m256d vma = _mm256_set1_pd(ma), vmb = _mm256_set1_pd(mb), vdx = _mm256_set1_pd(dx0),
                vdy = _mm256_set1_pd(dy0), vk = _mm256_set1_pd(k), vtop = _mm256_set1_pd(top);
  const int* t = reinterpret_cast<const int*>(table);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i idx = _mm256_set_m128i(concentricFour(vdx, vdy, vma, vmb, vk, vtop, i + 4),
                                   concentricFour(vdx, vdy, vma, vmb, vk, vtop, i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_i32gather_epi32(t, idx, 4));
  }
  return i;
}
#endif

// The colours of a gradient across the pixels of a scanline's spans, computed the way cairo's
// image backend does (sampled at pixel centres, straight colours interpolated between the stops
// and then premultiplied, padded beyond the ends), so that the two backends agree. The colours
// come from a table of many positions along the gradient.
class GradientSpans {
 public:
  /// False for a gradient without length or radius or with a matrix that cannot be inverted.
  static bool usable(const Paint& p) {
    const Gradient* g = p.gradient.get();
    if (!g || g->stops.empty() || !g->matrix.isInvertible()) return false;
    if (g->type == GradientType::Linear) return g->x1 != g->x2 || g->y1 != g->y2;
    return g->r > 0;
  }

  /// `toBuffer` maps art space to the pixels of `dst` (origin at its first pixel).
  GradientSpans(const RasterView& dst, const IntRect& clip, const std::shared_ptr<const Gradient>& gradient,
                const Matrix& toBuffer, double alpha)
      : _dst(dst), _clip(clip), _g(*gradient), _toGradient(_g.matrix.concat(toBuffer).inverted()), _table(nullptr) {
    const Table& table = tableFor(gradient, alpha);
    _table = table.colors;
    _opaque = table.opaque;
    const Gradient& g = _g;
    // Along a row, a linear gradient's position grows by the same amount at every pixel.
    if (g.type == GradientType::Linear) {
      const Matrix& m = _toGradient;
      double dx = g.x2 - g.x1, dy = g.y2 - g.y1, len2 = dx * dx + dy * dy;
      _tx = (m.a * dx + m.b * dy) / len2;
      _ty = (m.c * dx + m.d * dy) / len2;
      _t0 = ((m.tx - g.x1) * dx + (m.ty - g.y1) * dy) / len2;
      _rowsOfOneColour = _tx == 0;  // across the rows: each row has one colour
    }
    // Most radial gradients have their focal point at the centre: the position is then the
    // distance from it over the radius, without the quadratic of the general case.
    _concentric = g.type != GradientType::Linear && g.fx == g.x1 && g.fy == g.y1;
    if (_concentric) _invR = 1 / std::abs(g.r);
  }

  void prepare() {}
  template <class Scanline>
  void render(const Scanline& sl) {
    int y = sl.y();
    if (y < _clip.y || y >= _clip.bottom()) return;
    uint32_t* row = reinterpret_cast<uint32_t*>(_dst.data + ptrdiff_t(y) * _dst.stride);
    unsigned n = sl.num_spans();
    auto span = sl.begin();
    for (;;) {
      int x = span->x, len = span->len;
      const agg::int8u* covers = span->covers;
      bool solid = len < 0;
      if (solid) len = -len;
      int x0 = std::max(x, _clip.x), x1 = std::min(x + len, _clip.right()), count = x1 - x0;
      if (count > 0 && !(solid && *covers == 0)) {
        if (_rowsOfOneColour) {
          uint32_t colour;
          colours(x0, y, 1, &colour);
          SolidSpans::fill(row + x0, count, solid, solid ? covers : covers + (x0 - x), colour);
        } else if (solid && *covers == 255 && _opaque) {  // the colours are the pixels: made in place
          colours(x0, y, count, row + x0);
        } else {
          thread_local std::vector<uint32_t> buffer;
          if (buffer.size() < size_t(count)) buffer.resize(size_t(count));
          colours(x0, y, count, buffer.data());
          if (solid)
            argb::blendColours(row + x0, buffer.data(), *covers, count);
          else
            argb::blendColoursCovered(row + x0, buffer.data(), covers + (x0 - x), count);
        }
      }
      if (--n == 0) break;
      ++span;
    }
  }

 private:
  static constexpr size_t TABLE = 4096;

  // The colours of a gradient at TABLE + 1 positions, for one opacity.
  struct Table {
    std::weak_ptr<const Gradient> gradient;
    double alpha = 0;
    uint64_t used = 0;
    bool opaque = false;  // every colour's alpha is 255
    uint32_t colors[TABLE + 1];
  };

  // The tables of the gradients drawn lately, per thread: art is drawn again and again (each
  // frame, each raster) and its gradients do not change. A gradient that is gone frees its
  // place; the one used longest ago makes room.
  static const Table& tableFor(const std::shared_ptr<const Gradient>& gradient, double alpha) {
    constexpr size_t KEPT = 32;
    thread_local std::vector<std::unique_ptr<Table>> tables;
    thread_local uint64_t clock = 0;
    ++clock;
    Table* victim = nullptr;
    for (auto& t : tables) {
      if (t->alpha == alpha && t->gradient.lock() == gradient) {
        t->used = clock;
        return *t;
      }
      if (!victim || t->gradient.expired() || (!victim->gradient.expired() && t->used < victim->used)) victim = t.get();
    }
    if (tables.size() < KEPT && !(victim && victim->gradient.expired()))
      victim = tables.emplace_back(std::make_unique<Table>()).get();
    victim->gradient = gradient;
    victim->alpha = alpha;
    victim->used = clock;
    build(*gradient, alpha, victim->colors);
    victim->opaque = std::all_of(victim->colors, victim->colors + TABLE + 1, [](uint32_t c) { return c >> 24 == 255; });
    return *victim;
  }

  static void build(const Gradient& g, double alpha, uint32_t* colors) {
    double last = 0;
    std::vector<GradientStop> stops;
    for (const GradientStop& st : g.stops) {  // non-decreasing positions within [0, 1], as cairo takes them
      last = std::clamp(std::max(last, st.ratio), 0.0, 1.0);
      stops.push_back({last, st.color});
    }
    // Each entry is cairo's colour at its position: alpha interpolated, the straight colour
    // interpolated and multiplied by it, each rounded to 8 bits. Stop by stop, so that the
    // 4097 entries cost a few multiplications each.
    auto color = [&](const GradientStop& st, double out[4]) {
      out[0] = std::clamp(st.color.alpha * alpha, 0.0, 1.0) * 255;
      for (int c = 0; c < 3; ++c) out[c + 1] = ((st.color.rgb >> (16 - 8 * c)) & 0xFF) / 255.0;
    };
    auto word = [](double a, double r, double gr, double b) {
      return uint32_t(a + 0.5) << 24 | uint32_t(a * r + 0.5) << 16 | uint32_t(a * gr + 0.5) << 8 |
             uint32_t(a * b + 0.5);
    };
    double first[4], lastC[4];
    color(stops.front(), first);
    color(stops.back(), lastC);
    size_t i = 0;
    for (; i <= TABLE && double(i) / TABLE <= stops.front().ratio; ++i)
      colors[i] = word(first[0], first[1], first[2], first[3]);
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
      const GradientStop &l = stops[k], &r = stops[k + 1];
      if (!(r.ratio > l.ratio)) continue;
      double lc[4], rc[4];
      color(l, lc);
      color(r, rc);
      double span = 1 / (r.ratio - l.ratio);
      for (; i <= TABLE && double(i) / TABLE < r.ratio; ++i) {
        double f = (double(i) / TABLE - l.ratio) * span;
        double a = lc[0] + (rc[0] - lc[0]) * f;
        colors[i] = word(a, lc[1] + (rc[1] - lc[1]) * f, lc[2] + (rc[2] - lc[2]) * f, lc[3] + (rc[3] - lc[3]) * f);
      }
    }
    for (; i <= TABLE; ++i) colors[i] = word(lastC[0], lastC[1], lastC[2], lastC[3]);
  }

  // The colours of the n pixels of row y from x0 on.
  void colours(int x0, int y, int n, uint32_t* out) const {
    constexpr double SCALE = double(TABLE);
    if (_g.type == GradientType::Linear) {
      // The table index floor(t TABLE + 1/2), clamped to the table, grows by the same step at
      // every pixel: in 32.32 fixed point while it is small enough, else in doubles.
      double first = (_t0 + _tx * (x0 + 0.5) + _ty * (y + 0.5)) * SCALE + 0.5, step = _tx * SCALE;
      double last = first + step * n;
      constexpr double LIMIT = double(1 << 30);
      if (std::abs(first) < LIMIT && std::abs(last) < LIMIT) {
        constexpr double ONE = 4294967296.0;  // 2^32
        constexpr int64_t END = int64_t(TABLE + 1) << 32;
        int64_t f = int64_t(std::floor(first * ONE)), df = int64_t(std::floor(step * ONE + 0.5));
        // The pixels before the table's range and after it take its end colours; between them
        // the index is f's integer part.
        auto reach = [&](int64_t bound) -> int64_t {  // the first pixel whose f is at or past the bound
          if (df > 0) return f >= bound ? 0 : (bound - f + df - 1) / df;
          if (df < 0) return f < bound ? 0 : (f - bound) / -df + 1;
          return f >= bound ? 0 : n;
        };
        int64_t a = 0, b = n;  // [a, b): inside the table
        uint32_t before = _table[0], after = _table[TABLE];
        if (df >= 0) {
          a = std::min<int64_t>(reach(0), n);
          b = std::min<int64_t>(reach(END), n);
        } else {
          std::swap(before, after);
          a = std::min<int64_t>(reach(END), n);
          b = std::min<int64_t>(reach(0), n);
        }
        std::fill(out, out + a, before);
        f += df * a;
        for (int64_t i = a; i < b; ++i, f += df) out[i] = _table[f >> 32];
        std::fill(out + std::max(a, b), out + n, after);
      } else {
        for (int i = 0; i < n; ++i) {
          double t = first + step * i;
          out[i] = _table[!(t > 0) ? 0 : !(t < SCALE) ? TABLE : size_t(t)];
        }
      }
      return;
    }
    if (!_concentric) {
      for (int i = 0; i < n; ++i) out[i] = at(x0 + i + 0.5, y + 0.5);
      return;
    }
    // About the centre: the index is the distance from it in table steps, from pixel centres
    // that move by the matrix's first column along the row.
    const Matrix& m = _toGradient;
    double px0 = x0 + 0.5, py = y + 0.5;
    double dx0 = m.a * px0 + m.c * py + m.tx - _g.x1, dy0 = m.b * px0 + m.d * py + m.ty - _g.y1;
    const double k = _invR * SCALE;
    int i = 0;
#ifdef ZEN_X86_DISPATCH
    // Eight pixels at a time with AVX2 where the processor has it: the same arithmetic lane by
    // lane (the same colours), the table read by gathers and the pixels stored at once, which is
    // what a cover filling the screen spends its time on.
    if (hasAvx2()) i = concentricAvx2(dx0, dy0, m.a, m.b, k, SCALE, _table, n, out);
#endif
#ifdef __SSE2__
    alignas(16) int32_t idx[4];
    const __m128d ma = _mm_set1_pd(m.a), mb = _mm_set1_pd(m.b), vdx = _mm_set1_pd(dx0), vdy = _mm_set1_pd(dy0);
    const __m128d vk = _mm_set1_pd(k), half = _mm_set1_pd(0.5), top = _mm_set1_pd(SCALE);
    auto two = [&](int j) {
      __m128d ii = _mm_set_pd(double(j + 1), double(j));
      __m128d ex = _mm_add_pd(vdx, _mm_mul_pd(ii, ma)), ey = _mm_add_pd(vdy, _mm_mul_pd(ii, mb));
      __m128d d = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey)));
      return _mm_cvttpd_epi32(_mm_min_pd(_mm_add_pd(_mm_mul_pd(d, vk), half), top));
    };
    for (; i + 4 <= n; i += 4) {
      _mm_store_si128(reinterpret_cast<__m128i*>(idx), _mm_unpacklo_epi64(two(i), two(i + 2)));
      out[i] = _table[idx[0]];
      out[i + 1] = _table[idx[1]];
      out[i + 2] = _table[idx[2]];
      out[i + 3] = _table[idx[3]];
    }
#endif
    for (; i < n; ++i) {
      double ex = dx0 + i * m.a, ey = dy0 + i * m.b;
      double t = std::sqrt(ex * ex + ey * ey) * k + 0.5;
      out[i] = _table[!(t < SCALE) ? TABLE : size_t(t)];
    }
  }

  // A radial gradient with its focal point away from the centre, at a pixel centre.
  uint32_t at(double px, double py) const {
    const Matrix& m = _toGradient;
    double gx = m.a * px + m.c * py + m.tx, gy = m.b * px + m.d * py + m.ty;
    double t;
    // The larger t whose circle, from the focal point (radius 0) to the outer circle, passes
    // through the point; none: transparent.
    double cdx = _g.x1 - _g.fx, cdy = _g.y1 - _g.fy, dr = _g.r;
    double pdx = gx - _g.fx, pdy = gy - _g.fy;
    double a = cdx * cdx + cdy * cdy - dr * dr, b = pdx * cdx + pdy * cdy, c = pdx * pdx + pdy * pdy;
    if (a == 0) {
      if (b == 0) return 0;
      t = c / (2 * b);
      if (t * dr < 0) return 0;
    } else {
      double discr = b * b - a * c;
      if (discr < 0) return 0;
      double sq = std::sqrt(discr), t0 = (b + sq) / a, t1 = (b - sq) / a;
      if (t0 * dr >= 0)
        t = t0;
      else if (t1 * dr >= 0)
        t = t1;
      else
        return 0;
    }
    return entry(t);
  }

  uint32_t entry(double t) const {
    if (!(t > 0)) return _table[0];
    if (t >= 1) return _table[TABLE];
    return _table[size_t(t * TABLE + 0.5)];
  }

  const RasterView& _dst;
  IntRect _clip;
  const Gradient& _g;
  Matrix _toGradient;
  double _t0 = 0, _tx = 0, _ty = 0;  // linear: the position at a pixel centre (x, y) is _t0 + _tx x + _ty y
  bool _concentric = false;
  double _invR = 0;  // concentric: 1 / radius
  const uint32_t* _table;
  bool _opaque = false;           // every colour of the table is opaque
  bool _rowsOfOneColour = false;  // a linear gradient across the rows
};

uint32_t premultipliedWord(const Color& c, double alpha) {
  double a = std::clamp(c.alpha * alpha, 0.0, 1.0);
  uint32_t A = uint32_t(std::lround(a * 255));
  auto ch = [&](int sh) { return ((((c.rgb >> sh) & 0xFF) * A + 127) / 255) << sh; };
  return A << 24 | ch(16) | ch(8) | ch(0);
}

void buildPath(const PathItem& it, agg::path_storage& ps) {
  ps.remove_all();
  size_t k = 0;
  for (PathOp op : it.ops) {
    switch (op) {
      case PathOp::MoveTo:
        ps.move_to(it.pts[k].x, it.pts[k].y);
        k += 1;
        break;
      case PathOp::LineTo:
        ps.line_to(it.pts[k].x, it.pts[k].y);
        k += 1;
        break;
      case PathOp::QuadTo:
        ps.curve3(it.pts[k].x, it.pts[k].y, it.pts[k + 1].x, it.pts[k + 1].y);
        k += 2;
        break;
      case PathOp::CubicTo:
        ps.curve4(it.pts[k].x, it.pts[k].y, it.pts[k + 1].x, it.pts[k + 1].y, it.pts[k + 2].x, it.pts[k + 2].y);
        k += 3;
        break;
      case PathOp::Close:
        ps.close_polygon();
        break;
    }
  }
}

// Subpaths that have segments but never leave their start point: cairo draws them as dots
// with round caps, AGG's stroker draws nothing. Adds those dots.
void addDegenerateDots(const PathItem& it, agg::trans_affine& mtx, bool hairline, agg::path_storage& out) {
  if (it.line.caps != CapStyle::Round) return;
  double h = hairline ? 0.5 : it.line.thickness / 2;
  double px = hairline ? h : h * std::sqrt(std::abs(mtx.determinant()));  // radius in pixels
  // Enough sides that the polygon stays within 1/50 pixel of the circle.
  int steps = std::clamp(int(std::ceil(kPi / std::acos(std::max(-1.0, 1 - 0.02 / std::max(px, 0.02))))), 8, 512);
  forEachDot(it, [&](Point start) {
    if (hairline) {
      double x = start.x, y = start.y;
      mtx.transform(&x, &y);
      agg::ellipse e(x, y, h, h, unsigned(steps));
      out.concat_path(e);
    } else {
      agg::ellipse e(start.x, start.y, h, h, unsigned(steps));
      agg::conv_transform<agg::ellipse> t(e, mtx);
      out.concat_path(t);
    }
  });
}

// Items that AGG draws here: solid and gradient paints without a fill-and-stroke group.
// Degenerate gradients (no length, no radius, a matrix that cannot be inverted) are left to
// cairo, which has its own rules for them.
bool aggCanDraw(const PathItem& it, PaintMode mode) {
  if (mode == PaintMode::Coverage) return true;
  bool fill = it.fill.kind != Paint::Kind::None, stroke = it.line.paint.kind != Paint::Kind::None;
  if (fill && it.fill.kind == Paint::Kind::Gradient && !GradientSpans::usable(it.fill)) return false;
  if (stroke && it.line.paint.kind == Paint::Kind::Gradient && !GradientSpans::usable(it.line.paint)) return false;
  return !(it.opacity < 1 && fill && stroke);
}

// Fills the rasterized coverage with a paint: one colour or a gradient.
template <class Rasterizer, class Scanline>
void renderPaint(Rasterizer& ras, Scanline& sl, const Paint& p, double opacity, const RasterView& dst, const IntRect& c,
                 const agg::trans_affine& mtx) {
  if (p.kind == Paint::Kind::Solid) {
    SolidSpans spans{dst, c, premultipliedWord(p.color, opacity)};
    agg::render_scanlines(ras, sl, spans);
  } else if (p.kind == Paint::Kind::Gradient && GradientSpans::usable(p)) {
    Matrix toBuffer(mtx.sx, mtx.shy, mtx.shx, mtx.sy, mtx.tx, mtx.ty);
    GradientSpans spans(dst, c, p.gradient, toBuffer, opacity);
    agg::render_scanlines(ras, sl, spans);
  }
}

// AGG turns device coordinates into 24.8 fixed point ints: far beyond this (or not finite)
// they overflow, so such items go to cairo.
constexpr double kAggMaxCoord = 1 << 20;

bool aggCanReach(const PathItem& it, const agg::trans_affine& mtx, double scale) {
  const double pad = std::max(it.line.thickness, 0.0) * std::max(it.line.miterLimit, 1.0) * scale;
  if (!(pad < kAggMaxCoord)) return false;
  for (const Point& p : it.pts) {
    double x = p.x, y = p.y;
    mtx.transform(&x, &y);
    if (!(std::abs(x) + pad < kAggMaxCoord && std::abs(y) + pad < kAggMaxCoord)) return false;
  }
  return true;
}

// Feeds the outline AGG fills for an item's fill (`stroke` false) or its stroke (with the dots
// of its degenerate subpaths) to `add`, which takes a vertex source. `ps` holds the item's path.
template <class Add>
void addOutline(const PathItem& it, agg::path_storage& ps, agg::trans_affine& mtx, double scale, bool stroke,
                agg::path_storage& dots, Add&& add) {
  if (!stroke) {
    agg::conv_transform<agg::path_storage> tr(ps, mtx);
    agg::conv_curve<agg::conv_transform<agg::path_storage>> curve(tr);
    curve.approximation_scale(kCurveScale);
    add(curve);
    return;
  }
  bool hairline = it.line.thickness <= 0;
  if (hairline) {
    agg::conv_transform<agg::path_storage> tr(ps, mtx);
    agg::conv_curve<agg::conv_transform<agg::path_storage>> curve(tr);
    curve.approximation_scale(kCurveScale);
    agg::conv_stroke<decltype(curve)> st(curve);
    st.width(1);
    st.approximation_scale(kCurveScale);
    st.line_cap(toAgg(it.line.caps));
    st.line_join(toAgg(it.line.joints));
    st.miter_limit(it.line.miterLimit);
    add(st);
  } else {
    agg::conv_curve<agg::path_storage> curve(ps);
    curve.approximation_scale(kCurveScale * std::max(scale, 1e-3));
    agg::conv_stroke<agg::conv_curve<agg::path_storage>> st(curve);
    st.width(it.line.thickness);
    st.line_cap(toAgg(it.line.caps));
    st.line_join(toAgg(it.line.joints));
    st.miter_limit(it.line.miterLimit);
    st.approximation_scale(kCurveScale * std::max(scale, 1e-3));
    agg::conv_transform<decltype(st)> tr(st, mtx);
    add(tr);
  }
  dots.remove_all();
  addDegenerateDots(it, mtx, hairline, dots);
  if (dots.total_vertices() > 0) add(dots);
}

void drawAgg(const Graphics& art, const Matrix& m, const ColorTransform& tint, PaintMode mode, const RasterView& dst,
             const IntRect& clip) {
  IntRect c = clip.intersected(dst.rect()).translated(-dst.x, -dst.y);
  agg::rasterizer_scanline_aa<> ras;
  ras.clip_box(c.x, c.y, c.right(), c.bottom());
  agg::scanline_p8 sl;
  agg::trans_affine mtx(m.a, m.b, m.c, m.d, m.tx - dst.x, m.ty - dst.y);
  double scale = std::sqrt(std::abs(m.determinant()));
  agg::path_storage ps, dots;
  std::unique_ptr<CairoOnView> cairo;  // made on the first item that needs it
  auto add = [&](auto& vs) { ras.add_path(vs); };

  for (const PathItem& it : art.items()) {
    if (!draws(it)) continue;
    if (!aggCanDraw(it, mode) || !aggCanReach(it, mtx, scale)) {
      if (!cairo) cairo = std::make_unique<CairoOnView>(dst, clip, m);
      drawPathItem(cairo->cr, it, tint, mode);
      continue;
    }
    if (cairo) {  // keep the order of items: finish what cairo drew first
      cairo.reset();
    }
    double opacity = mode == PaintMode::Coverage ? 1 : it.opacity;
    buildPath(it, ps);
    if (it.fill.kind != Paint::Kind::None) {
      Paint p = tintedPaint(it.fill, tint, mode);
      ras.reset();
      ras.filling_rule(it.fillRule == FillRule::EvenOdd ? agg::fill_even_odd : agg::fill_non_zero);
      addOutline(it, ps, mtx, scale, false, dots, add);
      renderPaint(ras, sl, p, opacity, dst, c, mtx);
    }
    if (it.line.paint.kind != Paint::Kind::None) {
      Paint p = tintedPaint(it.line.paint, tint, mode);
      ras.reset();
      ras.filling_rule(agg::fill_non_zero);
      addOutline(it, ps, mtx, scale, true, dots, add);
      renderPaint(ras, sl, p, opacity, dst, c, mtx);
    }
  }
}

#endif  // ZEN_HAVE_AGG

}  // namespace

// The outlines of each item as drawAgg feeds them to the rasterizer, in device coordinates, with
// the box each reaches; items AGG does not draw are kept for cairo, in their place. An item's
// outlines are made the first time a band or tile reaches it (as drawing it there would walk
// it), so that a raster made in parts spreads that cost over its parts.
struct PreparedArt {
  const Graphics* art = nullptr;
  uint64_t version = 0;
  Matrix m;
  ColorTransform tint;
  PaintMode mode = PaintMode::Normal;
  IntRect rect;  // the raster's
#ifdef ZEN_HAVE_AGG
  struct Vertex {
    double x, y;
    unsigned cmd;
  };
  struct Step {
    bool evenOdd = false;
    Paint paint;
    double opacity = 1;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;  // the box of its vertices
    std::vector<Vertex> vertices;
  };
  struct Item {
    IntRect reach;      // raster space: the pixels it may change (its points' box, grown by its stroke)
    bool made = false;  // its outlines are made
    bool cairo = false;
    std::vector<Step> steps;
  };
  agg::trans_affine mtx;
  double scale = 1;
  std::vector<Item> items;  // one per item of the art
#endif
};

bool VectorRasterizer::aggAvailable() {
#ifdef ZEN_HAVE_AGG
  return true;
#else
  return false;
#endif
}

RasterBackend VectorRasterizer::defaultBackend() { return aggAvailable() ? RasterBackend::Agg : RasterBackend::Cairo; }

void VectorRasterizer::draw(const Graphics& art, const Matrix& m, const ColorTransform& tint, PaintMode mode,
                            const RasterView& dst, const IntRect& clip, RasterBackend backend) {
  IntRect c = clip.intersected(dst.rect());
  if (c.empty() || art.isEmpty() || dst.format != PixelFormat::ARGB32) return;
  if (!m.isInvertible() || !std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty)) return;
#ifdef ZEN_HAVE_AGG
  if (backend == RasterBackend::Agg) {
    drawAgg(art, m, tint, mode, dst, c);
    return;
  }
#endif
  CairoOnView cv(dst, c, m);
  art.render(cv.cr, tint, mode);
}

std::shared_ptr<PreparedArt> VectorRasterizer::prepare(const Graphics& art, const Matrix& m, const ColorTransform& tint,
                                                       PaintMode mode, const RasterView& dst) {
#ifdef ZEN_HAVE_AGG
  if (art.isEmpty() || dst.format != PixelFormat::ARGB32) return nullptr;
  if (!m.isInvertible() || !std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty)) return nullptr;
  auto p = std::make_shared<PreparedArt>();
  p->art = &art;
  p->version = art.version();
  p->m = m;
  p->tint = tint;
  p->mode = mode;
  p->rect = dst.rect();
  p->mtx = agg::trans_affine(m.a, m.b, m.c, m.d, m.tx - dst.x, m.ty - dst.y);
  p->scale = std::sqrt(std::abs(m.determinant()));
  // The Frobenius norm bounds how far the transform stretches any length (a stroke's reach).
  const double stretch = std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
  p->items.resize(art.items().size());
  for (size_t i = 0; i < p->items.size(); ++i) {
    const PathItem& it = art.items()[i];
    PreparedArt::Item& item = p->items[i];
    if (!draws(it)) {
      item.made = true;  // (draws nothing)
      continue;
    }
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    bool finite = true;
    for (const Point& pt : it.pts) {
      Point q = m.transform(pt);
      finite = finite && std::isfinite(q.x) && std::isfinite(q.y);
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    double pad = 2;  // anti-aliasing, a hairline, and room for rounding
    if (it.line.paint.kind != Paint::Kind::None && it.line.thickness > 0)
      pad += it.line.thickness / 2 * std::max(it.line.miterLimit, 1.5) * stretch;
    if (!finite ||
        !(std::abs(x0) + pad < 1e9 && std::abs(x1) + pad < 1e9 && std::abs(y0) + pad < 1e9 && std::abs(y1) + pad < 1e9))
      item.reach = IntRect{-(1 << 29), -(1 << 29), 1 << 30, 1 << 30};  // (reaches everything)
    else
      item.reach = IntRect::roundOut(Rectangle{x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad});
  }
  return p;
#else
  (void)art, (void)m, (void)tint, (void)mode, (void)dst;
  return nullptr;
#endif
}

void VectorRasterizer::reach(PreparedArt& p, const Graphics& art, const IntRect& clip) {
#ifdef ZEN_HAVE_AGG
  if (&art != p.art || art.items().size() != p.items.size()) return;
  agg::path_storage ps, dots;
  PreparedArt::Step* step = nullptr;
  auto record = [&](auto& vs) {
    double x = 0, y = 0;
    unsigned cmd;
    vs.rewind(0);
    while (!agg::is_stop(cmd = vs.vertex(&x, &y))) {
      step->vertices.push_back({x, y, cmd});
      if (agg::is_vertex(cmd)) {
        step->x0 = std::min(step->x0, x);
        step->x1 = std::max(step->x1, x);
        step->y0 = std::min(step->y0, y);
        step->y1 = std::max(step->y1, y);
      }
    }
  };
  for (size_t i = 0; i < p.items.size(); ++i) {
    PreparedArt::Item& item = p.items[i];
    if (item.made || !item.reach.intersects(clip)) continue;
    item.made = true;
    const PathItem& it = art.items()[i];
    if (!aggCanDraw(it, p.mode) || !aggCanReach(it, p.mtx, p.scale)) {
      item.cairo = true;
      continue;
    }
    double opacity = p.mode == PaintMode::Coverage ? 1 : it.opacity;
    buildPath(it, ps);
    for (bool stroke : {false, true}) {
      const Paint& paint = stroke ? it.line.paint : it.fill;
      if (paint.kind == Paint::Kind::None) continue;
      step = &item.steps.emplace_back();
      step->evenOdd = !stroke && it.fillRule == FillRule::EvenOdd;
      step->paint = tintedPaint(paint, p.tint, p.mode);
      step->opacity = opacity;
      addOutline(it, ps, p.mtx, p.scale, stroke, dots, record);
    }
  }
#else
  (void)p, (void)art, (void)clip;
#endif
}

bool VectorRasterizer::fits(const PreparedArt& p, const Graphics& art, const Matrix& m, const ColorTransform& tint,
                            PaintMode mode, const RasterView& dst) {
  return p.art == &art && p.version == art.version() && p.m == m && p.tint == tint && p.mode == mode &&
         p.rect == dst.rect();
}

bool VectorRasterizer::draw(const PreparedArt& p, const Graphics& art, const RasterView& dst, const IntRect& clip) {
#ifdef ZEN_HAVE_AGG
  IntRect within = clip.intersected(dst.rect());
  if (art.items().size() != p.items.size()) return false;
  if (within.empty() || dst.format != PixelFormat::ARGB32) return true;
  for (const PreparedArt::Item& item : p.items)
    if (!item.made && item.reach.intersects(within)) return false;  // (not reached for this clip)
  IntRect c = within.translated(-dst.x, -dst.y);
  agg::rasterizer_scanline_aa<> ras;
  ras.clip_box(c.x, c.y, c.right(), c.bottom());
  agg::scanline_p8 sl;
  std::unique_ptr<CairoOnView> cairo;
  for (size_t i = 0; i < p.items.size(); ++i) {
    const PreparedArt::Item& item = p.items[i];
    if (!item.reach.intersects(within)) continue;
    if (item.cairo) {
      if (!cairo) cairo = std::make_unique<CairoOnView>(dst, within, p.m);
      drawPathItem(cairo->cr, art.items()[i], p.tint, p.mode);
      continue;
    }
    if (item.steps.empty()) continue;
    cairo.reset();  // (in the items' order)
    for (const PreparedArt::Step& st : item.steps) {
      // An outline that reaches no row of the clip makes no cell in it, and one wholly beside
      // it only cells of no coverage at its edge.
      if (st.y1 < c.y - 1 || st.y0 > c.bottom() + 1 || st.x1 < c.x - 1 || st.x0 > c.right() + 1) continue;
      ras.reset();
      ras.filling_rule(st.evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
      for (const PreparedArt::Vertex& v : st.vertices) ras.add_vertex(v.x, v.y, v.cmd);
      renderPaint(ras, sl, st.paint, st.opacity, dst, c, p.mtx);
    }
  }
  return true;
#else
  (void)p, (void)art, (void)dst, (void)clip;
  return false;
#endif
}

}  // namespace rt
