#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "runtime/display/Object.h"

namespace rt {
class Event;
}

namespace game_engine::entity {
class Entity;
}

namespace game_engine::timing {

/// Delayed and periodic calls counted in frame ticks of an entity instead of clock time, so a
/// frozen or slowed movie delays them with it. Time is counted in units of TIME_UNIT (a tenth
/// of a second), each a whole number of frames: floor(frame rate * 0.1) frames (3 at 30 fps,
/// 2 at 24 or 25, none below 10 fps, when nothing ever fires).
///
/// Seconds become units by floor(seconds / 0.1): 1 s is 10 units, 0.05 s is 0, 0.3 s is 2.
/// An entry registered while u units have passed starts at u + 1; a delay of d units fires at
/// the unit boundary where the count becomes u + 1 + d.
class FrameTimer : public rt::Object {
  RT_CLASS(FrameTimer, rt::Object)

  static constexpr double TIME_UNIT = 0.1;
  static constexpr const char* TYPE_DELAY = "TYPE_DELAY";
  static constexpr const char* TYPE_PERIODIC = "TYPE_PERIODIC";

  /// Counts the ticks of `entity`. Reads the frame rate of the entity's stage (the runtime's
  /// stage while the entity is not on it yet) and attaches its step to the entity's frame tick
  /// with listenWhileVisible: in the register of the movie root when that is an Entity (so it
  /// lasts while the root is on the stage), else in the entity's own.
  explicit FrameTimer(entity::Entity& entity);
  ~FrameTimer() override;

  /// Calls `fn` once after `seconds`; activates the timer.
  void delayedCall(std::function<void()> fn, double seconds);
  /// Calls `fn` every `period` seconds: first after one period, or also at the next unit
  /// boundary when `nextTime` is false; ends after `duration` seconds (0: never). Activates
  /// the timer.
  void periodicCall(std::function<void()> fn, double period, bool nextTime = true, double duration = 0);
  /// Removes every entry and deactivates the timer; the counts stay where they are.
  void clear();
  /// Stops counting; entries and counts stay.
  void freeze();
  /// Counts again.
  void unFreeze();

  /// Seconds as whole units: floor(seconds / TIME_UNIT).
  static unsigned toUnits(double seconds);

  unsigned frameRate() const { return _frameRate; }
  /// Frames per unit.
  unsigned frameUnit() const { return _frameUnit; }
  /// Frames counted within the current second.
  unsigned frameCount() const { return _frameCount; }
  /// Units elapsed while counting.
  unsigned unitCount() const { return _unitCount; }
  bool active() const { return _active; }
  /// The number of pending entries.
  size_t pending() const;

 private:
  struct Entry {
    std::string type;
    std::function<void()> fn;
    unsigned added = 0;
    unsigned delay = 0;
    unsigned period = 0;
    bool nextTime = true;
    unsigned duration = 0;
    bool removed = false;
  };

  void step(rt::Event&);
  void add(std::shared_ptr<Entry> e);

  unsigned _frameRate = 0;
  unsigned _frameUnit = 0;
  unsigned _frameCount = 0;
  unsigned _unitCount = 0;
  bool _active = false;
  std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace game_engine::timing
