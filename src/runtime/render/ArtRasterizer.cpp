#include "runtime/render/ArtRasterizer.h"

#include <cairo.h>

#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/TextBlock.h"
#include "runtime/render/Compositor.h"

namespace rt {

namespace {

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

}  // namespace

void ArtRasterizer::draw(const ArtPiece& piece, const ColorTransform& tint, const Matrix& artToDst,
                         const RasterView& dst, const IntRect& clip, RasterBackend backend) {
  switch (piece.ref.kind) {
    case ArtKind::Vector:
      VectorRasterizer::draw(piece.ref.graphics(), artToDst, tint, piece.mode, dst, clip, backend);
      break;
    case ArtKind::Bitmap:
      drawBitmap(piece, tint, artToDst, dst, clip);
      break;
    case ArtKind::Text:
      drawText(piece, tint, artToDst, dst, clip);
      break;
  }
}

}  // namespace rt
