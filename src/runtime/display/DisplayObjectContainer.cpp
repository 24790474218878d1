/*
 * Holds an ordered list of children and keeps it in step with their parent and stage links. Adding
 * links the child first and then sends the notices, while removing sends the notices first and
 * then unlinks, so listeners find the child attached in both cases. Listeners may change the tree
 * while they run, so both paths work on snapshots of the subtree and check the state again after
 * dispatching. Bounds and point queries walk the same list recursively and leave out children that
 * serve as masks.
 */
#include "runtime/display/DisplayObjectContainer.h"
#include <algorithm>
#include "runtime/display/Stage.h"

namespace rt {

namespace {

// Lists the object before its descendants. The shared pointers keep the listed objects alive while
// listeners rearrange the tree.
void collectSubtree(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
  out.push_back(o);
  if (auto* c = o->asContainer())
    for (auto& ch : c->children()) collectSubtree(ch, out);
}

}  // namespace

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children held elsewhere outlive this container and must not keep a pointer to it.
  for (auto& c : _children) c->_parent = nullptr;
}

DisplayObject* DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
  return addChildAt(std::move(child), numChildren());
}

DisplayObject* DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
  if (!child || child.get() == this) return nullptr;
  // Adding an ancestor to its own descendant would close a loop, and walks up the parents would
  // not end.
  if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get()))
    if (asContainer->contains(this)) return nullptr;
  if (child->_parent) {
    if (child->_parent == this) {
      // A child already here is moved without notices. It takes up no extra place, so the highest
      // index is one lower: with 3 children, addChild() passes 3 and the child goes to 2.
      setChildIndex(child.get(), std::min(index, numChildren() - 1));
      return child.get();
    }
    child->_parent->removeChild(child.get());
    if (child->_parent) return nullptr;  // a removal listener put it somewhere else
  }
  // Clamped after the removal above, whose listeners may have changed this list.
  index = std::clamp(index, 0, numChildren());
  _children.insert(_children.begin() + index, child);
  child->_parent = this;
  invalidate();

  Event added(Event::ADDED, true);
  child->dispatchEvent(added);

  // A listener of the notice above may have moved the child away again.
  if (_stage && child->_parent == this) {
    std::vector<std::shared_ptr<DisplayObject>> subtree;
    collectSubtree(child, subtree);
    // Stage links are set across the subtree before the first stage notice, so a listener can rely
    // on its relatives having theirs.
    for (auto& o : subtree) {
      if (o->_stage) continue;
      o->_stage = _stage;
      o->stageChanged();
    }
    for (auto& o : subtree) {
      if (o->_stage != _stage) continue;  // taken off again by an earlier notice
      Event e(Event::ADDED_TO_STAGE);
      o->dispatchEvent(e);
    }
  }
  return child.get();
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
  int i = getChildIndex(child);
  if (i < 0) return nullptr;
  return removeChildAt(i);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  // This reference keeps the child alive through the listeners and the erase below.
  std::shared_ptr<DisplayObject> child = _children[index];

  Event removed(Event::REMOVED, true);
  child->dispatchEvent(removed);
  if (_stage) {
    std::vector<std::shared_ptr<DisplayObject>> subtree;
    collectSubtree(child, subtree);
    for (auto& o : subtree) {
      if (!o->_stage) continue;
      Event e(Event::REMOVED_FROM_STAGE);
      o->dispatchEvent(e);
    }
  }
  // Listeners may have moved things around: find the child again.
  auto it = std::find(_children.begin(), _children.end(), child);
  // A listener has already taken the child out, and the call that did so has updated its links.
  if (it == _children.end()) return child;
  _children.erase(it);
  child->_parent = nullptr;
  invalidate();
  // Collected afresh, since listeners may have changed the subtree since the notices.
  std::vector<std::shared_ptr<DisplayObject>> subtree;
  collectSubtree(child, subtree);
  for (auto& o : subtree) {
    if (!o->_stage) continue;
    o->_stage = nullptr;
    o->stageChanged();
  }
  return child;
}

// Children can remain afterwards: the loop stops at the first pass that does not shrink the list.
void DisplayObjectContainer::removeChildren() {
  while (!_children.empty()) {
    size_t before = _children.size();
    removeChildAt(0);
    if (_children.size() >= before) break;  // a listener keeps re-adding: do not spin
  }
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return _children[index].get();
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::sharedChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return _children[index];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (int i = 0; i < numChildren(); ++i)
    if (_children[i].get() == child) return i;
  return -1;
}

// The index is the child's final position: in [a, b, c], moving a to 2 first leaves [b, c] and
// then gives [b, c, a]. Out-of-range values go to the nearest end.
void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
  int from = getChildIndex(child);
  if (from < 0) return;
  index = std::clamp(index, 0, numChildren() - 1);
  if (from == index) return;
  auto keep = _children[from];
  _children.erase(_children.begin() + from);
  _children.insert(_children.begin() + index, keep);
  invalidate();
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
  int ia = getChildIndex(a), ib = getChildIndex(b);
  if (ia < 0 || ib < 0) return;
  std::swap(_children[ia], _children[ib]);
  invalidate();
}

// Searches direct children; among equal names the lowest index wins.
DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const {
  for (auto& c : _children)
    if (c->name() == name) return c.get();
  return nullptr;
}

// A container contains itself; null gives false.
bool DisplayObjectContainer::contains(const DisplayObject* o) const {
  for (const DisplayObject* p = o; p; p = p->parent())
    if (p == this) return true;
  return false;
}

Rectangle DisplayObjectContainer::boundsUnder(const Matrix& toTarget, bool withStrokes) const {
  Rectangle r;
  for (auto& c : _children) {
    if (c->isMask()) continue;
    // The child's matrix comes first, then the way to the target. Hidden children count too, as
    // visible() is not asked.
    r = r.united(c->boundsUnder(c->matrix().concat(toTarget), withStrokes));
  }
  return r;
}

std::vector<DisplayObject*> DisplayObjectContainer::getObjectsUnderPoint(Point stagePoint) const {
  std::vector<DisplayObject*> out;
  // The walk starts at the children: this container's own drawing, visibility and mask are not
  // tested.
  collectUnderPoint(stagePoint, concatenatedMatrix(), out);
  return out;
}

// The transform is passed down so no object rebuilds its chain of ancestors.
void DisplayObjectContainer::collectUnderPoint(Point p, const Matrix& concat, std::vector<DisplayObject*>& out) const {
  for (auto& c : _children) {
    if (!c->visible() || c->isMask()) continue;
    // Missing the mask drops the child together with its descendants.
    if (auto m = c->mask())
      if (!m->hitTestPoint(p.x, p.y, true, false)) continue;
    Matrix m = c->matrix().concat(concat);
    // A parent is listed before its children, and lower indexes before higher ones.
    if (c->hasOwnContent() && c->ownContentAt(p, m)) out.push_back(c.get());
    if (auto* cc = c->asContainer()) cc->collectUnderPoint(p, m, out);
  }
}

}  // namespace rt

RT_DEFINE_CLASS(rt::DisplayObjectContainer, "runtime.display::DisplayObjectContainer", {
  b.setting<bool>("mouseChildren", [](rt::DisplayObjectContainer& o, const bool& v) { o.setMouseChildren(v); });
})
