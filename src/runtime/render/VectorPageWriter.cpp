/*
 * Walks a display tree and replays it on a cairo context as vector drawing, turning only filtered
 * objects into images. The entry call stores the context's matrix and a stage-to-page matrix,
 * which the later steps read, so it has to run first. Each object then takes one of three ways:
 * filters send it to an offscreen image, a plain object is drawn straight onto the page, and a
 * mask or another blend mode gives it a cairo group of its own. Tints are joined on the way down
 * the tree, while masks are placed through the stage because they may sit elsewhere in it.
 */
#include "runtime/render/VectorPageWriter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/TextBlock.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/FilterEffects.h"
#include "runtime/render/ObjectArt.h"
#include "runtime/render/OffscreenDrawer.h"
#include "runtime/render/Raster.h"

namespace rt {

namespace {

constexpr int MAX_DEPTH = 200;        // deeper trees (or mask cycles) are cut off
constexpr int MAX_IMAGE_SIDE = 4096;  // filtered objects become images at most this big

ColorTransform ownTint(const DisplayObject& o) {
  ColorTransform t = o.colorTransform();
  t.alphaMultiplier *= o.alpha();
  return t;
}

ColorTransform withoutAlpha(ColorTransform t) {
  t.alphaMultiplier = 1;
  return t;
}

// The sum turns infinite or NaN as soon as one term is. A matrix without an inverse would put the
// cairo context into an error state, after which it ignores further drawing.
bool usable(const Matrix& m) { return std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty) && m.determinant() != 0; }

void setMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_set_matrix(cr, &cm);
}

Matrix currentMatrix(cairo_t* cr) {
  cairo_matrix_t cm;
  cairo_get_matrix(cr, &cm);
  return Matrix(cm.xx, cm.yx, cm.xy, cm.yy, cm.x0, cm.y0);
}

// A tinted copy of a bitmap's pixels, as a surface cairo may keep.
cairo_surface_t* tintedSurface(const BitmapData& bd, const ColorTransform& tint) {
  // The pixels are changed without cairo's knowledge, hence the mark as dirty. The caller owns the
  // returned reference and must destroy it; an empty bitmap gives null.
  Raster copy(IntRect{0, 0, bd.width(), bd.height()});
  if (copy.empty()) return nullptr;
  RasterView v = copy.view();
  Compositor::composite(CompositeOp::Source, viewOf(bd), v, v.rect());
  Compositor::tint(v, v.rect(), tint);
  cairo_surface_mark_dirty(copy.surface());
  return cairo_surface_reference(copy.surface());
}

// One art of an object: its colours tinted, its alpha over the piece as a whole.
void writeArt(cairo_t* cr, const Matrix& pageBase, const ArtRef& art, const Matrix& artToPage,
              const ColorTransform& tint, PaintMode mode) {
  if (!usable(artToPage)) return;
  double alpha = mode == PaintMode::Coverage ? 1 : tint.alphaMultiplier;
  ColorTransform colour = mode == PaintMode::Coverage ? ColorTransform{} : withoutAlpha(tint);
  if (!(alpha > 0) && colour.alphaOffset <= 0) return;
  cairo_save(cr);
  // Alpha below 1 is held back from the colours and applied once to the finished group, so
  // overlapping shapes of one art do not show through each other.
  bool group = alpha < 1;
  if (group) cairo_push_group(cr);
  // This replaces the context's matrix instead of adding to it, so the matrix found at the start
  // must be joined in again.
  setMatrix(cr, artToPage.concat(pageBase));
  switch (art.kind) {
    case ArtKind::Vector:
      art.graphics().render(cr, colour, mode);
      break;
    case ArtKind::Bitmap: {
      const BitmapData& bd = art.bitmap();
      // Both branches yield a reference of our own, so the one destroy below fits either case.
      cairo_surface_t* s = colour.isIdentity() ? cairo_surface_reference(bd.surface()) : tintedSurface(bd, colour);
      // Leaves only the switch: the group and the saved state are still closed below.
      if (!s) break;
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), art.smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr, 0, 0, bd.width(), bd.height());
      cairo_fill(cr);
      cairo_surface_destroy(s);
      break;
    }
    case ArtKind::Text: {
      TextBlock text = art.text();
      if (mode == PaintMode::Normal && !colour.isIdentity()) {
        Color c = tintedColor({text.color(), text.alpha()}, colour);
        text.setColor(c.rgb, c.alpha);
      }
      text.render(cr);
      break;
    }
  }
  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

}  // namespace

