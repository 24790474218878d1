#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "runtime/graphics/ContentVersion.h"
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"
#include "runtime/geom/Point.h"
#include "runtime/geom/Rectangle.h"

typedef struct _cairo cairo_t;

namespace rt {

/// A colour as 0xRRGGBB plus an alpha from 0 to 1.
struct Color {
  uint32_t rgb = 0;
  double alpha = 1;
};

/// How the inside of a self-intersecting path is decided.
enum class FillRule { NonZero, EvenOdd };
/// Ends of open strokes.
enum class CapStyle { Round, Butt, Square };
/// Corners between stroke segments (a miter past the limit becomes a bevel, as cairo draws it).
enum class JointStyle { Round, Miter, Bevel };
/// Shape of a gradient's colour ramp.
enum class GradientType { Linear, Radial };

/// One colour stop of a gradient; ratio from 0 to 1.
struct GradientStop {
  double ratio = 0;
  Color color;
};

/// A gradient paint. For linear: from (x1,y1) to (x2,y2). For radial: centre (x1,y1) radius r,
/// focal point (fx,fy). Coordinates are in the shape's space after `matrix`.
struct Gradient {
  GradientType type = GradientType::Linear;
  std::vector<GradientStop> stops;
  double x1 = 0, y1 = 0, x2 = 1, y2 = 0;
  double r = 1, fx = 0, fy = 0;
  Matrix matrix;
};

/// A paint: none, a solid colour or a gradient.
struct Paint {
  enum class Kind { None, Solid, Gradient } kind = Kind::None;
  Color color;
  std::shared_ptr<const Gradient> gradient;
};

/// How a path is stroked.
struct LineStyle {
  double thickness = 0;  ///< 0 means a hairline of one device pixel
  Paint paint;           ///< Kind::None: no stroke
  CapStyle caps = CapStyle::Round;
  JointStyle joints = JointStyle::Round;
  double miterLimit = 3;
};

/// One path command; points are stored flat in the owning path.
enum class PathOp : uint8_t { MoveTo, LineTo, QuadTo, CubicTo, Close };

/// A run of path commands drawn with one fill and one line style.
struct PathItem {
  std::vector<PathOp> ops;
  std::vector<Point> pts;  ///< MoveTo/LineTo: 1, QuadTo: 2, CubicTo: 3, Close: 0
  Paint fill;
  FillRule fillRule = FillRule::NonZero;
  LineStyle line;
  double opacity = 1;  ///< group opacity applied to fill and stroke
};

/// How paints are used when art is drawn.
enum class PaintMode : uint8_t {
  Normal,    ///< paints as drawn, tinted
  Coverage,  ///< every fill and stroke opaque white: the shape alone (masks)
};

/// A colour after a tint.
Color tintedColor(const Color& c, const ColorTransform& tint);
/// The paint after a tint (or opaque white in coverage mode).
Paint tintedPaint(const Paint& p, const ColorTransform& tint, PaintMode mode = PaintMode::Normal);
/// Draws one item with cairo, in the context's current transform: its fill, then its stroke
/// (hairlines one device pixel wide), with paints tinted; an opacity below 1 over both a fill
/// and a stroke applies to the two together, so the fill does not show through the stroke.
/// Every path that draws art with cairo goes through here.
void drawPathItem(cairo_t* cr, const PathItem& item, const ColorTransform& tint = {},
                  PaintMode mode = PaintMode::Normal);

/// Appends the commands of an item to the current cairo path (quadratics become cubics).
void appendCairoPath(cairo_t* cr, const PathItem& item);
/// Sets a paint as the cairo source, its alpha multiplied by `alpha`. False for Kind::None.
bool setCairoSource(cairo_t* cr, const Paint& paint, double alpha = 1);

/// Vector art of a shape or a clip: an ordered list of filled and stroked paths.
/// Appending is cheap (commands go to the end of the current item); every change bumps
/// `version()` so that renderers know when a cached raster is stale.
class Graphics {
 public:
  /// Removes all drawing and resets the styles.
  void clear();
  /// Sets the stroke for the following commands. thickness < 0 or alpha 0 with no colour: no stroke.
  void lineStyle(double thickness, uint32_t rgb = 0, double alpha = 1, CapStyle caps = CapStyle::Round,
                 JointStyle joints = JointStyle::Round, double miterLimit = 3);
  /// No stroke for the following commands.
  void noLineStyle();
  /// Strokes the following commands with a gradient (caps and joints stay as they were).
  void lineGradientStyle(double thickness, std::shared_ptr<const Gradient> g);
  /// Fills the following commands with a colour; each subpath closes itself for the fill.
  void beginFill(uint32_t rgb, double alpha = 1, FillRule rule = FillRule::NonZero);
  /// Fills the following commands with a gradient.
  void beginGradientFill(std::shared_ptr<const Gradient> g, FillRule rule = FillRule::NonZero);
  /// No fill for the following commands.
  void endFill();
  /// Moves the pen without drawing.
  void moveTo(double x, double y);
  /// Straight segment from the pen (the origin at first) to (x, y).
  void lineTo(double x, double y);
  /// Quadratic Bezier curve through control point (cx, cy) to (ax, ay).
  void curveTo(double cx, double cy, double ax, double ay);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay);
  /// A closed rectangle subpath.
  void drawRect(double x, double y, double w, double h);
  /// A rectangle whose corners are quarter ellipses of ellipseW x ellipseH (NaN height: as wide).
  void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH);
  /// A closed circle subpath around (x, y).
  void drawCircle(double x, double y, double radius);
  /// A closed ellipse subpath inside the box x, y, w, h.
  void drawEllipse(double x, double y, double w, double h);
  /// Replaces this drawing by a copy of another's.
  void copyFrom(const Graphics& other);
  /// Appends a finished item (used by the SVG importer).
  void addItem(PathItem item);

  /// The drawing, in order.
  const std::vector<PathItem>& items() const { return _items; }
  /// True when nothing has been drawn.
  bool isEmpty() const { return _items.empty(); }
  /// Increases with every change.
  uint64_t version() const { return _version; }

  /// Bounds in local coordinates, with or without stroke widths; empty when nothing is drawn.
  Rectangle bounds(bool withStrokes) const;
  /// Bounds of the drawing transformed by m (tighter than transforming the local box).
  Rectangle bounds(bool withStrokes, const Matrix& m) const;
  /// True when the local point lies in a fill or on a stroke of the drawing.
  bool hitTest(Point local) const;
  /// Draws into a cairo context whose current transform maps local coordinates to the target
  /// (every item with drawPathItem).
  void render(cairo_t* cr, const ColorTransform& tint = {}, PaintMode mode = PaintMode::Normal) const;

 private:
  /// A growable min/max box; empty until a point is added.
  struct Box {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void add(double x, double y);
    void add(const Box& o);
    bool empty() const { return x0 > x1; }
    Rectangle rect() const;
  };
  /// State of a resumable walk over the commands that gathers bounds. Because the drawing only
  /// ever grows at its end, the cached walk continues where it stopped, so computing bounds
  /// after each appended segment costs O(new segments), not O(path).
  struct BoundsWalk {
    size_t item = 0, op = 0, pt = 0;     ///< next command to visit
    Point cur, start, startDir, curDir;  ///< open subpath: pen, its start, first/last tangent
    bool hasSeg = false;                 ///< the open subpath has a segment (needs caps)
    Box fill, stroke;                    ///< committed geometry and stroke extents
  };
  static void walk(const std::vector<PathItem>& items, BoundsWalk& w, const Matrix& m, bool resumable);
  static void pendingCaps(const PathItem& item, const BoundsWalk& w, const Matrix& m, Box& out);

  PathItem& current();
  void touch() {
    _version = ContentVersion::next();
    _boundsValid = false;
  }
  void resetBounds() {
    _walk = BoundsWalk{};
    _boundsValid = false;
  }

  std::vector<PathItem> _items;
  Paint _fill;
  FillRule _fillRule = FillRule::NonZero;
  LineStyle _line;
  bool _open = false;  ///< the last item still takes commands
  uint64_t _version = ContentVersion::next();
  mutable bool _boundsValid = false;
  mutable Rectangle _boundsFill, _boundsStroke;
  mutable BoundsWalk _walk;
  Point _pen;  ///< where the next segment starts
};

}  // namespace rt
