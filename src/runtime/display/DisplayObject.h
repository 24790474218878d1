#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "runtime/display/DisplayTypes.h"
#include "runtime/display/EventDispatcher.h"
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"
#include "runtime/geom/Rectangle.h"

namespace rt {

class DisplayObjectContainer;
class MovieClip;
class Stage;
class Runtime;

/// A node of the display tree: transform, look and hit testing. Owned by its parent (or by
/// whoever holds a shared_ptr to it while it is out of the tree).
///
/// Every display object takes part in the frame tick once it has an "enterFrame" listener; it
/// is then reached on every tick, on the stage or not, in the order of first registration.
class DisplayObject : public EventDispatcher {
  RT_CLASS(DisplayObject, EventDispatcher)

  DisplayObject();
  ~DisplayObject() override;

  // --- transform --------------------------------------------------------------------------
  double x() const { return _x; }
  double y() const { return _y; }
  void setX(double v);
  void setY(double v);
  /// Horizontal and vertical scale factors (1 = natural size; negative mirrors).
  double scaleX() const { return _scaleX; }
  double scaleY() const { return _scaleY; }
  void setScaleX(double v);
  void setScaleY(double v);
  /// Rotation in degrees, kept as set (not reduced into a turn).
  double rotation() const { return _rotation; }
  void setRotation(double degrees);
  /// The local transform (scale, skew, rotation, translation) into the parent's space.
  Matrix matrix() const;
  /// Replaces the transform; scale and rotation are derived from it (skew is kept).
  void setMatrix(const Matrix& m);
  /// This object's transform followed by all its ancestors' (local to root space).
  Matrix concatenatedMatrix() const;

  /// Width and height of the bounds (with strokes) in the parent's space; setting scales.
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);

  // --- look ---------------------------------------------------------------------------------
  double alpha() const { return _alpha; }
  void setAlpha(double a);
  bool visible() const { return _visible; }
  void setVisible(bool v);
  const ColorTransform& colorTransform() const { return _color; }
  void setColorTransform(const ColorTransform& c);
  BlendMode blendMode() const { return _blend; }
  void setBlendMode(BlendMode m);
  const FilterList& filters() const { return _filters; }
  void setFilters(FilterList f);
  /// Drawn through a raster cache (also implied by filters).
  bool cacheAsBitmap() const { return _cacheAsBitmap || !_filters.empty(); }
  void setCacheAsBitmap(bool v);
  /// The object whose drawn shape clips this one; null when none. The mask is not drawn itself.
  std::shared_ptr<DisplayObject> mask() const { return _mask.lock(); }
  void setMask(const std::shared_ptr<DisplayObject>& m);
  /// True while this object serves as another's mask.
  bool isMask() const { return _maskUsers > 0; }

  // --- identity and tree --------------------------------------------------------------------
  const std::string& name() const { return _name; }
  void setName(std::string n) { _name = std::move(n); }
  DisplayObjectContainer* parent() const { return _parent; }
  /// The stage while this object is on it, else null.
  Stage* stage() const { return _stage; }
  /// The top-most ancestor (the object itself when it has no parent).
  DisplayObject* root();
  /// The depth on its parent's timeline; -1 for objects added by code.
  int timelineDepth() const { return _timelineDepth; }
  void setTimelineDepth(int d) { _timelineDepth = d; }
  /// The runtime this object was made in; null when it was made outside any runtime or that
  /// runtime has ended.
  Runtime* runtime() const;
  /// The same for code that cannot work without one: throws NoRuntimeError naming the object.
  Runtime& requireRuntime() const;

  // --- coordinates and bounds ---------------------------------------------------------------
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;
  /// Bounds of what the object draws, with strokes, in `targetSpace` (null: own space).
  Rectangle getBounds(const DisplayObject* targetSpace) const;
  /// The same without strokes.
  Rectangle getRect(const DisplayObject* targetSpace) const;
  /// Bounds of the drawing under a transform from local space. Containers add their children.
  virtual Rectangle boundsUnder(const Matrix& toTarget, bool withStrokes) const;
  /// Pointer position in local coordinates.
  double mouseX() const;
  double mouseY() const;

  // --- hit testing --------------------------------------------------------------------------
  /// Stage point against the bounds (shapeFlag false) or the drawn shape (true). Invisible
  /// objects and parts outside a mask are not hit when `respectVisibility` is set.
  bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false, bool respectVisibility = false) const;
  /// True when the local point lies on what this object itself draws (children excluded).
  virtual bool hitTestOwnContent(Point local) const;
  /// True when this object itself draws something (containers: their own graphics).
  virtual bool hasOwnContent() const { return false; }
  /// True when the stage point, placed by `concat` (this object's concatenated matrix), lies on
  /// what this object itself draws. An object squashed to nothing (scale 0) covers no point.
  bool ownContentAt(Point stagePoint, const Matrix& concat) const;

  /// Cheap type queries for hot paths (no dynamic_cast).
  virtual DisplayObjectContainer* asContainer() { return nullptr; }
  virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
  virtual MovieClip* asMovieClip() { return nullptr; }

  /// True for objects that can be the target of pointer events.
  virtual bool isInteractive() const { return false; }
  bool mouseEnabled() const { return _mouseEnabled; }
  void setMouseEnabled(bool v) { _mouseEnabled = v; }

  // --- rendering bookkeeping ------------------------------------------------------------------
  /// Increases whenever something that changes how this object (alone) looks changes.
  uint64_t version() const { return _version; }
  /// Marks the object changed for renderers.
  void invalidate();

 protected:
  void collectAncestors(std::vector<EventDispatcher*>& out) const override;
  void listenerAdded(const std::string& type) override;
  /// Called after the object arrives on or leaves the stage (before the notice is dispatched).
  virtual void stageChanged() {}

 private:
  friend class DisplayObjectContainer;
  friend class Runtime;
  friend class Stage;

  double _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0;
  double _skewX = 0, _skewY = 0;  ///< extra skew (radians) from setMatrix
  double _alpha = 1;
  bool _visible = true;
  bool _cacheAsBitmap = false;
  bool _mouseEnabled = true;
  ColorTransform _color;
  BlendMode _blend = BlendMode::Normal;
  FilterList _filters;
  std::weak_ptr<DisplayObject> _mask;
  int _maskUsers = 0;
  std::string _name;
  DisplayObjectContainer* _parent = nullptr;
  Stage* _stage = nullptr;
  int _timelineDepth = -1;
  uint64_t _version = 1;
  int _tickSlot = -1;  ///< index in the runtime's tick list, -1 when not registered
  Runtime* _runtime = nullptr;
  std::weak_ptr<const void> _runtimeLife;  ///< expires when _runtime ends
};

/// Raised when code that needs an object's runtime finds none: the object was made outside
/// any runtime, or its runtime has ended.
class NoRuntimeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace rt
