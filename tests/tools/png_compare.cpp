// Compares two PNG files pixel by pixel: exits 0 when they have the same size and no channel
// differs by more than the tolerance, else prints where they differ and exits 1.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "runtime/graphics/BitmapData.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: png_compare A.png B.png [tolerance]\n");
    return 2;
  }
  int tolerance = argc > 3 ? std::atoi(argv[3]) : 2;
  std::string err;
  auto a = rt::BitmapData::loadPng(argv[1], &err);
  if (!a) return std::fprintf(stderr, "%s\n", err.c_str()), 1;
  auto b = rt::BitmapData::loadPng(argv[2], &err);
  if (!b) return std::fprintf(stderr, "%s\n", err.c_str()), 1;
  if (a->width() != b->width() || a->height() != b->height()) {
    std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", a->width(), a->height(), b->width(), b->height());
    return 1;
  }
  long bad = 0;
  for (int y = 0; y < a->height(); ++y)
    for (int x = 0; x < a->width(); ++x) {
      uint32_t p = a->getPixel32(x, y), q = b->getPixel32(x, y);
      for (int s = 0; s < 32; s += 8) {
        int d = std::abs(int((p >> s) & 255) - int((q >> s) & 255));
        if (d > tolerance) {
          if (bad++ < 5) std::fprintf(stderr, "pixel %d,%d: %08x vs %08x\n", x, y, p, q);
          break;
        }
      }
    }
  if (bad) std::fprintf(stderr, "%ld pixels differ\n", bad);
  return bad ? 1 : 0;
}
