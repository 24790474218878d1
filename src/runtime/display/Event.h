#pragma once
#include <memory>
#include <string>
#include "runtime/display/Object.h"

namespace rt {

class EventDispatcher;

/// Where an event is on its way through the display tree.
enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

/// An event: a type text, bubbling and cancellable flags, and the dispatch state.
/// Subclasses that carry data override clone() so a re-dispatched event keeps it.
class Event : public Object {
  RT_CLASS(Event, Object)

  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* ADDED = "added";
  static constexpr const char* REMOVED = "removed";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* SOUND_COMPLETE = "soundComplete";
  static constexpr const char* OPEN = "open";
  static constexpr const char* CANCEL = "cancel";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* FULLSCREEN = "fullScreen";

  explicit Event(std::string type, bool bubbles = false, bool cancelable = false);

  const std::string& type() const { return _type; }
  bool bubbles() const { return _bubbles; }
  bool cancelable() const { return _cancelable; }
  EventPhase eventPhase() const { return _phase; }
  /// The object the event was dispatched on; null before dispatch.
  EventDispatcher* target() const { return _target; }
  /// The object whose listeners are running now.
  EventDispatcher* currentTarget() const { return _currentTarget; }

  /// No object after the current one receives the event; the current one's listeners still run.
  void stopPropagation() { _stopped = true; }
  /// No further listener at all receives the event.
  void stopImmediatePropagation() { _stopped = _stoppedNow = true; }
  void preventDefault() {
    if (_cancelable) _prevented = true;
  }
  bool isDefaultPrevented() const { return _prevented; }
  bool propagationStopped() const { return _stopped; }
  bool immediatePropagationStopped() const { return _stoppedNow; }

  /// A fresh, undispatched copy with the same type, flags and data.
  virtual std::shared_ptr<Event> clone() const;

 private:
  friend class EventDispatcher;
  std::string _type;
  bool _bubbles, _cancelable;
  EventPhase _phase = EventPhase::None;
  EventDispatcher* _target = nullptr;
  EventDispatcher* _currentTarget = nullptr;
  bool _stopped = false, _stoppedNow = false, _prevented = false;
};

/// An event carrying an error text (a failed load: "ioError").
class ErrorEvent : public Event {
  RT_CLASS(ErrorEvent, Event)
  static constexpr const char* IO_ERROR = "ioError";
  ErrorEvent(std::string type, std::string text) : Event(std::move(type)), _text(std::move(text)) {}
  const std::string& text() const { return _text; }
  std::shared_ptr<Event> clone() const override { return std::make_shared<ErrorEvent>(type(), _text); }

 private:
  std::string _text;
};

/// Loading progress: bytes loaded so far and bytes in all.
class ProgressEvent : public Event {
  RT_CLASS(ProgressEvent, Event)
  static constexpr const char* PROGRESS = "progress";
  ProgressEvent(std::string type, double loaded, double total)
      : Event(std::move(type)), bytesLoaded(loaded), bytesTotal(total) {}
  double bytesLoaded, bytesTotal;
  std::shared_ptr<Event> clone() const override {
    return std::make_shared<ProgressEvent>(type(), bytesLoaded, bytesTotal);
  }
};

}  // namespace rt
