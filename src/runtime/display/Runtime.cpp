#include "runtime/display/Runtime.h"
#include <algorithm>
#include "runtime/display/DisplayObject.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace rt {

namespace {
Runtime* g_current = nullptr;

void collectPlaying(DisplayObject* o, std::vector<std::shared_ptr<MovieClip>>& out) {
  if (auto* mc = o->asMovieClip())
    if (mc->isPlaying() && mc->totalFrames() > 1 && !mc->hasPendingFrame())  // a new clip shows frame 1 first
      if (auto s = mc->self<MovieClip>()) out.push_back(std::move(s));
  if (auto* c = o->asContainer())
    for (auto& ch : c->children()) collectPlaying(ch.get(), out);
}

/// The deepest pointer target under a stage point inside container c, or null.
DisplayObject* pick(const DisplayObjectContainer& c, Point p) {
  auto& kids = c.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    DisplayObject* child = it->get();
    if (!child->visible() || child->isMask()) continue;
    if (auto m = child->mask())
      if (!m->hitTestPoint(p.x, p.y, true, false)) continue;
    auto* cc = child->asContainer();
    if (child->isInteractive()) {
      if (cc && !cc->mouseChildren()) {
        if (child->mouseEnabled() && child->hitTestPoint(p.x, p.y, true, true)) return child;
        continue;
      }
      if (cc)
        if (DisplayObject* t = pick(*cc, p)) return t;
      if (child->mouseEnabled() && child->hasOwnContent() && child->hitTestOwnContent(child->globalToLocal(p)))
        return child;
      continue;
    }
    // Non-interactive art (shapes, bitmaps, text) gives its hit to the container.
    if (child->hasOwnContent() && child->hitTestOwnContent(child->globalToLocal(p)) && c.isInteractive() &&
        c.mouseEnabled())
      return const_cast<DisplayObjectContainer*>(&c);
  }
  return nullptr;
}

template <class T>
std::shared_ptr<T> lockAs(const std::weak_ptr<Object>& w) {
  return std::dynamic_pointer_cast<T>(w.lock());
}
}  // namespace

Runtime::Runtime(int stageWidth, int stageHeight, double frameRate) : previous_(g_current) {
  g_current = this;
  stage_ = std::make_shared<Stage>();
  stage_->width_ = stageWidth;
  stage_->height_ = stageHeight;
  stage_->setFrameRate(frameRate);
  application_ = std::make_shared<EventDispatcher>();
}

Runtime::~Runtime() {
  // Objects still alive (held elsewhere) must not call back into a dead runtime.
  for (DisplayObject* o : tickList_)
    if (o) { o->tickSlot_ = -1; o->runtime_ = nullptr; }
  stage_->removeChildren();
  stage_.reset();
  tickList_.clear();
  if (g_current == this) g_current = previous_;
}

Runtime* Runtime::current() { return g_current; }

void Runtime::registerForTick(DisplayObject* o) {
  o->tickSlot_ = static_cast<int>(tickList_.size());
  tickList_.push_back(o);
}

void Runtime::unregister(DisplayObject* o) {
  if (o->tickSlot_ >= 0 && o->tickSlot_ < static_cast<int>(tickList_.size()) && tickList_[o->tickSlot_] == o) {
    tickList_[o->tickSlot_] = nullptr;
    ++tickHoles_;
  }
  o->tickSlot_ = -1;
}

void Runtime::frameEntered(MovieClip* clip) { pendingFrames_.push_back({clip, clip->lifeToken()}); }

void Runtime::runFrameScripts() {
  if (runningScripts_) return;  // the outer loop picks up what is queued now
  runningScripts_ = true;
  for (size_t i = 0; i < pendingFrames_.size(); ++i) {
    PendingFrame pf = pendingFrames_[i];
    if (pf.life.expired()) continue;
    auto keep = pf.clip->self<MovieClip>();
    pf.clip->runPendingFrame();
  }
  pendingFrames_.clear();
  runningScripts_ = false;
}

void Runtime::tick(double dt) {
  if (dt < 0) dt = 1.0 / stage_->frameRate();
  ++ticks_;

  // 1. timelines
  std::vector<std::shared_ptr<MovieClip>> playing;
  collectPlaying(stage_.get(), playing);
  for (auto& mc : playing)
    if (mc->stage() && mc->isPlaying()) mc->advance();

  // 2. tick listeners, in first-registration order
  if (tickHoles_ > tickList_.size() / 2 && tickHoles_ > 64) {
    std::vector<DisplayObject*> packed;
    packed.reserve(tickList_.size() - tickHoles_);
    for (DisplayObject* o : tickList_)
      if (o) { o->tickSlot_ = static_cast<int>(packed.size()); packed.push_back(o); }
    tickList_.swap(packed);
    tickHoles_ = 0;
  }
  size_t n = tickList_.size();
  for (size_t i = 0; i < n; ++i) {
    DisplayObject* o = tickList_[i];
    if (!o || !o->hasEventListener(Event::ENTER_FRAME)) continue;
    auto keep = o->self<DisplayObject>();
    Event e(Event::ENTER_FRAME);
    o->dispatchAtTarget(e);
  }

  // 3. frame scripts
  runFrameScripts();

  // 4. time
  time_ += dt;
  tweens_.step(dt);

  // 5. pointer
  followDrag();
  updateHover();
}

