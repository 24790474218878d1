/*
 * Combines, clears, tints and measures rectangles of pixels held in raster views. Rectangles are
 * given in the space the views share; each operation intersects them with its views, then
 * subtracts a view's origin to reach its memory. composite takes a quick AVX2 path for plain
 * ARGB32 source-over and hands other cases to pixman, then clears what the source did not cover
 * where the operator demands it. opaqueRect searches a coarse grid of blocks and lets growOpaque
 * refine the edges.
 */
#include "runtime/render/Compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/render/WorkerPool.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZEN_OVER_AVX2 1
#endif

namespace rt {

namespace {

// The pixman image borrows the view's memory, so the pixels must outlive it and unref does not
// free them. It knows nothing of v.x and v.y: callers pass offsets relative to the view.
pixman_image_t* wrap(const RasterView& v) {
  return pixman_image_create_bits(v.format == PixelFormat::ARGB32 ? PIXMAN_a8r8g8b8 : PIXMAN_a8, v.width, v.height,
                                  reinterpret_cast<uint32_t*>(v.data), v.stride);
}

// Pixman's reverse operators are the ones that weigh the destination by the source's alpha, as
// OUT_REVERSE does by keeping the destination times one minus that alpha.
pixman_op_t toPixman(CompositeOp op) {
  switch (op) {
    case CompositeOp::Over:
      return PIXMAN_OP_OVER;
    case CompositeOp::DestOut:
      return PIXMAN_OP_OUT_REVERSE;
    case CompositeOp::DestIn:
      return PIXMAN_OP_IN_REVERSE;
    case CompositeOp::DestOver:
      return PIXMAN_OP_OVER_REVERSE;
    case CompositeOp::Source:
      return PIXMAN_OP_SRC;
  }
  return PIXMAN_OP_OVER;
}

inline uint8_t clamp8(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

#ifdef ZEN_OVER_AVX2
// Source over destination for ARGB32 rows, the source scaled by k / 255 first (k 255: as it
// is), eight pixels at a time. The arithmetic is pixman's (x * k / 255 rounded as
// (t + (t >> 8)) >> 8 with t = x * k + 128, sums saturated), so the pixels are those pixman
// gives; it is only quicker: most of a frame is composited this way.
inline uint32_t mul255(uint32_t x, uint32_t k) {
  // For x = 200 and k = 128, t is 25728, and (25728 + 100) >> 8 gives 100, the rounded value of
  // 100.39, without a division.
  uint32_t t = x * k + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t overPixel(uint32_t d, uint32_t s, uint32_t k) {
  if (k != 255) {
    uint32_t m = 0;
    for (int sh = 0; sh < 32; sh += 8) m |= mul255((s >> sh) & 0xFF, k) << sh;
    s = m;
  }
  // Both pixels are premultiplied, so only the destination needs weighing. Source 0x80800000 over
  // 0xFF0000FF at k = 255 has na = 127 and gives 0xFF80007F.
  uint32_t na = 255 - (s >> 24), out = 0;
  for (int sh = 0; sh < 32; sh += 8)
    out |= std::min<uint32_t>(255, ((s >> sh) & 0xFF) + mul255((d >> sh) & 0xFF, na)) << sh;
  return out;
}

__attribute__((target("avx2"))) inline __m256i mul255x16(__m256i x, __m256i k) {
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, k), _mm256_set1_epi16(128));
  // The high half of t * 257 equals (t + (t >> 8)) >> 8, so this matches mul255. The largest t,
  // 255 * 255 + 128 = 65153, fits 16 bits only as unsigned, hence the unsigned multiply.
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) inline __m256i alphas16(__m256i x) {
  // Each pixel is four 16-bit words with alpha last; 0xFF selects word 3 for all four places, in
  // the low and the high pixel of each lane.
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xFF), 0xFF);
}

