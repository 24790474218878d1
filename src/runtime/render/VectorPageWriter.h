#pragma once
#include <cstdint>
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"

typedef struct _cairo cairo_t;

namespace rt {

class DisplayObject;

/// Writes a display object into a cairo context as vector art, for print pages (a PDF surface,
/// say): drawings become paths, texts glyphs, bitmaps images, placed by a matrix. It follows the
/// rules of Renderer::draw: the object's own transform, colour transform, alpha, blend mode and
/// visibility do not apply, its own mask and everything inside it do — visibility, alpha, colour
/// transforms, masks (clip masks by their shape, opacity masks when both sides are cached as
/// bitmaps) and the blend modes "layer" and "erase".
///
/// What a vector page does differently from the screen:
/// - Filters (blur, glow) have no vector form: an object with filters is drawn by the renderer
///   into an image of `pixelsPerUnit` pixels per page unit (at most 4096 pixels a side) and that
///   image is placed on the page.
/// - The colour transform of a layer or masked group is applied to each piece inside it rather
///   than to the group's pixels as a whole; the two differ only where a tint with offsets meets
///   pieces that overlap.
/// - Cache-as-bitmap changes nothing (there are no device pixels to snap to).
/// - "erase" needs an operator that PDF lacks; cairo then draws that part of the page as an
///   image itself. Outside any layer it removes what the page holds below (the paper shows).
class VectorPageWriter {
 public:
  /// Writes into `cr` (kept by the caller); page units are those of the context's transform.
  explicit VectorPageWriter(cairo_t* cr, double pixelsPerUnit = 2);

  /// Writes `root` and what it holds, placed by `rootToPage` (root coordinates to page units).
  void write(const DisplayObject& root, const Matrix& rootToPage);

 private:
  enum class Role : uint8_t { Normal, Root, MaskRoot };
  void writeObject(const DisplayObject& o, const Matrix& objectToPage, const ColorTransform& tint, Role role,
                   int depth);
  void writeContent(const DisplayObject& o, const Matrix& objectToPage, const ColorTransform& tint, int depth);
  void writeMask(const DisplayObject& mask, bool shapeOnly, int depth);
  void writeCoverage(const DisplayObject& o, const Matrix& objectToPage, bool isRoot, int depth);
  void writeFiltered(const DisplayObject& o, const Matrix& objectToPage, const ColorTransform& tint, bool erase);

  cairo_t* _cr;
  double _pixelsPerUnit;
  Matrix _stageToPage;  ///< places masks, which live anywhere in the tree
  Matrix _pageBase;     ///< the context's transform when writing began
};

}  // namespace rt