DisplayObject* Runtime::targetAt(Point p) const {
  DisplayObject* t = pick(*stage_, p);
  return t ? t : stage_.get();
}

DisplayObject* Runtime::pointerTarget() const { return targetAt(stage_->pointer_); }

void Runtime::dispatchPointer(const char* type, DisplayObject* target, bool bubbles, DisplayObject* related) {
  if (!target) return;
  MouseEvent e(type, bubbles, stage_->pointer_, pointerDown_, related);
  target->dispatchEvent(e);
}

void Runtime::pointerMove(double x, double y) {
  stage_->pointer_ = {x, y};
  followDrag();
  dispatchPointer(MouseEvent::MOUSE_MOVE, pointerTarget(), true);
  updateHover();
}

void Runtime::pointerDown() {
  pointerDown_ = true;
  DisplayObject* t = pointerTarget();
  pressTarget_ = t->weak_from_this();
  dispatchPointer(MouseEvent::MOUSE_DOWN, t, true);
}

void Runtime::pointerUp() {
  pointerDown_ = false;
  DisplayObject* t = pointerTarget();
  auto keep = t->self<DisplayObject>();
  dispatchPointer(MouseEvent::MOUSE_UP, t, true);
  auto pressed = lockAs<DisplayObject>(pressTarget_);
  pressTarget_.reset();
  if (pressed && pressed.get() == t) dispatchPointer(MouseEvent::CLICK, t, true);
}

void Runtime::keyDown(unsigned keyCode) {
  KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode);
  application_->dispatchEvent(e);
  KeyboardEvent s(KeyboardEvent::KEY_DOWN, keyCode);
  stage_->dispatchEvent(s);
}

void Runtime::updateHover() {
  DisplayObject* t = pointerTarget();
  std::vector<std::shared_ptr<DisplayObject>> chain;  // root first
  for (DisplayObject* o = t; o; o = o->parent())
    if (auto s = o->self<DisplayObject>()) chain.insert(chain.begin(), std::move(s));

  std::vector<std::shared_ptr<DisplayObject>> old;
  for (auto& w : hoverChain_)
    if (auto s = lockAs<DisplayObject>(w)) old.push_back(std::move(s));
  // An object that is still alive but left the tree counts as gone from under the pointer.
  std::shared_ptr<DisplayObject> oldTarget = old.empty() ? nullptr : old.back();

  // Cursor: a hand over button-mode sprites.
  cursor_ = Cursor::Arrow;
  for (auto& o : chain)
    if (auto* s = dynamic_cast<Sprite*>(o.get()))
      if (s->buttonMode() && s->useHandCursor()) cursor_ = Cursor::Hand;

  if (oldTarget.get() == t) return;
  hoverChain_.clear();
  for (auto& o : chain) hoverChain_.push_back(o);

  auto inChain = [](const std::vector<std::shared_ptr<DisplayObject>>& c, DisplayObject* o) {
    return std::any_of(c.begin(), c.end(), [&](auto& x) { return x.get() == o; });
  };
  if (oldTarget) {
    dispatchPointer(MouseEvent::MOUSE_OUT, oldTarget.get(), true, t);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
      if (!inChain(chain, it->get())) dispatchPointer(MouseEvent::ROLL_OUT, it->get(), false, t);
  }
  dispatchPointer(MouseEvent::MOUSE_OVER, t, true, oldTarget.get());
  for (auto& o : chain)
    if (!inChain(old, o.get())) dispatchPointer(MouseEvent::ROLL_OVER, o.get(), false, oldTarget.get());
}

void Runtime::startDrag(Sprite* s, bool lockCenter, std::optional<Rectangle> limits) {
  dragTarget_ = s->weak_from_this();
  dragLimits_ = limits;
  Point inParent = s->parent() ? s->parent()->globalToLocal(stage_->pointer_) : stage_->pointer_;
  dragOffset_ = lockCenter ? Point{0, 0} : Point{s->x() - inParent.x, s->y() - inParent.y};
  followDrag();
}

void Runtime::stopDrag(Sprite* s) {
  auto d = lockAs<Sprite>(dragTarget_);
  if (d && d.get() == s) dragTarget_.reset();
}

void Runtime::followDrag() {
  auto d = lockAs<Sprite>(dragTarget_);
  if (!d) return;
  Point inParent = d->parent() ? d->parent()->globalToLocal(stage_->pointer_) : stage_->pointer_;
  Point pos = inParent + dragOffset_;
  if (dragLimits_) {
    pos.x = std::clamp(pos.x, dragLimits_->left(), std::max(dragLimits_->left(), dragLimits_->right()));
    pos.y = std::clamp(pos.y, dragLimits_->top(), std::max(dragLimits_->top(), dragLimits_->bottom()));
  }
  d->setX(pos.x);
  d->setY(pos.y);
}

}  // namespace rt