// The caller must have checked hasAvx2, and c must lie inside both views, as nothing is clipped
// here.
__attribute__((target("avx2"))) void overRowsAvx2(const RasterView& src, const RasterView& dst, const IntRect& c,
                                                  uint32_t k) {
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i kk = _mm256_set1_epi16(short(k)), ff = _mm256_set1_epi16(255);
  for (int y = c.y; y < c.bottom(); ++y) {
    const uint32_t* s = src.row32(y) + (c.x - src.x);
    uint32_t* d = dst.row32(y) + (c.x - dst.x);
    int i = 0;
    for (; i + 8 <= c.w; i += 8) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      // Eight fully zero source pixels leave the destination as it is, which saves reading and
      // writing it.
      if (_mm256_testz_si256(v, v)) continue;
      // With no extra opacity and all eight alphas at 255, the destination's weight is 0 and the
      // source can simply be stored.
      if (k == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(v, opaque), opaque)) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
        continue;
      }
      // Unpacking works within each 128-bit half, and so does the packing below, so the pixels
      // return to their original order.
      __m256i lo = _mm256_unpacklo_epi8(v, zero), hi = _mm256_unpackhi_epi8(v, zero);
      if (k != 255) {
        lo = mul255x16(lo, kk);
        hi = mul255x16(hi, kk);
      }
      __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      __m256i dlo = mul255x16(_mm256_unpacklo_epi8(w, zero), _mm256_sub_epi16(ff, alphas16(lo)));
      __m256i dhi = mul255x16(_mm256_unpackhi_epi8(w, zero), _mm256_sub_epi16(ff, alphas16(hi)));
      __m256i out = _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), _mm256_packus_epi16(dlo, dhi));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
    }
    // The last zero to seven pixels use the scalar form of the same arithmetic, so no seam shows
    // where the vector loop stops.
    for (; i < c.w; ++i)
      if (s[i]) d[i] = overPixel(d[i], s[i], k);
  }
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

uint32_t Compositor::premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  // Adding 127 before dividing rounds to the nearest value: 0x80FF0000 becomes 0x80800000.
  auto m = [&](int sh) { return ((((argb >> sh) & 0xFF) * a + 127) / 255) << sh; };
  return (a << 24) | m(16) | m(8) | m(0);
}

uint32_t Compositor::unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  // Adding a / 2 rounds to nearest. The cap handles a channel larger than its alpha, which would
  // otherwise spill into the next byte.
  auto u = [&](int sh) { return std::min<uint32_t>(255, (((p >> sh) & 0xFF) * 255 + a / 2) / a) << sh; };
  return (a << 24) | u(16) | u(8) | u(0);
}

void Compositor::fill(const RasterView& dst, const IntRect& r, uint32_t premultiplied) {
  IntRect c = r.intersected(dst.rect());
  if (c.empty() || !dst.data) return;
  if (dst.format == PixelFormat::A8) {
    // An A8 view holds opacity only, so just the top byte of the value is used.
    uint8_t a = uint8_t(premultiplied >> 24);
    for (int y = c.y; y < c.bottom(); ++y) std::memset(dst.row8(y) + (c.x - dst.x), a, size_t(c.w));
    return;
  }
  for (int y = c.y; y < c.bottom(); ++y) {
    uint32_t* p = dst.row32(y) + (c.x - dst.x);
    if (premultiplied == 0)
      std::memset(p, 0, size_t(c.w) * 4);
    else
      std::fill(p, p + c.w, premultiplied);
  }
}

void Compositor::composite(CompositeOp op, const RasterView& src, const RasterView& dst, const IntRect& r, double alpha,
                           const RasterView* mask) {
  if (!dst.data) return;
  IntRect d = r.intersected(dst.rect());
  if (d.empty()) return;
  // From here d is the area the operator governs, and c the part of it where source and mask both
  // have pixels. The two are kept apart because some operators also change d outside c.
  IntRect c = d.intersected(src.rect());
  if (mask) c = mask->data ? c.intersected(mask->rect()) : IntRect{};
  // Written as a negated comparison so that a NaN opacity also counts as nothing to draw.
  if (!src.data || !(alpha > 0)) c = {};
#ifdef ZEN_OVER_AVX2
  if (!c.empty() && op == CompositeOp::Over && !mask && src.format == PixelFormat::ARGB32 &&
      dst.format == PixelFormat::ARGB32 && hasAvx2()) {
    // (pixman takes the opacity to 16 bits and then to 8, as a solid colour)
    uint32_t k = alpha < 1 ? uint32_t(std::lround(alpha * 65535)) >> 8 : 255;
    if (k > 0) overRowsAvx2(src, dst, c, k);
    return;
  }
#endif
  if (!c.empty()) {
    pixman_image_t* s = wrap(src);
    pixman_image_t* di = wrap(dst);
    pixman_image_t* m = nullptr;
    int mx = 0, my = 0;
    // Declared outside the branch because the pixman image m points into its pixels until it is
    // released below.
    Raster scaled;  // a mask with the extra opacity folded in
    if (mask && alpha < 1) {
      scaled = Raster(c, PixelFormat::A8);
      RasterView sv = scaled.view();
      // Pixman takes one mask, so the opacity is multiplied into a copy. This inner call passes
      // neither mask nor alpha, so it cannot come back to this branch.
      composite(CompositeOp::Source, *mask, sv, c);
      scaleAlpha(sv, c, alpha);
      m = wrap(sv);
      mx = 0;
      my = 0;
    } else if (mask) {
      m = wrap(*mask);
      mx = c.x - mask->x;
      my = c.y - mask->y;
    } else if (alpha < 1) {
      // A solid colour has no edges, so it serves as a mask of uniform opacity and the zero mask
      // offsets do not matter.
      pixman_color_t col{0, 0, 0, uint16_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 65535))};
      m = pixman_image_create_solid_fill(&col);
    }
    pixman_image_composite32(toPixman(op), s, m, di, c.x - src.x, c.y - src.y, mx, my, c.x - dst.x, c.y - dst.y, c.w,
                             c.h);
    if (m) pixman_image_unref(m);
    pixman_image_unref(s);
    pixman_image_unref(di);
  }
  if ((op == CompositeOp::DestIn || op == CompositeOp::Source) && c != d) {
    // Where the source has nothing, these operators leave nothing.
    if (c.empty()) {
      clear(dst, d);
      return;
    }
    // Four strips around c: above and below at full width, left and right at c's height, so none
    // overlap. With d = 0,0,10,10 and c = 2,3,4,5 they cover 30, 20, 10 and 20 pixels, which with
    // c's 20 make 100. Strips of no size are dropped by fill.
    IntRect parts[4] = {{d.x, d.y, d.w, c.y - d.y},
                        {d.x, c.bottom(), d.w, d.bottom() - c.bottom()},
                        {d.x, c.y, c.x - d.x, c.h},
                        {c.right(), c.y, d.right() - c.right(), c.h}};
    for (const IntRect& p : parts) clear(dst, p);
  }
}

