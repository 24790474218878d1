#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "runtime/display/Object.h"

namespace rt {

/// An easing curve over normalised time: f(0) = 0, f(1) = 1 (some overshoot in between).
using Ease = double (*)(double t);

namespace ease {
double linear(double t);
double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
double cubicIn(double t);
double cubicOut(double t);
double cubicInOut(double t);
double quartIn(double t);
double quartOut(double t);
double quartInOut(double t);
double quintIn(double t);
double quintOut(double t);
double quintInOut(double t);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double expoIn(double t);
double expoOut(double t);
double expoInOut(double t);
double circIn(double t);
double circOut(double t);
double circInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double elasticIn(double t);
double elasticOut(double t);
double elasticInOut(double t);
double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);
/// The curve of a name such as "quadOut", "linear", "elasticInOut"; null when unknown.
Ease byName(const std::string& name);
}  // namespace ease

/// Options of a tween or delayed call.
struct TweenOptions {
  double duration = 1;  ///< seconds, or frame ticks with useFrames
  bool useFrames = false;
  Ease ease = ease::quadOut;
  double delay = 0;  ///< before the start, in the same unit as duration
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
};

/// A handle to a running tween or delayed call; empty handles do nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  /// Stops it without calling its completion.
  void kill();
  /// True while it has not finished or been stopped.
  bool active() const;

 private:
  friend class Tweener;
  struct State;
  explicit TweenHandle(std::weak_ptr<State> s) : _state(std::move(s)) {}
  std::weak_ptr<State> _state;
};

/// The tween and delayed-call scheduler. Tweens animate numeric properties of objects (the
/// class's numeric settings, such as x, y, alpha, scaleX, rotation) towards target values; a
/// new tween of the same property of the same object takes that property from one still
/// running (the old one goes on with its other properties, or ends without completion when it
/// has none left).
///
/// Every tween and delayed call has an owner, a required argument: the object whose callbacks
/// it runs. Nothing here keeps the owner or the target alive; once either is destroyed the
/// entry is dropped, its updates and completion never run.
class Tweener {
 public:
  Tweener();
  ~Tweener();

  /// Tweens the named numeric properties of `target` to the given values. Unknown property
  /// names are reported on the debug output and skipped.
  TweenHandle to(const Object& owner, Object& target, const std::vector<std::pair<std::string, double>>& values,
                 TweenOptions options);
  /// Tweens from the given values to the current ones.
  TweenHandle from(const Object& owner, Object& target, const std::vector<std::pair<std::string, double>>& values,
                   TweenOptions options);
  /// Tweens a value through a setter from `start` to `end`.
  TweenHandle value(const Object& owner, double start, double end, std::function<void(double)> setter,
                    TweenOptions options);
  /// Calls fn after `delay` seconds (or ticks with useFrames), unless killed or the owner died.
  TweenHandle delayedCall(const Object& owner, double delay, std::function<void()> fn, bool useFrames = false);
  /// Stops every tween of the object (completions are not called).
  void killTweensOf(const Object& target);
  /// True when a tween of the object is running.
  bool isTweening(const Object& target) const;
  /// Number of running tweens and delayed calls.
  size_t activeCount() const;

  /// Advances seconds-based entries by dt and frame-based ones by one tick.
  void step(double dt);

 private:
  TweenHandle add(std::shared_ptr<TweenHandle::State> s);
  std::vector<std::shared_ptr<TweenHandle::State>> _entries;
  std::vector<std::shared_ptr<TweenHandle::State>> _incoming;
  bool _stepping = false;
};

}  // namespace rt
