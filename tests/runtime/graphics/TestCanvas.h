/*
 * Wraps a cairo image surface and its context, so that a test can draw through cr and then read
 * single pixels back as colours.
 */
#pragma once
#include <cairo.h>

#include <cstdint>

// A scratch ARGB surface for pixel checks; at() gives straight 0xAARRGGBB.
struct TestCanvas {
  cairo_surface_t* s;
  cairo_t* cr;
  TestCanvas(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(s)) {}
  ~TestCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;
  uint32_t at(int x, int y) {
    cairo_surface_flush(s);
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    uint32_t p = row[x];
    uint32_t a = p >> 24;
    if (a == 0) return 0;
    // Undoes cairo's premultiplied colour, with a / 2 added to round to nearest: 64 stored at
    // alpha 128 gives (16320 + 64) / 128 = 128.
    auto un = [&](int sh) { return (((p >> sh) & 0xFF) * 255 + a / 2) / a; };
    return (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
  }
};

inline int channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
