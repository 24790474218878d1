#include "runtime/render/Compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/render/WorkerPool.h"

namespace rt {

namespace {

pixman_image_t* wrap(const RasterView& v) {
  return pixman_image_create_bits(v.format == PixelFormat::ARGB32 ? PIXMAN_a8r8g8b8 : PIXMAN_a8, v.width, v.height,
                                  reinterpret_cast<uint32_t*>(v.data), v.stride);
}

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

}  // namespace

uint32_t Compositor::premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto m = [&](int sh) { return ((((argb >> sh) & 0xFF) * a + 127) / 255) << sh; };
  return (a << 24) | m(16) | m(8) | m(0);
}

uint32_t Compositor::unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto u = [&](int sh) { return std::min<uint32_t>(255, (((p >> sh) & 0xFF) * 255 + a / 2) / a) << sh; };
  return (a << 24) | u(16) | u(8) | u(0);
}

void Compositor::fill(const RasterView& dst, const IntRect& r, uint32_t premultiplied) {
  IntRect c = r.intersected(dst.rect());
  if (c.empty() || !dst.data) return;
  if (dst.format == PixelFormat::A8) {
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
  IntRect c = d.intersected(src.rect());
  if (mask) c = mask->data ? c.intersected(mask->rect()) : IntRect{};
  if (!src.data || !(alpha > 0)) c = {};
  if (!c.empty()) {
    pixman_image_t* s = wrap(src);
    pixman_image_t* di = wrap(dst);
    pixman_image_t* m = nullptr;
    int mx = 0, my = 0;
    Raster scaled;  // a mask with the extra opacity folded in
    if (mask && alpha < 1) {
      scaled = Raster(c, PixelFormat::A8);
      RasterView sv = scaled.view();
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
    IntRect parts[4] = {{d.x, d.y, d.w, c.y - d.y},
                        {d.x, c.bottom(), d.w, d.bottom() - c.bottom()},
                        {d.x, c.y, c.x - d.x, c.h},
                        {c.right(), c.y, d.right() - c.right(), c.h}};
    for (const IntRect& p : parts) clear(dst, p);
  }
}

IntRect Compositor::opaqueRect(const RasterView& v, int block, WorkerPool* pool) {
  if (v.empty() || v.format != PixelFormat::ARGB32 || block < 1) return {};
  const int bw = v.width / block, bh = v.height / block;
  if (bw == 0 || bh == 0) return {};
  // Which blocks are opaque, a row of blocks at a time (on the pool's threads when given)...
  std::vector<uint8_t> opaque(size_t(bw) * size_t(bh), 1);
  auto blockRow = [&](size_t by) {
    uint8_t* o = opaque.data() + by * size_t(bw);
    for (int y = int(by) * block; y < (int(by) + 1) * block; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(v.data + ptrdiff_t(y) * v.stride);
      for (int bx = 0; bx < bw; ++bx) {
        if (!o[bx]) continue;
        const uint32_t* p = row + bx * block;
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
      while (!stack.empty() && height[size_t(stack.back())] >= h) {
        int top = height[size_t(stack.back())];
        stack.pop_back();
        int left = stack.empty() ? 0 : stack.back() + 1;
        int64_t area = int64_t(top) * (bx - left);
        if (area > bestArea) {
          bestArea = area;
          best = {v.x + left * block, v.y + (by - top + 1) * block, (bx - left) * block, top * block};
        }
      }
      stack.push_back(bx);
    }
  }
  // The grid cuts up to a block's width off each side: win back the pixels that are opaque.
  return growOpaque(v, best, block - 1);
}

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
  for (int k = 0; k < most && r.x > v.x && opaqueRun(r.x - 1, r.y, 1, r.h); ++k) r.x--, r.w++;
  for (int k = 0; k < most && r.right() < v.x + v.width && opaqueRun(r.right(), r.y, 1, r.h); ++k) r.w++;
  for (int k = 0; k < most && r.y > v.y && opaqueRun(r.x, r.y - 1, r.w, 1); ++k) r.y--, r.h++;
  for (int k = 0; k < most && r.bottom() < v.y + v.height && opaqueRun(r.x, r.bottom(), r.w, 1); ++k) r.h++;
  return r;
}

void Compositor::scaleAlpha(const RasterView& v, const IntRect& r, double alpha) {
  IntRect c = r.intersected(v.rect());
  if (c.empty() || alpha >= 1) return;
  uint32_t k = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 256));
  for (int y = c.y; y < c.bottom(); ++y) {
    if (v.format == PixelFormat::A8) {
      uint8_t* p = v.row8(y) + (c.x - v.x);
      for (int i = 0; i < c.w; ++i) p[i] = uint8_t((p[i] * k + 128) >> 8);
    } else {
      uint32_t* p = v.row32(y) + (c.x - v.x);
      for (int i = 0; i < c.w; ++i) {
        uint32_t q = p[i];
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
      if (a == 0 && ct.alphaOffset <= 0) continue;
      uint8_t na = clamp8(a * ct.alphaMultiplier + ct.alphaOffset);
      uint8_t nr = clamp8(((s >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
      uint8_t ng = clamp8(((s >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
      uint8_t nb = clamp8((s & 0xFF) * ct.blueMultiplier + ct.blueOffset);
      p[i] = premultiply(uint32_t(na) << 24 | uint32_t(nr) << 16 | uint32_t(ng) << 8 | nb);
    }
  }
}

}  // namespace rt
