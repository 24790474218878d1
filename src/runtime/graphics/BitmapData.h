#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "runtime/geom/Point.h"
#include "runtime/graphics/ContentVersion.h"
#include "runtime/geom/Rectangle.h"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

/// Pixel counts per channel value of a region (each vector has 256 bins).
struct Histogram {
  std::vector<uint32_t> red, green, blue, alpha;
};

/// A 32-bit pixel buffer. Pixels are stored premultiplied in a cairo ARGB32 image surface, so
/// renderers can draw into it; the API speaks straight (not premultiplied) 0xAARRGGBB.
///
/// Rounding: a stored channel is round(c * a / 255), read back as round(p * 255 / a). Opaque
/// pixels round-trip exactly; a translucent one comes back within floor(127.5 / a + 0.5) of
/// what was set (1 for alpha >= 128, 2 down to 64); a fully transparent pixel reads as 0.
///
/// Rectangles are in pixels with edges rounded to the nearest integer, and are clipped to
/// the bitmap. A disposed bitmap is 0 x 0 and ignores every call.
class BitmapData {
 public:
  /// A width x height bitmap filled with `fill` (alpha ignored when not transparent).
  /// Throws std::invalid_argument outside 1..32767 pixels per side.
  BitmapData(int width, int height, bool transparent = true, uint32_t fill = 0xFFFFFFFF);
  ~BitmapData();
  BitmapData(const BitmapData&) = delete;
  BitmapData& operator=(const BitmapData&) = delete;

  /// The most pixels (width x height) a PNG may declare; a few bytes of header could
  /// otherwise ask for gigabytes of pixels.
  static constexpr size_t MAX_IMAGE_PIXELS = 4096u * 4096u;

  /// Reads a PNG file; null with `error` set ("path: not a PNG file", ...) on failure.
  static std::shared_ptr<BitmapData> loadPng(const std::string& path, std::string* error = nullptr);
  /// Reads PNG bytes; `name` is used in error messages. A PNG that declares more than
  /// `maxPixels` pixels is refused before anything is decoded.
  static std::shared_ptr<BitmapData> loadPng(const uint8_t* data, size_t size, const std::string& name,
                                             std::string* error = nullptr, size_t maxPixels = MAX_IMAGE_PIXELS);
  /// The width and height that PNG bytes declare in their header; false when they are no PNG.
  static bool pngSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height);
  /// Writes the bitmap as a PNG (RGBA, or RGB when not transparent). False with `error` set on failure.
  bool savePng(const std::string& path, std::string* error = nullptr) const;

  int width() const { return _width; }
  int height() const { return _height; }
  bool transparent() const { return _transparent; }
  /// The whole bitmap as a rectangle.
  Rectangle rect() const { return {0, 0, static_cast<double>(_width), static_cast<double>(_height)}; }

  /// Straight 0xAARRGGBB of a pixel; 0 outside the bitmap.
  uint32_t getPixel32(int x, int y) const;
  /// 0xRRGGBB of a pixel (no alpha); 0 outside the bitmap.
  uint32_t getPixel(int x, int y) const;
  /// Sets a pixel; ignored outside the bitmap. Opaque bitmaps keep alpha 0xFF.
  void setPixel32(int x, int y, uint32_t argb);
  /// Fills a rectangle with a colour, replacing what was there.
  void fillRect(const Rectangle& r, uint32_t argb);
  /// Copies a region of `source` (which may be this bitmap) to destPoint. With mergeAlpha the
  /// source is composited over the destination, else it replaces it.
  void copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point destPoint, bool mergeAlpha = false);
  /// Straight 0xAARRGGBB pixels of the clipped rectangle, row by row.
  std::vector<uint32_t> getPixels(const Rectangle& r) const;
  /// Counts of every channel value over the clipped rectangle (straight colours).
  Histogram histogram(const Rectangle& r) const;
  /// Counts over the whole bitmap.
  Histogram histogram() const { return histogram(rect()); }
  /// Only the opacity counts (256 bins) over the clipped rectangle: what colouring measures,
  /// without the cost of un-premultiplying the colours.
  std::vector<uint32_t> alphaHistogram(const Rectangle& r) const;
  /// How many pixels of the clipped rectangle have an opacity above `threshold` (0..255):
  /// with 0, every pixel that shows at all, however faintly. Cheap enough to run every tick
  /// over a dirty rectangle; 0 for a disposed bitmap or an empty rectangle.
  int64_t countOpaque(const Rectangle& r, uint8_t threshold = 0) const;
  /// An independent copy.
  std::shared_ptr<BitmapData> clone() const;
  /// Frees the pixels; the bitmap becomes 0 x 0.
  void dispose();
  bool disposed() const { return _surface == nullptr; }

  /// The cairo surface (flushed, ready to be drawn into or read); null once disposed.
  cairo_surface_t* surface() const;
  /// Tells the bitmap that its surface was drawn into with cairo.
  void markDirty();
  /// The same when the drawing changed only the pixels of `area` (edges rounded outwards).
  void markDirty(const Rectangle& area);
  /// Increases with every change of the pixels.
  uint64_t version() const { return _version; }
  /// Whether the pixels changed only within a known area since `version` (the last few changes
  /// are remembered); `area` gets it (empty when nothing changed).
  bool changedSince(uint64_t version, Rectangle& area) const;

 private:
  /// A change of the pixels: the version it made and the pixels it touched (x0..x1, y0..y1).
  struct Change {
    uint64_t version = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  static constexpr size_t KEPT_CHANGES = 8;

  BitmapData() = default;
  bool clip(const Rectangle& r, int& x0, int& y0, int& x1, int& y1) const;
  uint32_t* row(int y) const;
  void changed();
  void changed(int x0, int y0, int x1, int y1);

  cairo_surface_t* _surface = nullptr;
  int _width = 0, _height = 0, _stride = 0;  ///< stride in pixels
  bool _transparent = true;
  // Unique in the process (see ContentVersion) in the high half, changes counted one by one in
  // the low half (the change log needs them consecutive).
  uint64_t _version = ContentVersion::next() << 32;
  Change _changes[KEPT_CHANGES];  ///< by version modulo their count
};

}  // namespace rt
