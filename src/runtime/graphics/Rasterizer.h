#pragma once
#include "runtime/geom/Matrix.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/graphics/TextBlock.h"

namespace rt {

/// Software drawing of this layer's art into bitmaps with cairo, for tests, bitmap caching and
/// "draw an object into a bitmap" features. `m` maps the art's local space to bitmap pixels;
/// the art is composited over the pixels already there, with `alpha` as an extra opacity.

/// Draws vector art into a bitmap.
void rasterize(const Graphics& art, const Matrix& m, BitmapData& target, double alpha = 1);
/// Draws a text block into a bitmap.
void rasterize(const TextBlock& text, const Matrix& m, BitmapData& target, double alpha = 1);
/// A new transparent bitmap just holding the art's stroked bounds under m (at least 1 x 1);
/// `origin` receives where the bitmap's top-left corner lies in m's target space.
std::shared_ptr<BitmapData> rasterizeToNew(const Graphics& art, const Matrix& m, Point* origin = nullptr);

}  // namespace rt
