#pragma once
#include <optional>
#include "runtime/geom/Matrix.h"
#include "runtime/geom/Rectangle.h"
#include "runtime/render/Renderer.h"

namespace rt {

class BitmapData;
class DisplayObject;

/// Draws display objects into bitmaps, again and again, for pictures and for measuring what an
/// object shows (colouring counts every tick). It keeps its rasters between calls, so drawing
/// the same object again costs only what changed in it: keep one for as long as the drawing
/// goes on (or use shared()) instead of making a renderer per drawing.
///
/// Not thread-safe: one thread calls it (it may use helper threads itself).
class OffscreenDrawer {
 public:
  explicit OffscreenDrawer(RenderOptions options = {});

  /// The drawer of the calling thread, made on first use and kept for the thread's life.
  static OffscreenDrawer& shared();

  /// Draws `source` over the content of `target` as Renderer::draw does: its art, children,
  /// masks, blend modes and filters, placed by `matrix` (source coordinates to target pixels);
  /// its own transform, colour transform, alpha, blend mode and visibility do not apply.
  void draw(BitmapData& target, const DisplayObject& source, const Matrix& matrix = {},
            const DrawOptions& options = {});

  /// Replaces the pixels of `target` inside `area` (edges rounded; the whole bitmap by default)
  /// with what `source` shows through its content: its own art and visible children with the
  /// children's masks, blend modes, filters, alphas and tints, but nothing of the source's own
  /// (mask, blend mode, alpha, tint, visibility, transform). Pixels the content leaves empty
  /// become fully transparent (opaque black in an opaque bitmap), so BitmapData::countOpaque
  /// over the same area then counts what the content covers.
  void drawContent(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                   const std::optional<Rectangle>& area = std::nullopt);

  /// What the last call did (pieces rasterized, pixels painted, cache memory).
  const RenderStats& stats() const { return _renderer.stats(); }
  /// Frees every kept raster.
  void clearCaches() { _renderer.clearCaches(); }

 private:
  Renderer _renderer;
};

}  // namespace rt
