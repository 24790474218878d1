/*
 * Runs delayed and periodic calls off the enter-frame event. The step handler counts frames, turns
 * every _frameUnit of them into one time unit and, at that boundary, compares each entry's age in
 * units with its delay, period and duration. Times are rounded down to whole units, and no call
 * runs between boundaries.
 */
#include "game_engine/timing/FrameTimer.h"
#include <algorithm>
#include <cmath>
#include "game_engine/entity/Entity.h"
#include "game_engine/util/Util.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Stage.h"

namespace game_engine::timing {

FrameTimer::FrameTimer(entity::Entity& entity) {
  double fps = entity.stage() ? entity.stage()->frameRate() : entity.requireRuntime().stage().frameRate();
  _frameRate = fps > 0 ? static_cast<unsigned>(fps) : 0;
  // A rate too low for one frame per unit gives 0, and step() then runs no calls.
  _frameUnit = static_cast<unsigned>(std::floor(_frameRate * TIME_UNIT));

  auto* root = dynamic_cast<entity::Entity*>(util::Util::getMovieRoot(&entity));
  entity::Entity& owner = root ? *root : entity;
  owner.listenWhileVisible(&entity, rt::Event::ENTER_FRAME, rt::Listener(this, &FrameTimer::step));
}

FrameTimer::~FrameTimer() = default;

unsigned FrameTimer::toUnits(double seconds) {
  double u = std::floor(seconds / TIME_UNIT);
  return u > 0 ? static_cast<unsigned>(u) : 0;
}

void FrameTimer::add(std::shared_ptr<Entry> e) {
  // Age 0 falls on the next boundary: an entry added at unit 10 gets 11, so a delay of 3 runs at
  // unit 14.
  e->added = _unitCount + 1;
  // Adding an entry also ends a freeze.
  _active = true;
  _entries.push_back(std::move(e));
}

void FrameTimer::delayedCall(std::function<void()> fn, double seconds) {
  auto e = std::make_shared<Entry>();
  e->type = TYPE_DELAY;
  e->fn = std::move(fn);
  e->delay = toUnits(seconds);
  add(std::move(e));
}

void FrameTimer::periodicCall(std::function<void()> fn, double period, bool nextTime, double duration) {
  auto e = std::make_shared<Entry>();
  e->type = TYPE_PERIODIC;
  e->fn = std::move(fn);
  e->period = toUnits(period);
  e->nextTime = nextTime;
  e->duration = toUnits(duration);
  add(std::move(e));
}

void FrameTimer::clear() {
  // A running pass holds its own copy of the list, so this flag is what makes it skip cleared
  // entries.
  for (auto& e : _entries) e->removed = true;
  _entries.clear();
  _active = false;
}

void FrameTimer::freeze() { _active = false; }
void FrameTimer::unFreeze() { _active = true; }

size_t FrameTimer::pending() const { return _entries.size(); }

void FrameTimer::step(rt::Event&) {
  if (!_active) return;
  ++_frameCount;
  if (_frameUnit > 0 && _frameCount % _frameUnit == 0) {
    ++_unitCount;
    std::weak_ptr<const void> life = lifeToken();  // a call may end the timer's owner
    // Entries added during the pass wait for the next boundary; removed ones are skipped.
    std::vector<std::shared_ptr<Entry>> pass = _entries;
    auto drop = [&entries = _entries](const std::shared_ptr<Entry>& e) {
      e->removed = true;
      entries.erase(std::remove(entries.begin(), entries.end(), e), entries.end());
    };
    for (auto& e : pass) {
      if (e->removed) continue;
      long long elapsed = static_cast<long long>(_unitCount) - static_cast<long long>(e->added);
      if (e->type == TYPE_DELAY) {
        if (elapsed == static_cast<long long>(e->delay)) {
          if (e->fn) e->fn();
          if (life.expired()) return;
          drop(e);
        }
      } else {
        // Period 2 with duration 6 runs at ages 0, 2, 4 and 6, or from 2 on with nextTime. A
        // period that rounds down to 0 never runs.
        bool due = e->period > 0 && elapsed >= 0 && elapsed % e->period == 0 && (!e->nextTime || _unitCount > e->added);
        if (due && e->fn) {
          e->fn();
          if (life.expired()) return;
        }
        if (e->duration != 0 && elapsed == static_cast<long long>(e->duration)) drop(e);
      }
    }
  }
  // Keeps the remainder so that boundaries stay evenly spaced: at 25 frames per second and 2 per
  // unit, the count restarts at 1 and the next boundary is still two frames after the one at 24.
  if (_frameCount == _frameRate) _frameCount = _frameUnit > 0 ? _frameRate % _frameUnit : 0;
}

}  // namespace game_engine::timing

RT_DEFINE_CLASS(game_engine::timing::FrameTimer, "game_engine.timing::FrameTimer")
