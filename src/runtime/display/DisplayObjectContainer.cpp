#include "runtime/display/DisplayObjectContainer.h"
#include <algorithm>
#include "runtime/display/Stage.h"

namespace rt {

namespace {

void collectSubtree(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
  out.push_back(o);
  if (auto* c = o->asContainer())
    for (auto& ch : c->children()) collectSubtree(ch, out);
}

}  // namespace

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
  for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
  return addChildAt(std::move(child), numChildren());
}

DisplayObject* DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
  if (!child || child.get() == this) return nullptr;
  if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get()))
    if (asContainer->contains(this)) return nullptr;
  if (child->parent_) {
    if (child->parent_ == this) {
      setChildIndex(child.get(), std::min(index, numChildren() - 1));
      return child.get();
    }
    child->parent_->removeChild(child.get());
    if (child->parent_) return nullptr;  // a removal listener put it somewhere else
  }
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  invalidate();

  Event added(Event::ADDED, true);
  child->dispatchEvent(added);

  if (stage_ && child->parent_ == this) {
    std::vector<std::shared_ptr<DisplayObject>> subtree;
    collectSubtree(child, subtree);
    for (auto& o : subtree) {
      if (o->stage_) continue;
      o->stage_ = stage_;
      o->stageChanged();
    }
    for (auto& o : subtree) {
      if (o->stage_ != stage_) continue;  // taken off again by an earlier notice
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
  std::shared_ptr<DisplayObject> child = children_[index];

  Event removed(Event::REMOVED, true);
  child->dispatchEvent(removed);
  if (stage_) {
    std::vector<std::shared_ptr<DisplayObject>> subtree;
    collectSubtree(child, subtree);
    for (auto& o : subtree) {
      if (!o->stage_) continue;
      Event e(Event::REMOVED_FROM_STAGE);
      o->dispatchEvent(e);
    }
  }
  // Listeners may have moved things around: find the child again.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return child;
  children_.erase(it);
  child->parent_ = nullptr;
  invalidate();
  std::vector<std::shared_ptr<DisplayObject>> subtree;
  collectSubtree(child, subtree);
  for (auto& o : subtree) {
    if (!o->stage_) continue;
    o->stage_ = nullptr;
    o->stageChanged();
  }
  return child;
}

void DisplayObjectContainer::removeChildren() {
  while (!children_.empty()) {
    size_t before = children_.size();
    removeChildAt(0);
    if (children_.size() >= before) break;  // a listener keeps re-adding: do not spin
  }
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index].get();
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::sharedChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[i].get() == child) return i;
  return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
  int from = getChildIndex(child);
  if (from < 0) return;
  index = std::clamp(index, 0, numChildren() - 1);
  if (from == index) return;
  auto keep = children_[from];
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + index, keep);
  invalidate();
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
  int ia = getChildIndex(a), ib = getChildIndex(b);
  if (ia < 0 || ib < 0) return;
  std::swap(children_[ia], children_[ib]);
  invalidate();
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const {
  for (auto& c : children_)
    if (c->name() == name) return c.get();
  return nullptr;
}

bool DisplayObjectContainer::contains(const DisplayObject* o) const {
  for (const DisplayObject* p = o; p; p = p->parent())
    if (p == this) return true;
  return false;
}

Rectangle DisplayObjectContainer::boundsUnder(const Matrix& toTarget, bool withStrokes) const {
  Rectangle r;
  for (auto& c : children_) {
    if (c->isMask()) continue;
    r = r.united(c->boundsUnder(c->matrix().concat(toTarget), withStrokes));
  }
  return r;
}

std::vector<DisplayObject*> DisplayObjectContainer::getObjectsUnderPoint(Point stagePoint) const {
  std::vector<DisplayObject*> out;
  collectUnderPoint(stagePoint, concatenatedMatrix(), out);
  return out;
}

// The transform is passed down so no object rebuilds its chain of ancestors.
void DisplayObjectContainer::collectUnderPoint(Point p, const Matrix& concat, std::vector<DisplayObject*>& out) const {
  for (auto& c : children_) {
    if (!c->visible() || c->isMask()) continue;
    if (auto m = c->mask())
      if (!m->hitTestPoint(p.x, p.y, true, false)) continue;
    Matrix m = c->matrix().concat(concat);
    if (c->hasOwnContent() && c->hitTestOwnContent(m.inverted().transform(p))) out.push_back(c.get());
    if (auto* cc = c->asContainer()) cc->collectUnderPoint(p, m, out);
  }
}

}  // namespace rt

RT_DEFINE_CLASS(rt::DisplayObjectContainer, "runtime.display::DisplayObjectContainer",
  b.setting<bool>("mouseChildren", [](rt::DisplayObjectContainer& o, const bool& v) { o.setMouseChildren(v); });
)
