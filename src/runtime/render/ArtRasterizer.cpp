#include "runtime/render/ArtRasterizer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/TextBlock.h"
#include "runtime/render/Compositor.h"

namespace rt {

namespace {

// Art of fewer items is drawn whole whatever the clip: leaving some out would gain little.
constexpr size_t CULL_MIN_ITEMS = 8;

// A view of a cairo image surface's pixels, placed at the origin.
RasterView viewOfSurface(cairo_surface_t* s) {
  return RasterView{cairo_image_surface_get_data(s),
                    cairo_image_surface_get_stride(s),
                    cairo_image_surface_get_width(s),
                    cairo_image_surface_get_height(s),
                    0,
                    0,
                    PixelFormat::ARGB32};
}

void setMatrix(cairo_t* cr, const Matrix& m, int dx, int dy) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx - dx, m.ty - dy);
  cairo_set_matrix(cr, &cm);
}

void drawBitmap(const ArtPiece& piece, const ColorTransform& tint, const Matrix& artToDst, const RasterView& dst,
                const IntRect& clip) {
  const BitmapData& bd = piece.ref.bitmap();
  cairo_surface_t* src = bd.surface();
  if (!src) return;
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(dst.data, CAIRO_FORMAT_ARGB32, dst.width, dst.height, dst.stride);
  cairo_t* cr = cairo_create(s);
  cairo_rectangle(cr, clip.x - dst.x, clip.y - dst.y, clip.w, clip.h);
  cairo_clip(cr);
  setMatrix(cr, artToDst, dst.x, dst.y);
  cairo_rectangle(cr, 0, 0, bd.width(), bd.height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), piece.ref.smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  bool tinted = !tint.isIdentity();
  if (tinted) cairo_push_group(cr);
  cairo_paint(cr);
  if (tinted) {
    // The group surface covers the clip; tint its pixels and paint it back.
    cairo_pattern_t* grp = cairo_pop_group(cr);
    cairo_surface_t* gs = nullptr;
    cairo_pattern_get_surface(grp, &gs);
    cairo_surface_flush(gs);
    RasterView gv = viewOfSurface(gs);
    Compositor::tint(gv, gv.rect(), tint);
    cairo_surface_mark_dirty(gs);
    cairo_set_source(cr, grp);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_rectangle(cr, clip.x - dst.x, clip.y - dst.y, clip.w, clip.h);
    cairo_clip(cr);
    cairo_paint(cr);
    cairo_pattern_destroy(grp);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
}

void drawText(const ArtPiece& piece, const ColorTransform& tint, const Matrix& artToDst, const RasterView& dst,
              const IntRect& clip) {
  // Text has one colour: draw it alone, then tint and composite.
  Raster tmp(clip.intersected(dst.rect()));
  if (tmp.empty()) return;
  cairo_t* cr = cairo_create(tmp.surface());
  setMatrix(cr, artToDst, tmp.rect().x, tmp.rect().y);
  piece.ref.text().render(cr);
  cairo_destroy(cr);
  cairo_surface_flush(tmp.surface());
  RasterView tv = tmp.view();
  if (piece.mode == PaintMode::Normal) Compositor::tint(tv, tv.rect(), tint);
  Compositor::composite(CompositeOp::Over, tv, dst, tv.rect());
}

// Whether an item may change a pixel of `clip`: the box of its points (a curve stays inside its
// control points) under `m`, grown by the farthest a stroke reaches from its outline (a miter's
// tip, a square cap's corner) and by a pixel of anti-aliasing.
bool mayTouch(const PathItem& it, const Matrix& m, double stretch, const IntRect& clip) {
  if (it.pts.empty()) return false;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Point& p : it.pts) {
    Point q = m.transform(p);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return true;  // the rasterizer decides
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  double pad = 2;
  if (it.line.paint.kind != Paint::Kind::None && it.line.thickness > 0)
    pad += it.line.thickness / 2 * std::max(it.line.miterLimit, 1.5) * stretch;
  if (!std::isfinite(x0 - pad) || !std::isfinite(x1 + pad) || !std::isfinite(y0 - pad) || !std::isfinite(y1 + pad))
    return true;
  return x1 + pad > clip.x && x0 - pad < clip.right() && y1 + pad > clip.y && y0 - pad < clip.bottom();
}

}  // namespace

const Graphics& ArtRasterizer::itemsReaching(const Graphics& art, const Matrix& m, const IntRect& clip,
                                             Graphics& kept) {
  const auto& items = art.items();
  if (items.size() < CULL_MIN_ITEMS) return art;
  // The Frobenius norm bounds how far the transform stretches any length.
  double stretch = std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
  std::vector<uint8_t> touches(items.size());
  size_t n = 0;
  for (size_t i = 0; i < items.size(); ++i) n += touches[i] = mayTouch(items[i], m, stretch, clip);
  if (n * 10 > items.size() * 9) return art;
  for (size_t i = 0; i < items.size(); ++i)
    if (touches[i]) kept.addItem(items[i]);
  return kept;
}

void ArtRasterizer::draw(const ArtPiece& piece, const ColorTransform& tint, const Matrix& artToDst,
                         const RasterView& dst, const IntRect& clip, RasterBackend backend) {
  switch (piece.ref.kind) {
    case ArtKind::Vector: {
      Graphics kept;
      const Graphics& art = itemsReaching(piece.ref.graphics(), artToDst, clip.intersected(dst.rect()), kept);
      VectorRasterizer::draw(art, artToDst, tint, piece.mode, dst, clip, backend);
      break;
    }
    case ArtKind::Bitmap:
      drawBitmap(piece, tint, artToDst, dst, clip);
      break;
    case ArtKind::Text:
      drawText(piece, tint, artToDst, dst, clip);
      break;
  }
}

}  // namespace rt
