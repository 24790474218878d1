#pragma once
#include <cstdint>
#include <memory>
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/render/Raster.h"

namespace rt {

/// Which scan converter turns vector art into pixels. Both write cairo's premultiplied ARGB32
/// layout and both compute exact-area anti-aliasing, so they can share buffers.
enum class RasterBackend : uint8_t {
  Cairo,  ///< cairo for everything (the reference)
  Agg,    ///< AGG for fills and strokes of one colour or a gradient, cairo for grouped items
};

/// Vector art made into the outlines AGG fills, under one transform into one raster (curves
/// flattened, strokes outlined), so that the raster can be drawn a band at a time without doing
/// that again for each band: in bands of a few rows it cost most of what the band did.
struct PreparedArt;

/// Draws vector art into rasters. Stateless and thread-safe: concurrent calls may draw
/// into different rasters (even the same art).
class VectorRasterizer {
 public:
  /// True when the program was built with AGG.
  static bool aggAvailable();
  /// AGG when available, else cairo.
  static RasterBackend defaultBackend();

  /// Draws `art` over the pixels of `dst`. `m` maps art coordinates to the space of `dst`;
  /// paints are tinted by `tint` (all of it, alpha multiplier included); only pixels inside
  /// `clip` (same space) change. A matrix that cannot be inverted draws nothing. What AGG does
  /// not draw goes through drawPathItem, as Graphics::render does.
  static void draw(const Graphics& art, const Matrix& m, const ColorTransform& tint, PaintMode mode,
                   const RasterView& dst, const IntRect& clip, RasterBackend backend);

  /// Outlines of `art` to draw it as draw() draws it with AGG into `dst` (its place and size),
  /// made item by item as reach() is told of the clips to draw; null without AGG.
  static std::shared_ptr<PreparedArt> prepare(const Graphics& art, const Matrix& m, const ColorTransform& tint,
                                              PaintMode mode, const RasterView& dst);
  /// Whether prepared outlines are those of `art` at its current version, so drawn into `dst`.
  static bool fits(const PreparedArt& p, const Graphics& art, const Matrix& m, const ColorTransform& tint,
                   PaintMode mode, const RasterView& dst);
  /// Makes the outlines of the items of `art` (the art prepared) that may reach `clip`.
  static void reach(PreparedArt& p, const Graphics& art, const IntRect& clip);
  /// Draws `art` from its prepared outlines into `dst` (the raster they were prepared for)
  /// within `clip`: the same pixels as draw() with AGG. False, drawing nothing, when reach() was
  /// not told of an item that may reach `clip`.
  static bool draw(const PreparedArt& p, const Graphics& art, const RasterView& dst, const IntRect& clip);
};

}  // namespace rt
