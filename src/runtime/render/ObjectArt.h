#pragma once
#include <cstdint>
#include "runtime/geom/Matrix.h"
#include "runtime/geom/Rectangle.h"
#include "runtime/render/DisplayList.h"
#include "runtime/render/ObjectRecord.h"

namespace rt {

class DisplayObject;
class Graphics;

/// What a display object draws itself, and how far that reaches.
class ObjectArt {
 public:
  /// The art `o` draws itself, bottom first, with the index of each in its record (a clip's
  /// own art is 0, a sprite's drawing 1); returns how many (at most two). Empty art is left out.
  static int of(const DisplayObject& o, ArtRef out[2], uint8_t index[2]);

  /// The pixels `art` may touch under `artToRaster` (linear part from the memo when it still
  /// holds, then moved by the translation).
  static Rectangle bounds(BoundsMemo& memo, const ArtRef& art, const Matrix& artToRaster);

  /// Compares a drawing with the mark of an earlier version. When everything up to the mark is
  /// unchanged and what follows changes only pixels near itself, returns true with the local box
  /// of those pixels. Either way `now` becomes the mark of the drawing as it is.
  ///
  /// A stroke grows locally (its pixels are the union of its segments' pens); extending an open
  /// fill moves its closing edge, which is not local.
  static bool grewLocally(const Graphics& g, const AppendMark& old, AppendMark& now, Rectangle& grown);
};

}  // namespace rt
