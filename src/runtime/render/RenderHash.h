#pragma once
#include <cstdint>
#include <cstring>
#include <variant>
#include "runtime/display/DisplayTypes.h"
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"
#include "runtime/render/DamageRegion.h"

namespace rt {

/// A 64-bit hash of everything that decides a piece's pixels, built by chaining values. Two
/// pieces with equal hashes are drawn alike (caches and damage rely on it), so every value
/// that changes pixels must go in.
struct RenderHash {
  uint64_t value = 0x243F6A8885A308D3ULL;

  static uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
  }
  RenderHash& word(uint64_t v) {
    value = mix(value ^ (v + 0x9E3779B97F4A7C15ULL + (value << 6) + (value >> 2)));
    return *this;
  }
  RenderHash& real(double v) {
    if (v == 0) v = 0;  // -0 and 0 draw alike
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return word(bits);
  }
  RenderHash& pointer(const void* p) { return word(reinterpret_cast<uintptr_t>(p)); }
  RenderHash& point(int x, int y) { return word(uint64_t(uint32_t(x)) << 32 | uint32_t(y)); }
  RenderHash& rect(const IntRect& r) { return point(r.x, r.y).point(r.w, r.h); }
  /// The linear part of a matrix (not the translation).
  RenderHash& linear(const Matrix& m) { return real(m.a).real(m.b).real(m.c).real(m.d); }
  RenderHash& tint(const ColorTransform& c) {
    return real(c.redMultiplier)
        .real(c.greenMultiplier)
        .real(c.blueMultiplier)
        .real(c.alphaMultiplier)
        .real(c.redOffset)
        .real(c.greenOffset)
        .real(c.blueOffset)
        .real(c.alphaOffset);
  }
  RenderHash& filters(const FilterList& list) {
    word(list.size());
    for (const Filter& f : list) {
      if (auto* b = std::get_if<BlurFilter>(&f))
        word(1).real(b->blurX).real(b->blurY).word(uint64_t(b->quality));
      else if (auto* g = std::get_if<GlowFilter>(&f))
        word(2)
            .word(g->color)
            .real(g->alpha)
            .real(g->blurX)
            .real(g->blurY)
            .real(g->strength)
            .word(uint64_t(g->quality))
            .word(g->inner)
            .word(g->knockout);
    }
    return *this;
  }
};

}  // namespace rt
