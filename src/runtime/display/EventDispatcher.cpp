/*
 * Stores listeners per type and walks an event down the ancestor path, to the target and, if it
 * bubbles, back up. dispatchEvent fixes the path before any listener runs, then calls invoke on
 * one object after another. invoke loops over a snapshot of shared entries, so the removed flag
 * set by removeEventListener or prune still reaches a dispatch under way.
 */
#include "runtime/display/EventDispatcher.h"
#include <algorithm>

namespace rt {

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListener(const std::string& type, const Listener& listener, bool useCapture, int priority,
                                       bool weakReference) {
  if (listener.empty()) return;
  auto& list = _listeners[type];
  // A repeat keeps the first entry's priority and place, even when another priority is passed.
  for (auto& e : list)
    if (!e->removed && e->capture == useCapture && e->listener == listener) return;
  auto entry = std::make_shared<Entry>(Entry{listener, useCapture, priority, weakReference, _nextOrder++});
  // Keep the list sorted by priority (stable for equal priorities) so dispatch needs no sort.
  auto pos = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->priority < priority; });
  // With priorities 5, 0, 0 in the list, a new 3 lands at index 1 and a new 0 goes last.
  list.insert(pos, std::move(entry));
  listenerAdded(type);
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener, bool useCapture) {
  auto it = _listeners.find(type);
  if (it == _listeners.end()) return;
  auto& list = it->second;
  for (auto i = list.begin(); i != list.end(); ++i) {
    if ((*i)->capture == useCapture && !(*i)->removed && (*i)->listener == listener) {
      (*i)->removed = true;
      // A running invoke may still hold this entry and skips it by its flag; erasing invalidates
      // `i`, hence the break.
      list.erase(i);
      break;
    }
  }
  if (list.empty()) _listeners.erase(it);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  auto it = _listeners.find(type);
  if (it == _listeners.end()) return false;
  for (auto& e : it->second)
    if (!e->removed && e->listener.alive()) return true;
  return false;
}

bool EventDispatcher::willTrigger(const std::string& type) const {
  if (hasEventListener(type)) return true;
  std::vector<EventDispatcher*> up;
  collectAncestors(up);
  for (auto* d : up)
    if (d->hasEventListener(type)) return true;
  return false;
}

// With no ancestors by default, an event reaches only this object's own non-capture listeners.
void EventDispatcher::collectAncestors(std::vector<EventDispatcher*>&) const {}

void EventDispatcher::prune(const std::string& type) {
  auto it = _listeners.find(type);
  if (it == _listeners.end()) return;
  auto& list = it->second;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const auto& e) {
                              if (e->listener.alive()) return false;
                              e->removed = true;
                              return true;
                            }),
             list.end());
  if (list.empty()) _listeners.erase(it);
}

void EventDispatcher::invoke(Event& e, bool capturePhase) {
  auto it = _listeners.find(e.type());
  if (it == _listeners.end()) return;
  EntryList snapshot = it->second;  // listeners added now wait for the next event
  bool sawDead = false;
  e._currentTarget = this;
  ++_dispatchDepth;
  for (auto& entry : snapshot) {
    if (entry->removed || entry->capture != capturePhase) continue;
    if (!entry->listener.alive()) {
      sawDead = true;
      continue;
    }
    entry->listener(e);
    if (e._stoppedNow) break;
  }
  --_dispatchDepth;
  // Waits until the loop is over and looks the type up afresh, since a listener may have erased
  // the list behind `it`.
  if (sawDead) prune(e.type());
}

bool EventDispatcher::dispatchEvent(Event& event) {
  std::shared_ptr<Event> copy;
  Event* ev = &event;
  // The target stays set after a dispatch and so marks a used event: the second dispatch runs on a
  // clone, and the result is read from that clone.
  if (event._target) {
    copy = event.clone();
    ev = copy.get();
  }
  Event& e = *ev;
  e._target = this;

  // Keep every object on the path alive while listeners run: one may drop the last owner.
  std::vector<EventDispatcher*> path;
  collectAncestors(path);
  std::vector<std::shared_ptr<Object>> keep;
  keep.reserve(path.size() + 1);
  // An object that no shared_ptr owns locks to null here and is not held.
  if (auto s = weak_from_this().lock()) keep.push_back(std::move(s));
  for (auto* d : path)
    if (auto s = d->weak_from_this().lock()) keep.push_back(std::move(s));

  e._phase = EventPhase::Capturing;
  // The path is nearest first: for parent, root, capture visits root then parent, and bubbling the
  // reverse.
  for (auto i = path.rbegin(); i != path.rend() && !e._stopped; ++i) (*i)->invoke(e, true);
  if (!e._stopped) {
    e._phase = EventPhase::AtTarget;
    invoke(e, false);  // capture listeners hear only the way down, not the target itself
  }
  if (e._bubbles) {
    e._phase = EventPhase::Bubbling;
    for (auto* d : path) {
      if (e._stopped) break;
      d->invoke(e, false);
    }
  }
  e._phase = EventPhase::None;
  e._currentTarget = nullptr;
  return !e._prevented;
}

// Makes no copy and holds no owner: one event can go to many objects in turn, but the caller must
// keep this object alive meanwhile.
void EventDispatcher::dispatchAtTarget(Event& e) {
  e._target = this;
  e._phase = EventPhase::AtTarget;
  invoke(e, false);
  e._phase = EventPhase::None;
  e._currentTarget = nullptr;
}

bool EventDispatcher::dispatchEvent(const std::string& type, bool bubbles) {
  Event e(type, bubbles);
  return dispatchEvent(e);
}

}  // namespace rt

RT_DEFINE_CLASS(rt::EventDispatcher, "runtime.events::EventDispatcher")
