#include "runtime/render/FilterEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/render/WorkerPool.h"

namespace rt {

namespace {

constexpr double kMaxBlur = 255;
constexpr int kMaxPadding = 1024;
constexpr int64_t kPartBytes = 1 << 16;  // less is filtered by one thread

// Runs fn(begin, end) over parts of 0..n (rows or columns, which filter independently), one
// part per thread of the pool, as long as each part keeps kPartBytes of work.
template <class Fn>
void inParts(WorkerPool* pool, int n, int64_t bytesEach, const Fn& fn) {
  int parts = pool ? int(std::min<int64_t>(pool->threads() + 1, int64_t(n) * bytesEach / kPartBytes)) : 1;
  if (parts <= 1) {
    fn(0, n);
    return;
  }
  pool->run(size_t(parts),
            [&](size_t i) { fn(int(int64_t(n) * int64_t(i) / parts), int(int64_t(n) * int64_t(i + 1) / parts)); });
}

// A box of real width w: 2r+1 full taps and two outer taps of weight f (in 1/256).
struct Kernel {
  int r = 0;
  uint32_t f = 0;    // outer tap weight, 0..255
  uint64_t mul = 0;  // 2^24 / total weight
  bool active = false;
  explicit Kernel(double w) {
    if (!(w > 1)) return;
    w = std::min(w, kMaxBlur);
    r = int(std::floor((w - 1) / 2));
    long fr = std::lround((w - (2 * r + 1)) / 2 * 256);
    if (fr >= 256) {
      ++r;
      fr = 0;
    }
    f = uint32_t(fr);
    mul = (uint64_t(1) << 24) / uint64_t((2 * r + 1) * 256 + 2 * f);
    active = true;
  }
  int reach() const { return active ? r + (f > 0 ? 1 : 0) : 0; }
  // The weighted sum is at most 255 times the total weight and `mul` at most 2^24 over it, so
  // the product stays below 255 * 2^24 + 2^23 < 2^32: 32 bits are exact (and vectorize).
  uint8_t out(uint32_t sum, uint32_t edge) const {
    uint32_t v = (sum * 256 + f * edge) * uint32_t(mul) + (uint32_t(1) << 23);
    return uint8_t(std::min<uint32_t>(255, v >> 24));
  }
};

double scaled(double amount, double scale) { return std::clamp(amount, 0.0, kMaxBlur) * scale; }

// One horizontal pass over every row; each row is copied into a line with zeros on both sides,
// so the running sums need no bounds checks.
template <int C>
void blurRows(uint8_t* data, int stride, int w, int h, const Kernel& kernel) {
  const Kernel k = kernel;  // a copy the byte stores cannot alias: kept in registers
  const int pad = k.r + 1;
  std::vector<uint8_t> line(size_t(w + 2 * pad) * C, 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = data + ptrdiff_t(y) * stride;
    std::memcpy(line.data() + size_t(pad) * C, p, size_t(w) * C);
    const uint8_t* l = line.data() + size_t(pad) * C;  // l[i * C] is sample i, zero outside
    uint32_t s[C];
    for (int c = 0; c < C; ++c) {
      s[c] = 0;
      for (int i = -k.r; i <= k.r; ++i) s[c] += l[i * C + c];
    }
    for (int x = 0; x < w; ++x) {
      const uint8_t* at = l + x * C;
      for (int c = 0; c < C; ++c) {
        uint32_t e = k.f ? uint32_t(at[(-k.r - 1) * C + c]) + at[(k.r + 1) * C + c] : 0;
        p[x * C + c] = k.out(s[c], e);
        s[c] += uint32_t(at[(k.r + 1) * C + c]) - at[-k.r * C + c];
      }
    }
  }
}

// One vertical pass: running sums per column, rows swept top to bottom and written in place;
// the rows the sums still need after they were overwritten are kept in a ring.
void blurColumns(uint8_t* data, int stride, int w, int h, int C, const Kernel& kernel) {
  const Kernel k = kernel;  // a copy the byte stores cannot alias: kept in registers
  const size_t n = size_t(w) * C;
  const int r = k.r, keep = r + 2;  // rows y - r - 1 .. y, as they were
  std::vector<uint32_t> sum(n, 0);
  std::vector<uint8_t> ring(n * size_t(keep)), zero(n, 0);
  auto original = [&](int y) -> const uint8_t* {
    if (y < 0 || y >= h) return zero.data();
    return ring.data() + size_t(y % keep) * n;
  };
  auto ahead = [&](int y) -> const uint8_t* { return y < h ? data + ptrdiff_t(y) * stride : zero.data(); };
  for (int y = 0; y <= r && y < h; ++y) {
    const uint8_t* p = data + ptrdiff_t(y) * stride;
    for (size_t j = 0; j < n; ++j) sum[j] += p[j];
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* o = data + ptrdiff_t(y) * stride;
    std::memcpy(ring.data() + size_t(y % keep) * n, o, n);
    const uint8_t* above = original(y - r - 1);
    const uint8_t* below = ahead(y + r + 1);
    const uint8_t* leaving = original(y - r);
    uint32_t* s = sum.data();
    if (k.f) {
      for (size_t j = 0; j < n; ++j) o[j] = k.out(s[j], uint32_t(above[j]) + below[j]);
    } else {
      for (size_t j = 0; j < n; ++j) o[j] = k.out(s[j], 0);
    }
    for (size_t j = 0; j < n; ++j) s[j] += uint32_t(below[j]) - leaving[j];
  }
}

// Premultiplied colours must not exceed their alpha; blurring can round them one over.
void fixPremultiplied(const RasterView& v, int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    uint32_t* p = reinterpret_cast<uint32_t*>(v.data + ptrdiff_t(y) * v.stride);
    for (int x = 0; x < v.width; ++x) {
      uint32_t q = p[x], a = q >> 24;
      uint32_t r = std::min((q >> 16) & 0xFF, a), g = std::min((q >> 8) & 0xFF, a), b = std::min(q & 0xFF, a);
      p[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
}

// The opacity of rows y0..y1 of v, a byte a pixel. (Fields copied to locals: byte stores could
// alias them, which would keep the loops from vectorizing.)
void opacityOf(const RasterView& v, uint8_t* a, int y0, int y1) {
  const uint8_t* data = v.data;
  const int stride = v.stride, w = v.width;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* p = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
    uint8_t* o = a + size_t(y) * w;
    for (int x = 0; x < w; ++x) o[x] = uint8_t(p[x] >> 24);
  }
}

// Blurs the opacity alone and leaves white of that opacity: for objects whose colours never
// show (masks), a quarter of the work.
void blurOpacity(const BlurFilter& b, const RasterView& v, double sx, double sy, WorkerPool* pool) {
  const int w = v.width, h = v.height;
  std::vector<uint8_t> a(size_t(w) * h);
  inParts(pool, h, int64_t(w) * 5, [&](int y0, int y1) { opacityOf(v, a.data(), y0, y1); });
  FilterEffects::boxBlur(a.data(), w, w, h, 1, scaled(b.blurX, sx), scaled(b.blurY, sy),
                         FilterEffects::passes(b.quality), pool);
  inParts(pool, h, int64_t(w) * 5, [&](int y0, int y1) {
    uint8_t* data = v.data;
    const int stride = v.stride;
    const uint8_t* ad = a.data();
    for (int y = y0; y < y1; ++y) {
      uint32_t* p = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
      const uint8_t* ay = ad + size_t(y) * w;
      for (int x = 0; x < w; ++x) p[x] = uint32_t(ay[x]) * 0x01010101u;
    }
  });
}

void glow(const GlowFilter& gf, const RasterView& v, double sx, double sy, WorkerPool* pool) {
  const int w = v.width, h = v.height;
  std::vector<uint8_t> a(size_t(w) * h);
  inParts(pool, h, int64_t(w) * 5, [&](int y0, int y1) { opacityOf(v, a.data(), y0, y1); });
  FilterEffects::boxBlur(a.data(), w, w, h, 1, scaled(gf.blurX, sx), scaled(gf.blurY, sy),
                         FilterEffects::passes(gf.quality), pool);
  const double strength = std::clamp(gf.strength, 0.0, 255.0);
  const double ga = std::clamp(gf.alpha, 0.0, 1.0);
  const uint32_t cr = (gf.color >> 16) & 0xFF, cg = (gf.color >> 8) & 0xFF, cb = gf.color & 0xFF;
  // Glow opacity (0..255) for each blurred value, strength and glow alpha folded in. An inner
  // glow spreads from the transparency around the object: the opacity blurred, then inverted, so
  // that nothing beyond the raster counts as the object.
  uint8_t lut[256];
  for (int i = 0; i < 256; ++i) lut[gf.inner ? 255 - i : i] = uint8_t(std::lround(std::min(255.0, i * strength) * ga));
  auto div255 = [](uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
  // The glow's premultiplied pixel for each of its opacities.
  uint32_t tint[256];
  for (uint32_t k = 0; k < 256; ++k) tint[k] = k << 24 | div255(cr * k) << 16 | div255(cg * k) << 8 | div255(cb * k);
  const bool inner = gf.inner, knockout = gf.knockout;
  inParts(pool, h, int64_t(w) * 5, [&](int y0, int y1) {
    uint8_t* data = v.data;
    const int stride = v.stride, width = w;
    const uint8_t* ad = a.data();
    for (int y = y0; y < y1; ++y) {
      uint32_t* p = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
      const uint8_t* ay = ad + size_t(y) * width;
      if (!inner) {
        // Behind the object: where it lets k through, the glow adds its colour at k. No channel
        // overflows (the glow's colour is at most k, the object's at most its opacity, and the
        // two opacities add up to at most 255), so the pixels add as words.
        if (knockout)
          for (int x = 0; x < width; ++x) p[x] = tint[div255(uint32_t(lut[ay[x]]) * (255 - (p[x] >> 24)))];
        else
          for (int x = 0; x < width; ++x) p[x] += tint[div255(uint32_t(lut[ay[x]]) * (255 - (p[x] >> 24)))];
        continue;
      }
      for (int x = 0; x < width; ++x) {
        uint32_t g = lut[ay[x]];
        uint32_t s = p[x], sa = s >> 24;
        uint32_t k = div255(g * sa);  // glow inside the object's edges
        if (knockout) {
          p[x] = tint[k];
          continue;
        }
        uint32_t gr = (tint[k] >> 16) & 0xFF, gg = (tint[k] >> 8) & 0xFF, gb = tint[k] & 0xFF;
        uint32_t keep = 255 - g;
        uint32_t r = div255(((s >> 16) & 0xFF) * keep) + gr, gn = div255(((s >> 8) & 0xFF) * keep) + gg,
                 b = div255((s & 0xFF) * keep) + gb;
        p[x] = sa << 24 | std::min(r, sa) << 16 | std::min(gn, sa) << 8 | std::min(b, sa);
      }
    }
  });
}

}  // namespace

int FilterEffects::passes(int quality) { return std::clamp(quality, 1, 15); }

void FilterEffects::boxBlur(uint8_t* data, int stride, int width, int height, int channels, double widthX,
                            double widthY, int passes, WorkerPool* pool) {
  if (!data || width <= 0 || height <= 0) return;
  Kernel kx(widthX), ky(widthY);
  const int64_t rowBytes = int64_t(width) * channels, columnBytes = int64_t(height) * channels;
  for (int i = 0; i < passes; ++i) {
    if (kx.active)
      inParts(pool, height, rowBytes, [&](int y0, int y1) {
        uint8_t* rows = data + ptrdiff_t(y0) * stride;
        if (channels == 4)
          blurRows<4>(rows, stride, width, y1 - y0, kx);
        else
          blurRows<1>(rows, stride, width, y1 - y0, kx);
      });
    if (ky.active)
      inParts(pool, width, columnBytes, [&](int x0, int x1) {
        blurColumns(data + ptrdiff_t(x0) * channels, stride, x1 - x0, height, channels, ky);
      });
  }
}

// An inner glow stays inside the object but blurs from the transparency around it: the raster
// must hold that too, or its edge would count as the object's.
void FilterEffects::padding(const FilterList& filters, double sx, double sy, int& padX, int& padY) {
  padX = padY = 0;
  for (const Filter& f : filters) {
    if (auto* b = std::get_if<BlurFilter>(&f)) {
      padX += passes(b->quality) * Kernel(scaled(b->blurX, sx)).reach();
      padY += passes(b->quality) * Kernel(scaled(b->blurY, sy)).reach();
    } else if (auto* g = std::get_if<GlowFilter>(&f)) {
      padX += passes(g->quality) * Kernel(scaled(g->blurX, sx)).reach();
      padY += passes(g->quality) * Kernel(scaled(g->blurY, sy)).reach();
    }
  }
  // Extreme settings would need huge rasters; beyond this the faintest fringe is cut off.
  padX = std::min(padX, kMaxPadding);
  padY = std::min(padY, kMaxPadding);
}

void FilterEffects::apply(const FilterList& filters, const RasterView& v, double sx, double sy, bool opacityOnly,
                          WorkerPool* pool) {
  if (v.empty() || v.format != PixelFormat::ARGB32) return;
  for (const Filter& f : filters) {
    if (auto* b = std::get_if<BlurFilter>(&f)) {
      if (opacityOnly) {
        blurOpacity(*b, v, sx, sy, pool);
        continue;
      }
      boxBlur(v.data, v.stride, v.width, v.height, 4, scaled(b->blurX, sx), scaled(b->blurY, sy), passes(b->quality),
              pool);
      inParts(pool, v.height, int64_t(v.width) * 4, [&](int y0, int y1) { fixPremultiplied(v, y0, y1); });
    } else if (auto* g = std::get_if<GlowFilter>(&f)) {
      glow(*g, v, sx, sy, pool);
    }
  }
}

}  // namespace rt