IntRect Compositor::opaqueRect(const RasterView& v, int block, WorkerPool* pool) {
  if (v.empty() || v.format != PixelFormat::ARGB32 || block < 1) return {};
  // Whole blocks only: a width of 100 with blocks of 8 gives 12 columns and leaves 4 pixels for
  // growOpaque to test.
  const int bw = v.width / block, bh = v.height / block;
  if (bw == 0 || bh == 0) return {};
  // Which blocks are opaque, a row of blocks at a time (on the pool's threads when given)...
  std::vector<uint8_t> opaque(size_t(bw) * size_t(bh), 1);
  // Each call writes only the bytes of its own block row, so threads never touch the same element.
  // Bytes matter here: a vector of bool would pack neighbouring rows into shared words.
  auto blockRow = [&](size_t by) {
    uint8_t* o = opaque.data() + by * size_t(bw);
    for (int y = int(by) * block; y < (int(by) + 1) * block; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(v.data + ptrdiff_t(y) * v.stride);
      for (int bx = 0; bx < bw; ++bx) {
        if (!o[bx]) continue;
        const uint32_t* p = row + bx * block;
        // The AND keeps the top byte at 0xFF only if every pixel in the run has alpha 255; the
        // colour bits start at 0 and stay there.
        uint32_t all = 0xFF000000u;
        for (int i = 0; i < block; ++i) all &= p[i];
        o[bx] = all == 0xFF000000u;
      }
    }
  };
  if (pool && pool->threads() > 0)
    pool->run(size_t(bh), blockRow);
  else
    for (int by = 0; by < bh; ++by) blockRow(size_t(by));
  // ...then the heights of opaque blocks ending at each block row, and the largest rectangle
  // under that histogram, row by row (a stack of rising heights).
  std::vector<int> height(size_t(bw) + 1, 0), stack;
  IntRect best;
  int64_t bestArea = 0;
  for (int by = 0; by < bh; ++by) {
    const uint8_t* o = opaque.data() + size_t(by) * size_t(bw);
    for (int bx = 0; bx < bw; ++bx) height[size_t(bx)] = o[bx] ? height[size_t(bx)] + 1 : 0;
    stack.clear();
    for (int bx = 0; bx <= bw; ++bx) {
      int h = height[size_t(bx)];  // the sentinel column has height 0 and empties the stack
      // A column that is not higher ends the taller rectangles before it. Each popped height
      // reaches from just after the new stack top to bx - 1. For heights 2, 3, 1, column 2 pops 3
      // (area 3) and then 2 from column 0 (area 4); the sentinel later pops 1 (area 3), so 4 wins.
      while (!stack.empty() && height[size_t(stack.back())] >= h) {
        int top = height[size_t(stack.back())];
        stack.pop_back();
        int left = stack.empty() ? 0 : stack.back() + 1;
        int64_t area = int64_t(top) * (bx - left);
        if (area > bestArea) {
          bestArea = area;
          // Row by is the bottom of the rectangle, so its top is by - top + 1. Blocks become
          // pixels here, and the view's origin brings the result into the shared space.
          best = {v.x + left * block, v.y + (by - top + 1) * block, (bx - left) * block, top * block};
        }
      }
      stack.push_back(bx);
    }
  }
  // The grid cuts up to a block's width off each side: win back the pixels that are opaque.
  return growOpaque(v, best, block - 1);
}

