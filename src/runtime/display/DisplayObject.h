#pragma once
#include <memory>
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
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  /// Horizontal and vertical scale factors (1 = natural size; negative mirrors).
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double v);
  void setScaleY(double v);
  /// Rotation in degrees, kept as set (not reduced into a turn).
  double rotation() const { return rotation_; }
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
  double alpha() const { return alpha_; }
  void setAlpha(double a);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  const ColorTransform& colorTransform() const { return color_; }
  void setColorTransform(const ColorTransform& c);
  BlendMode blendMode() const { return blend_; }
  void setBlendMode(BlendMode m);
  const FilterList& filters() const { return filters_; }
  void setFilters(FilterList f);
  /// Drawn through a raster cache (also implied by filters).
  bool cacheAsBitmap() const { return cacheAsBitmap_ || !filters_.empty(); }
  void setCacheAsBitmap(bool v);
  /// The object whose drawn shape clips this one; null when none. The mask is not drawn itself.
  std::shared_ptr<DisplayObject> mask() const { return mask_.lock(); }
  void setMask(const std::shared_ptr<DisplayObject>& m);
  /// True while this object serves as another's mask.
  bool isMask() const { return maskUsers_ > 0; }

  // --- identity and tree --------------------------------------------------------------------
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  DisplayObjectContainer* parent() const { return parent_; }
  /// The stage while this object is on it, else null.
  Stage* stage() const { return stage_; }
  /// The top-most ancestor (the object itself when it has no parent).
  DisplayObject* root();
  /// The depth on its parent's timeline; -1 for objects added by code.
  int timelineDepth() const { return timelineDepth_; }
  void setTimelineDepth(int d) { timelineDepth_ = d; }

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

  /// Cheap type queries for hot paths (no dynamic_cast).
  virtual DisplayObjectContainer* asContainer() { return nullptr; }
  virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
  virtual MovieClip* asMovieClip() { return nullptr; }

  /// True for objects that can be the target of pointer events.
  virtual bool isInteractive() const { return false; }
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }

  // --- rendering bookkeeping ------------------------------------------------------------------
  /// Increases whenever something that changes how this object (alone) looks changes.
  uint64_t version() const { return version_; }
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

  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  double skewX_ = 0, skewY_ = 0;  ///< extra skew (radians) from setMatrix
  double alpha_ = 1;
  bool visible_ = true;
  bool cacheAsBitmap_ = false;
  bool mouseEnabled_ = true;
  ColorTransform color_;
  BlendMode blend_ = BlendMode::Normal;
  FilterList filters_;
  std::weak_ptr<DisplayObject> mask_;
  int maskUsers_ = 0;
  std::string name_;
  DisplayObjectContainer* parent_ = nullptr;
  Stage* stage_ = nullptr;
  int timelineDepth_ = -1;
  uint64_t version_ = 1;
  int tickSlot_ = -1;      ///< index in the runtime's tick list, -1 when not registered
  Runtime* runtime_ = nullptr;
};

}  // namespace rt