// A zero, negative, infinite or NaN resolution falls back to 2.
VectorPageWriter::VectorPageWriter(cairo_t* cr, double pixelsPerUnit)
    : _cr(cr), _pixelsPerUnit(pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 2) {}

void VectorPageWriter::write(const DisplayObject& root, const Matrix& rootToPage) {
  if (!_cr || cairo_status(_cr) != CAIRO_STATUS_SUCCESS) return;
  _pageBase = currentMatrix(_cr);
  // Undoes the root's place on the stage, then applies its place on the page. With the root at
  // stage x 100 and page x 10 this shifts by -90, so a mask at stage x 120 lands at page x 30.
  _stageToPage = root.concatenatedMatrix().inverted().concat(rootToPage);
  writeObject(root, rootToPage, ColorTransform{}, Role::Root, 0);
}

void VectorPageWriter::writeObject(const DisplayObject& o, const Matrix& objectToPage, const ColorTransform& tint,
                                   Role role, int depth) {
  if (depth > MAX_DEPTH) return;
  if (role == Role::Normal && (!o.visible() || o.isMask())) return;
  ColorTransform objectTint = role == Role::Root ? tint : tint.concat(ownTint(o));
  if (!(objectTint.alphaMultiplier > 0) && objectTint.alphaOffset <= 0) return;  // shows and erases nothing
  BlendMode blend = role == Role::Normal ? o.blendMode() : BlendMode::Normal;
  bool erase = blend == BlendMode::Erase;
  // Comes before the mask and blend cases because the offscreen drawing takes in the object's own
  // mask, and the erase flag is passed along.
  if (!o.filters().empty()) return writeFiltered(o, objectToPage, objectTint, erase);
  std::shared_ptr<DisplayObject> mask = role == Role::MaskRoot ? nullptr : o.mask();
  // Without a group the alpha stays in the tint and reaches each child separately.
  if (blend == BlendMode::Normal && !mask) return writeContent(o, objectToPage, objectTint, depth);

  // A group of its own: drawn apart, masked, then composited with its alpha (erase: removing).
  double alpha = objectTint.alphaMultiplier;
  cairo_push_group(_cr);
  // The alpha is left out here since the finished group is painted with it; otherwise 0.5 would
  // count twice and give 0.25.
  writeContent(o, objectToPage, erase ? ColorTransform{} : withoutAlpha(objectTint), depth + 1);
  if (mask) {
    // Content and shape are popped as patterns we own, then joined in a third group, which the pop
    // below takes in place of the first. Pushes and pops must stay paired.
    cairo_pattern_t* content = cairo_pop_group(_cr);
    cairo_push_group(_cr);
    writeMask(*mask, !(o.cacheAsBitmap() && mask->cacheAsBitmap()), depth + 1);
    cairo_pattern_t* shape = cairo_pop_group(_cr);
    cairo_push_group(_cr);
    cairo_set_source(_cr, content);
    cairo_mask(_cr, shape);
    cairo_pattern_destroy(shape);
    cairo_pattern_destroy(content);
  }
  cairo_pop_group_to_source(_cr);
  cairo_save(_cr);
  // Keeps one minus the group's opacity of what lies below: 0.25 leaves three quarters.
  if (erase) cairo_set_operator(_cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_paint_with_alpha(_cr, std::clamp(alpha, 0.0, 1.0));
  cairo_restore(_cr);
}

void VectorPageWriter::writeContent(const DisplayObject& o, const Matrix& objectToPage, const ColorTransform& tint,
                                    int depth) {
  ArtRef arts[2];
  uint8_t index[2];
  int n = ObjectArt::of(o, arts, index);
  for (int i = 0; i < n; ++i) writeArt(_cr, _pageBase, arts[i], objectToPage, tint, PaintMode::Normal);
  if (const DisplayObjectContainer* c = o.asContainer())
    for (const auto& child : c->children())
      writeObject(*child, child->matrix().concat(objectToPage), tint, Role::Normal, depth + 1);
}

void VectorPageWriter::writeMask(const DisplayObject& mask, bool shapeOnly, int depth) {
  // A mask follows its own parents, not the object it masks. Without a parent its matrix counts as
  // stage coordinates.
  Matrix parentToPage = mask.parent() ? mask.parent()->concatenatedMatrix().concat(_stageToPage) : _stageToPage;
  Matrix maskToPage = mask.matrix().concat(parentToPage);
  if (shapeOnly)
    writeCoverage(mask, maskToPage, true, depth);
  else
    writeObject(mask, maskToPage, ColorTransform{}, Role::MaskRoot, depth);
}

// A clip mask: shapes only, every paint opaque; alpha, tints, blend modes and filters ignored.
void VectorPageWriter::writeCoverage(const DisplayObject& o, const Matrix& objectToPage, bool isRoot, int depth) {
  if (depth > MAX_DEPTH) return;
  // The root is exempt because it is the mask itself; skipping it would leave an empty shape and
  // hide all the masked content.
  if (!isRoot && (!o.visible() || o.isMask())) return;
  ArtRef arts[2];
  uint8_t index[2];
  int n = ObjectArt::of(o, arts, index);
  for (int i = 0; i < n; ++i) writeArt(_cr, _pageBase, arts[i], objectToPage, ColorTransform{}, PaintMode::Coverage);
  if (const DisplayObjectContainer* c = o.asContainer())
    for (const auto& child : c->children())
      writeCoverage(*child, child->matrix().concat(objectToPage), false, depth + 1);
}

void VectorPageWriter::writeFiltered(const DisplayObject& o, const Matrix& objectToPage, const ColorTransform& tint,
                                     bool erase) {
  if (!usable(objectToPage)) return;
  // The page box of the object with its filters' reach, in pixels of the image.
  double scale = _pixelsPerUnit;
  Rectangle box = o.boundsUnder(objectToPage, true);
  if (box.isEmpty() || !std::isfinite(box.x + box.y + box.width + box.height)) return;
  double side = std::max(box.width, box.height) * scale;
  // Half the limit is left for padding. A side of 6000 pixels shrinks the scale by 2048/6000;
  // padding is measured afterwards, at the final scale.
  if (side > MAX_IMAGE_SIDE / 2) scale *= MAX_IMAGE_SIDE / 2 / side;  // the reach adds to it
  Matrix toImage = objectToPage.concat(Matrix::scaling(scale, scale));
  int padX = 0, padY = 0;
  FilterEffects::padding(o.filters(), std::hypot(toImage.a, toImage.b), std::hypot(toImage.c, toImage.d), padX, padY);
  // Edges go outward to whole pixels: from 10.3 to 20.6 with padding 4, x0 is 6 and w is 19.
  double x0 = std::floor(box.x * scale) - padX, y0 = std::floor(box.y * scale) - padY;
  int w = std::min(MAX_IMAGE_SIDE, int(std::ceil(box.right() * scale) - x0) + padX);
  int h = std::min(MAX_IMAGE_SIDE, int(std::ceil(box.bottom() * scale) - y0) + padY);
  if (w <= 0 || h <= 0) return;
  BitmapData image(w, h, true, 0);
  DrawOptions options;
  // The tint includes the alpha, so the image is painted at full strength below.
  options.colorTransform = tint;
  options.smoothing = true;
  OffscreenDrawer::shared().draw(image, o, toImage.concat(Matrix::translation(-x0, -y0)), options);
  cairo_save(_cr);
  // Reverses the image placement: at scale 2 with x0 6, image pixel 4 lands at page x 5.
  setMatrix(
      _cr, Matrix::scaling(1 / scale, 1 / scale).concat(Matrix::translation(x0 / scale, y0 / scale)).concat(_pageBase));
  cairo_set_source_surface(_cr, image.surface(), 0, 0);
  if (erase) cairo_set_operator(_cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_paint(_cr);
  cairo_restore(_cr);
}

}  // namespace rt