// Takes for granted that r is already opaque, since only the pixels being added are tested. An
// empty r comes back empty.
IntRect Compositor::growOpaque(const RasterView& v, IntRect r, int most) {
  r = r.intersected(v.rect());
  if (r.empty() || v.format != PixelFormat::ARGB32) return r;
  auto opaqueRun = [&](int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(v.data + ptrdiff_t(yy - v.y) * v.stride) + (x - v.x);
      for (int i = 0; i < w; ++i)
        if ((row[i] >> 24) != 0xFF) return false;
    }
    return true;
  };
  // The bounds test must come before opaqueRun, which reads without clipping. Sides grow in turn,
  // each over the size reached so far, so the top and bottom runs include the corners gained at
  // left and right.
  for (int k = 0; k < most && r.x > v.x && opaqueRun(r.x - 1, r.y, 1, r.h); ++k) r.x--, r.w++;
  for (int k = 0; k < most && r.right() < v.x + v.width && opaqueRun(r.right(), r.y, 1, r.h); ++k) r.w++;
  for (int k = 0; k < most && r.y > v.y && opaqueRun(r.x, r.y - 1, r.w, 1); ++k) r.y--, r.h++;
  for (int k = 0; k < most && r.bottom() < v.y + v.height && opaqueRun(r.x, r.bottom(), r.w, 1); ++k) r.h++;
  return r;
}

void Compositor::scaleAlpha(const RasterView& v, const IntRect& r, double alpha) {
  IntRect c = r.intersected(v.rect());
  if (c.empty() || alpha >= 1) return;
  // Opacity is in 256ths so that a shift can divide. At 0.5, k is 128 and a value of 255 becomes
  // (32640 + 128) >> 8 = 128.
  uint32_t k = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 256));
  for (int y = c.y; y < c.bottom(); ++y) {
    if (v.format == PixelFormat::A8) {
      uint8_t* p = v.row8(y) + (c.x - v.x);
      for (int i = 0; i < c.w; ++i) p[i] = uint8_t((p[i] * k + 128) >> 8);
    } else {
      uint32_t* p = v.row32(y) + (c.x - v.x);
      for (int i = 0; i < c.w; ++i) {
        uint32_t q = p[i];
        // Two channels are scaled in one multiplication, each with 16 bits of room. The largest
        // result, 255 * 256 + 128 = 65408, still fits, so nothing carries into the neighbour.
        // Alpha and green are already in their final position after the multiply and need only the
        // mask.
        uint32_t rb = ((q & 0x00FF00FF) * k + 0x00800080) >> 8 & 0x00FF00FF;
        uint32_t ag = (((q >> 8) & 0x00FF00FF) * k + 0x00800080) & 0xFF00FF00;
        p[i] = rb | ag;
      }
    }
  }
}

void Compositor::tint(const RasterView& v, const IntRect& r, const ColorTransform& ct) {
  IntRect c = r.intersected(v.rect());
  if (c.empty() || ct.isIdentity() || v.format != PixelFormat::ARGB32) return;
  for (int y = c.y; y < c.bottom(); ++y) {
    uint32_t* p = v.row32(y) + (c.x - v.x);
    for (int i = 0; i < c.w; ++i) {
      uint32_t s = unpremultiply(p[i]);
      double a = double(s >> 24);
      // A transparent pixel has no colour to tint and stays as it is, unless a positive alpha
      // offset can make it visible.
      if (a == 0 && ct.alphaOffset <= 0) continue;
      uint8_t na = clamp8(a * ct.alphaMultiplier + ct.alphaOffset);
      uint8_t nr = clamp8(((s >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
      uint8_t ng = clamp8(((s >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
      uint8_t nb = clamp8((s & 0xFF) * ct.blueMultiplier + ct.blueOffset);
      // Colours are weighed by the new alpha, not the old one: opaque red with an alpha multiplier
      // of 0.5 gets alpha 128 and is stored as 0x80800000.
      p[i] = premultiply(uint32_t(na) << 24 | uint32_t(nr) << 16 | uint32_t(ng) << 8 | nb);
    }
  }
}

}  // namespace rt
