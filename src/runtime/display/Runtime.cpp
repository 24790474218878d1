/*
 * Drives one program's display: a tick moves timelines, listeners, scripts, time and pointer on in
 * a fixed order, while input calls send their events at once. Display objects sit in a tick list
 * by slot number, and clips queue their entered frames until the script phase or a go-to runs
 * them. Hover, press and drag state is held weakly, so an object may die between events. Runtimes
 * form a linked chain headed by the current one.
 */
#include "runtime/display/Runtime.h"
#include <algorithm>
#include "runtime/display/DisplayObject.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Trace.h"

namespace rt {

namespace {
Runtime* g_current = nullptr;

// Clips are gathered before any advances, because advancing changes the child lists walked here.
// Shared pointers keep a clip valid until its turn even if an earlier one removes it.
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
  // Walks from the last child, the topmost, so the first hit wins.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    DisplayObject* child = it->get();
    if (!child->visible() || child->isMask()) continue;
    if (auto m = child->mask())
      if (!m->hitTestPoint(p.x, p.y, true, false)) continue;
    auto* cc = child->asContainer();
    if (child->isInteractive()) {
      // With mouseChildren off, the child answers for its whole subtree; a miss leaves the
      // siblings below to be tried.
      if (cc && !cc->mouseChildren()) {
        if (child->mouseEnabled() && child->hitTestPoint(p.x, p.y, true, true)) return child;
        continue;
      }
      if (cc)
        if (DisplayObject* t = pick(*cc, p)) return t;
      if (child->mouseEnabled() && child->hasOwnContent() && child->ownContentAt(p, child->concatenatedMatrix()))
        return child;
      continue;
    }
    // Non-interactive art (shapes, bitmaps, text) gives its hit to the container.
    if (child->hasOwnContent() && child->ownContentAt(p, child->concatenatedMatrix()) && c.isInteractive() &&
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

Runtime::Runtime(int stageWidth, int stageHeight, double frameRate)
    : _previous(g_current), _life(std::make_shared<char>(0)) {
  // Must come before the stage is made, since display objects belong to the runtime that is
  // current at their construction.
  g_current = this;
  _stage = std::make_shared<Stage>();
  _stage->_width = stageWidth;
  _stage->_height = stageHeight;
  _stage->setFrameRate(frameRate);
  _application = std::make_shared<EventDispatcher>();
}

Runtime::~Runtime() {
  // Objects still alive (held elsewhere) must not call back into a dead runtime.
  for (DisplayObject* o : _tickList)
    if (o) {
      o->_tickSlot = -1;
      o->_runtime = nullptr;
    }
  // Comes after the loop above, so registered objects that die here no longer point to this
  // runtime.
  _stage->removeChildren();
  _stage.reset();
  _tickList.clear();
  _life.reset();
  // Unlink from the chain of current runtimes, wherever this one sits in it.
  if (g_current == this) {
    g_current = _previous;
  } else {
    // With A, B and C made in turn, ending B makes C point back to A.
    for (Runtime* r = g_current; r; r = r->_previous)
      if (r->_previous == this) {
        r->_previous = _previous;
        break;
      }
  }
}

Runtime* Runtime::current() { return g_current; }

void Runtime::contentFault(const std::string& line) {
  trace(line);
  if (_endOnContentFault) quit(1);
}

void Runtime::registerForTick(DisplayObject* o) {
  o->_tickSlot = static_cast<int>(_tickList.size());
  _tickList.push_back(o);
}

void Runtime::unregister(DisplayObject* o) {
  if (o->_tickSlot >= 0 && o->_tickSlot < static_cast<int>(_tickList.size()) && _tickList[o->_tickSlot] == o) {
    // The slot is emptied, not erased, so the slot numbers of other objects stay right and a
    // running tick loop keeps its place.
    _tickList[o->_tickSlot] = nullptr;
    ++_tickHoles;
  }
  o->_tickSlot = -1;
}

// The life token works even for a clip still under construction, when no shared pointer to it
// exists yet.
void Runtime::frameEntered(MovieClip* clip) { _pendingFrames.push_back({clip, clip->lifeToken()}); }

void Runtime::runFrameScripts() {
  if (_runningScripts) return;  // the outer loop picks up what is queued now
  _runningScripts = true;
  // Scripts may queue more frames, so the size is read again each round and the entry is copied
  // before the vector can move its storage.
  for (size_t i = 0; i < _pendingFrames.size(); ++i) {
    PendingFrame pf = _pendingFrames[i];
    if (pf.life.expired()) continue;
    auto keep = pf.clip->self<MovieClip>();
    pf.clip->runPendingFrame();
  }
  _pendingFrames.clear();
  _runningScripts = false;
}

void Runtime::tick(double dt) {
  // A negative dt becomes one frame's length, 1/30 second at a rate of 30; zero is kept and leaves
  // the clock still.
  if (dt < 0) dt = 1.0 / _stage->frameRate();
  ++_ticks;

  // 1. timelines
  std::vector<std::shared_ptr<MovieClip>> playing;
  collectPlaying(_stage.get(), playing);
  for (auto& mc : playing)
    if (mc->stage() && mc->isPlaying()) mc->advance();

  // 2. tick listeners, in first-registration order
  if (_tickHoles > _tickList.size() / 2 && _tickHoles > 64) {
    // Packing needs more than 64 holes filling over half the list: 100 holes in 150 slots pack to
    // 50 entries, 100 in 300 wait. Order is kept, as listeners run by first registration.
    std::vector<DisplayObject*> packed;
    packed.reserve(_tickList.size() - _tickHoles);
    for (DisplayObject* o : _tickList)
      if (o) {
        o->_tickSlot = static_cast<int>(packed.size());
        packed.push_back(o);
      }
    _tickList.swap(packed);
    _tickHoles = 0;
  }
  // Fixing the count leaves objects registered by a listener for the next tick.
  size_t n = _tickList.size();
  for (size_t i = 0; i < n; ++i) {
    DisplayObject* o = _tickList[i];
    if (!o || !o->hasEventListener(Event::ENTER_FRAME)) continue;
    auto keep = o->self<DisplayObject>();
    Event e(Event::ENTER_FRAME);
    o->dispatchAtTarget(e);
  }

  // 3. frame scripts
  runFrameScripts();

  // 4. time
  _time += dt;
  _tweens.step(dt);

  // 5. pointer
  followDrag();
  updateHover();
}

DisplayObject* Runtime::targetAt(Point p) const {
  DisplayObject* t = pick(*_stage, p);
  return t ? t : _stage.get();
}

DisplayObject* Runtime::pointerTarget() const { return targetAt(_stage->_pointer); }

void Runtime::dispatchPointer(const char* type, DisplayObject* target, bool bubbles, DisplayObject* related) {
  if (!target) return;
  MouseEvent e(type, bubbles, _stage->_pointer, _pointerDown, related);
  target->dispatchEvent(e);
}

void Runtime::pointerMove(double x, double y) {
  _stage->_pointer = {x, y};
  followDrag();
  dispatchPointer(MouseEvent::MOUSE_MOVE, pointerTarget(), true);
  updateHover();
}

void Runtime::pointerDown() {
  _pointerDown = true;
  DisplayObject* t = pointerTarget();
  // Stored before the event goes out, since a listener may change what lies under the pointer.
  _pressTarget = t->weak_from_this();
  dispatchPointer(MouseEvent::MOUSE_DOWN, t, true);
}

void Runtime::pointerUp() {
  _pointerDown = false;
  DisplayObject* t = pointerTarget();
  // Keeps t valid for the click test even if a MOUSE_UP listener removes it.
  auto keep = t->self<DisplayObject>();
  dispatchPointer(MouseEvent::MOUSE_UP, t, true);
  auto pressed = lockAs<DisplayObject>(_pressTarget);
  _pressTarget.reset();
  if (pressed && pressed.get() == t) dispatchPointer(MouseEvent::CLICK, t, true);
}

void Runtime::keyDown(unsigned keyCode) {
  KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode);
  _application->dispatchEvent(e);
  KeyboardEvent s(KeyboardEvent::KEY_DOWN, keyCode);
  _stage->dispatchEvent(s);
}

// Compares the chain under the pointer with the stored one. Going from stage, A, B to stage, A, C
// sends out and roll-out events to B, then over and roll-over events to C; A gets no roll event.
void Runtime::updateHover() {
  DisplayObject* t = pointerTarget();
  std::vector<std::shared_ptr<DisplayObject>> chain;  // root first
  for (DisplayObject* o = t; o; o = o->parent())
    if (auto s = o->self<DisplayObject>()) chain.insert(chain.begin(), std::move(s));

  std::vector<std::shared_ptr<DisplayObject>> old;
  for (auto& w : _hoverChain)
    if (auto s = lockAs<DisplayObject>(w)) old.push_back(std::move(s));
  // An object that is still alive but left the tree counts as gone from under the pointer.
  std::shared_ptr<DisplayObject> oldTarget = old.empty() ? nullptr : old.back();

  // Cursor: a hand over button-mode sprites.
  _cursor = Cursor::Arrow;
  // Runs before the early return, so switching button mode under a still pointer still changes the
  // cursor. One button-mode ancestor is enough.
  for (auto& o : chain)
    if (auto* s = dynamic_cast<Sprite*>(o.get()))
      if (s->buttonMode() && s->useHandCursor()) _cursor = Cursor::Hand;

  if (oldTarget.get() == t) return;
  // Stored before any event goes out, so a nested call from a listener compares with the new
  // chain.
  _hoverChain.clear();
  for (auto& o : chain) _hoverChain.push_back(o);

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
  _dragTarget = s->weak_from_this();
  _dragLimits = limits;
  Point inParent = s->parent() ? s->parent()->globalToLocal(_stage->_pointer) : _stage->_pointer;
  // Keeps the grabbed spot under the pointer: a sprite at x 100 grabbed at 110 gets offset -10, so
  // a pointer at 150 puts it at 140.
  _dragOffset = lockCenter ? Point{0, 0} : Point{s->x() - inParent.x, s->y() - inParent.y};
  followDrag();
}

void Runtime::stopDrag(Sprite* s) {
  // Only the sprite being dragged can end the drag.
  auto d = lockAs<Sprite>(_dragTarget);
  if (d && d.get() == s) _dragTarget.reset();
}

void Runtime::followDrag() {
  auto d = lockAs<Sprite>(_dragTarget);
  if (!d) return;
  // Converted on each call, because the parent may have moved since the last one.
  Point inParent = d->parent() ? d->parent()->globalToLocal(_stage->_pointer) : _stage->_pointer;
  Point pos = inParent + _dragOffset;
  if (_dragLimits) {
    // std::clamp needs a low bound no greater than the high one; max turns limits of negative
    // width into the single position left().
    pos.x = std::clamp(pos.x, _dragLimits->left(), std::max(_dragLimits->left(), _dragLimits->right()));
    pos.y = std::clamp(pos.y, _dragLimits->top(), std::max(_dragLimits->top(), _dragLimits->bottom()));
  }
  d->setX(pos.x);
  d->setY(pos.y);
}

std::shared_ptr<const void> Runtime::busyToken() {
  auto token = std::make_shared<char>(0);
  _busy.push_back(token);
  return token;
}

bool Runtime::idle() {
  // Holders just drop their tokens, so expired entries are swept out when someone asks.
  _busy.erase(std::remove_if(_busy.begin(), _busy.end(), [](const auto& w) { return w.expired(); }), _busy.end());
  return _busy.empty();
}

}  // namespace rt
