// Compares two PNG files pixel by pixel: exits 0 when they have the same size and no channel
// differs by more than the tolerance, else prints where they differ and exits 1.
// With `--at X,Y`, B may be larger: A must match the part of B whose top left corner is at X,Y,
// and the rest of B must be black (the bars around a letterboxed picture).
#include <cstdio>
#include <cstdlib>
#include <string>
#include "runtime/graphics/BitmapData.h"

namespace {

bool near(uint32_t p, uint32_t q, int tolerance) {
  for (int s = 0; s < 32; s += 8)
    if (std::abs(int((p >> s) & 255) - int((q >> s) & 255)) > tolerance) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: png_compare A.png B.png [tolerance] [--at X,Y]\n");
    return 2;
  }
  int tolerance = 2, ox = 0, oy = 0;
  bool placed = false;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--at" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d", &ox, &oy) != 2) return std::fprintf(stderr, "bad --at value\n"), 2;
      placed = true;
    } else {
      tolerance = std::atoi(argv[i]);
    }
  }
  std::string err;
  auto a = rt::BitmapData::loadPng(argv[1], &err);
  if (!a) return std::fprintf(stderr, "%s\n", err.c_str()), 1;
  auto b = rt::BitmapData::loadPng(argv[2], &err);
  if (!b) return std::fprintf(stderr, "%s\n", err.c_str()), 1;
  bool fits = placed ? ox >= 0 && oy >= 0 && ox + a->width() <= b->width() && oy + a->height() <= b->height()
                     : a->width() == b->width() && a->height() == b->height();
  if (!fits) {
    std::fprintf(stderr, "sizes differ: %dx%d and %dx%d (at %d,%d)\n", a->width(), a->height(), b->width(), b->height(),
                 ox, oy);
    return 1;
  }
  long bad = 0, badBars = 0;
  for (int y = 0; y < b->height(); ++y)
    for (int x = 0; x < b->width(); ++x) {
      uint32_t q = b->getPixel32(x, y);
      bool inside = x >= ox && y >= oy && x < ox + a->width() && y < oy + a->height();
      if (!inside) {
        if (!near(q | 0xFF000000u, 0xFF000000u, tolerance) && badBars++ < 5)
          std::fprintf(stderr, "pixel %d,%d of the bars is %08x, not black\n", x, y, q);
        continue;
      }
      uint32_t p = a->getPixel32(x - ox, y - oy);
      if (!near(p, q, tolerance) && bad++ < 5) std::fprintf(stderr, "pixel %d,%d: %08x vs %08x\n", x, y, p, q);
    }
  if (bad) std::fprintf(stderr, "%ld pixels differ\n", bad);
  if (badBars) std::fprintf(stderr, "%ld pixels of the bars are not black\n", badBars);
  return bad || badBars ? 1 : 0;
}
