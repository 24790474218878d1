#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "runtime/display/Event.h"
#include "runtime/display/Listener.h"

namespace rt {

/// An object that events are dispatched on. Display objects pass their events through the
/// display tree: capture phase from the root down to the parent, the target, then (for
/// bubbling events) back up to the root.
///
/// Listeners run by priority (higher first), then in the order they were added. A listener
/// added during a dispatch first hears the next event; one removed during a dispatch is not
/// called any more, not even for the event in progress. A subscription never owns the
/// listener's object: a listener whose object has been destroyed is dropped, weak or not.
class EventDispatcher : public Object {
  RT_CLASS(EventDispatcher, Object)

  EventDispatcher();
  ~EventDispatcher() override;

  /// Subscribes; adding the same listener (same type and capture flag) again changes nothing.
  /// `weakReference`: the subscription must not keep the listener's owner alive (none does; the
  /// flag is kept for callers that state it).
  void addEventListener(const std::string& type, const Listener& listener, bool useCapture = false, int priority = 0,
                        bool weakReference = false);
  /// Unsubscribes; nothing when it was not subscribed.
  void removeEventListener(const std::string& type, const Listener& listener, bool useCapture = false);
  /// True when any listener for the type is subscribed here (capture or not).
  bool hasEventListener(const std::string& type) const;
  /// True when this object or an ancestor would hear an event of this type.
  bool willTrigger(const std::string& type) const;
  /// Dispatches the event (a copy when it was dispatched before). Returns false when a
  /// listener prevented its default action.
  bool dispatchEvent(Event& event);
  /// Dispatches to this object's own listeners only, without capture or bubbling (broadcast
  /// events such as the frame tick reach every object directly).
  void dispatchAtTarget(Event& event);
  /// Convenience: dispatches a plain event of the type.
  bool dispatchEvent(const std::string& type, bool bubbles = false);

 protected:
  /// The dispatchers above this one, nearest first (display objects: parent chain).
  virtual void collectAncestors(std::vector<EventDispatcher*>& out) const;
  /// Called after a listener for a type is added (the tick registry hooks in here).
  virtual void listenerAdded(const std::string& type) {}

 private:
  struct Entry {
    Listener listener;
    bool capture;
    int priority;
    bool weak;
    uint64_t order;
    bool removed = false;
  };
  using EntryList = std::vector<std::shared_ptr<Entry>>;

  void invoke(Event& e, bool capturePhase);
  void prune(const std::string& type);

  std::unordered_map<std::string, EntryList> _listeners;
  uint64_t _nextOrder = 0;
  int _dispatchDepth = 0;
};

}  // namespace rt
