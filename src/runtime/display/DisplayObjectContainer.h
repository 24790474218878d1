#pragma once
#include <memory>
#include <vector>
#include "runtime/display/DisplayObject.h"

namespace rt {

/// A display object with children, drawn back (index 0) to front.
///
/// Adding a child that has a parent moves it. Notices: "added" (bubbling) on the child after
/// it is in; "addedToStage" on every object of its subtree when it arrives on the stage;
/// "removed" (bubbling) on the child and "removedFromStage" on its whole subtree before it
/// leaves, while it is still in place.
class DisplayObjectContainer : public DisplayObject {
  RT_CLASS(DisplayObjectContainer, DisplayObject)

  DisplayObjectContainer();
  ~DisplayObjectContainer() override;

  /// Adds on top; returns the child (null when the child is null, this, or an ancestor of this).
  DisplayObject* addChild(std::shared_ptr<DisplayObject> child);
  /// Inserts at `index` (clamped to 0..numChildren); children from there move up one place.
  DisplayObject* addChildAt(std::shared_ptr<DisplayObject> child, int index);
  /// Removes the child; returns the owning pointer (null when it is not a child).
  std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
  std::shared_ptr<DisplayObject> removeChildAt(int index);
  /// Removes every child from index 0 on.
  void removeChildren();
  /// The child at the index, or null when out of range.
  DisplayObject* getChildAt(int index) const;
  std::shared_ptr<DisplayObject> sharedChildAt(int index) const;
  /// The index of a direct child, or -1.
  int getChildIndex(const DisplayObject* child) const;
  /// Moves a direct child to the index (clamped).
  void setChildIndex(DisplayObject* child, int index);
  void swapChildren(DisplayObject* a, DisplayObject* b);
  /// The first child, in child order, whose name is exactly `name`; null when none.
  DisplayObject* getChildByName(const std::string& name) const;
  /// True when `o` is this object or lies anywhere below it.
  bool contains(const DisplayObject* o) const;
  int numChildren() const { return static_cast<int>(_children.size()); }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return _children; }

  /// Whether children can be pointer targets (false: the container takes their hits).
  bool mouseChildren() const { return _mouseChildren; }
  void setMouseChildren(bool v) { _mouseChildren = v; }

  Rectangle boundsUnder(const Matrix& toTarget, bool withStrokes) const override;
  DisplayObjectContainer* asContainer() override { return this; }
  const DisplayObjectContainer* asContainer() const override { return this; }

  /// Objects whose own drawing covers the stage point, back to front (visible ones only,
  /// masks respected; a container that draws nothing itself is not listed, its children are).
  std::vector<DisplayObject*> getObjectsUnderPoint(Point stagePoint) const;

 private:
  void collectUnderPoint(Point stagePoint, const Matrix& concat, std::vector<DisplayObject*>& out) const;
  std::vector<std::shared_ptr<DisplayObject>> _children;
  bool _mouseChildren = true;
};

}  // namespace rt
