/*
 * Runs tweens and delayed calls as entries that step() advances. Each way of starting one ends in
 * add(), which lists the shared state and returns a weak handle to it. A step adds time to an
 * entry, turns it into an eased fraction and writes the result through property setters or a value
 * setter, or runs the delayed call. Callbacks may start or end entries during a step, so new ones
 * wait in a second list and ended ones are marked, then removed after the loop.
 */
#include "runtime/display/Tween.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "runtime/display/Trace.h"
#include <map>
#include <numbers>

namespace rt {

namespace ease {
namespace {
constexpr double kPi = std::numbers::pi;
// Sets how far the back curves swing past their ends: backIn dips to about -0.1 near t = 0.42.
constexpr double kBack = 1.70158;
// Turns an ease-in around in time and value: quadOut(0.25) = 1 - 0.75 * 0.75 = 0.4375. The curve
// is a template argument, so each result is a plain function that fits the Ease pointer type.
template <double (*In)(double)>
double outOf(double t) {
  return 1 - In(1 - t);
}
// The first half is the ease-in at double speed and half height, the second its mirror image, and
// they meet at 0.5. With quadIn, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
template <double (*In)(double)>
double inOutOf(double t) {
  return t < 0.5 ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}
}  // namespace

double linear(double t) { return t; }
double quadIn(double t) { return t * t; }
double quadOut(double t) { return outOf<quadIn>(t); }
double quadInOut(double t) { return inOutOf<quadIn>(t); }
double cubicIn(double t) { return t * t * t; }
double cubicOut(double t) { return outOf<cubicIn>(t); }
double cubicInOut(double t) { return inOutOf<cubicIn>(t); }
double quartIn(double t) { return t * t * t * t; }
double quartOut(double t) { return outOf<quartIn>(t); }
double quartInOut(double t) { return inOutOf<quartIn>(t); }
double quintIn(double t) { return t * t * t * t * t; }
double quintOut(double t) { return outOf<quintIn>(t); }
double quintInOut(double t) { return inOutOf<quintIn>(t); }
double sineIn(double t) { return 1 - std::cos(t * kPi / 2); }
double sineOut(double t) { return outOf<sineIn>(t); }
double sineInOut(double t) { return inOutOf<sineIn>(t); }
// The power alone gives 1/1024 at t = 0, so the start is pinned to 0.
double expoIn(double t) { return t <= 0 ? 0 : std::pow(2, 10 * (t - 1)); }
double expoOut(double t) { return outOf<expoIn>(t); }
double expoInOut(double t) { return inOutOf<expoIn>(t); }
// The max keeps the square root from giving NaN when t exceeds 1.
double circIn(double t) { return 1 - std::sqrt(std::max(0.0, 1 - t * t)); }
double circOut(double t) { return outOf<circIn>(t); }
double circInOut(double t) { return inOutOf<circIn>(t); }
double backIn(double t) { return t * t * ((kBack + 1) * t - kBack); }
double backOut(double t) { return outOf<backIn>(t); }
double backInOut(double t) { return inOutOf<backIn>(t); }
double elasticIn(double t) {
  // The formula below gives about -0.0005 at t = 0, so the ends are pinned to exact values.
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  // A sine of period 0.3 under a growing exponential; the extra 0.075 is a quarter period, which
  // puts a peak of 1 at t = 1.
  return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1.075) * 2 * kPi / 0.3);
}
double elasticOut(double t) { return outOf<elasticIn>(t); }
double elasticInOut(double t) { return inOutOf<elasticIn>(t); }
// Four parabolas of equal curvature. Since 7.5625 is 2.75 squared, the first reaches 1 at t = 1 /
// 2.75. For the others, the subtraction centres t on the arc and the added constant is its lowest
// point: the second starts at 1, dips to 0.75 at t = 1.5 / 2.75 and returns to 1.
double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}
double bounceIn(double t) { return 1 - bounceOut(1 - t); }
double bounceInOut(double t) { return t < 0.5 ? bounceIn(2 * t) / 2 : 0.5 + bounceOut(2 * t - 1) / 2; }

Ease byName(const std::string& name) {
  static const std::map<std::string, Ease> table = {{"linear", linear},          {"quadIn", quadIn},
                                                    {"quadOut", quadOut},        {"quadInOut", quadInOut},
                                                    {"cubicIn", cubicIn},        {"cubicOut", cubicOut},
                                                    {"cubicInOut", cubicInOut},  {"quartIn", quartIn},
                                                    {"quartOut", quartOut},      {"quartInOut", quartInOut},
                                                    {"quintIn", quintIn},        {"quintOut", quintOut},
                                                    {"quintInOut", quintInOut},  {"sineIn", sineIn},
                                                    {"sineOut", sineOut},        {"sineInOut", sineInOut},
                                                    {"expoIn", expoIn},          {"expoOut", expoOut},
                                                    {"expoInOut", expoInOut},    {"circIn", circIn},
                                                    {"circOut", circOut},        {"circInOut", circInOut},
                                                    {"backIn", backIn},          {"backOut", backOut},
                                                    {"backInOut", backInOut},    {"elasticIn", elasticIn},
                                                    {"elasticOut", elasticOut},  {"elasticInOut", elasticInOut},
                                                    {"bounceIn", bounceIn},      {"bounceOut", bounceOut},
                                                    {"bounceInOut", bounceInOut}};
  // A null result passed on as the ease option makes step() use quadOut.
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}
}  // namespace ease

// An entry is one of three kinds: property channels on a target, a setter running from vStart to
// vEnd, or a delayed call. step() tests for the call first, then the setter, and otherwise writes
// the channels.
struct TweenHandle::State {
  struct Channel {
    std::string name;
    const PropertyDef* prop = nullptr;
    double start = 0, end = 0;
    bool started = false;
  };
  // Not owned; targetLife expires with the target, which makes dead() true and keeps step() from
  // starting on the entry.
  Object* target = nullptr;
  std::weak_ptr<const void> ownerLife;
  std::weak_ptr<const void> targetLife;  ///< the owner's again when there is no target
  std::vector<Channel> channels;
  std::function<void(double)> setter;  ///< value tweens
  double vStart = 0, vEnd = 0;
  std::function<void()> call;  ///< delayed calls
  TweenOptions opt;
  double elapsed = 0;
  bool done = false;
  bool isFrom = false;

  bool dead() const { return done || ownerLife.expired() || targetLife.expired(); }
};

// Marks the entry and leaves it in its list, because step() may be walking that list when a
// callback kills it.
void TweenHandle::kill() {
  if (auto s = _state.lock()) s->done = true;
}

bool TweenHandle::active() const {
  auto s = _state.lock();
  return s && !s->dead();
}

Tweener::Tweener() = default;
Tweener::~Tweener() = default;

// While stepping, a push into _entries would lengthen the running loop, and the new entry would
// advance in the same step that created it.
TweenHandle Tweener::add(std::shared_ptr<TweenHandle::State> s) {
  TweenHandle h(s);
  (_stepping ? _incoming : _entries).push_back(std::move(s));
  return h;
}

// The start value is a placeholder here; step() reads the real one once the delay is over. If no
// usable name is left, the entry still runs its time and calls onComplete.
TweenHandle Tweener::to(const Object& owner, Object& target, const std::vector<std::pair<std::string, double>>& values,
                        TweenOptions options) {
  auto s = std::make_shared<TweenHandle::State>();
  s->target = &target;
  s->ownerLife = owner.lifeToken();
  s->targetLife = target.lifeToken();
  s->opt = std::move(options);
  for (auto& entry : values) {
    const std::string& name = entry.first;  // a plain reference: lambdas cannot capture bindings in C++20
    const double value = entry.second;
    const PropertyDef* p = target.classInfo().findProperty(name);
    if (!p || !p->setNumber) {
      trace("tween: " + target.qualifiedClassName() + " has no numeric property \"" + name + "\"");
      continue;
    }
    // The newest tween of a property owns it.
    for (auto* list : {&_entries, &_incoming})
      for (auto& e : *list) {
        if (e->target != &target || e->dead()) continue;
        // The property changes hands now, not after the new tween's delay: a tween of x with a
        // delay of 2 stops the old motion of x at once.
        auto& ch = e->channels;
        ch.erase(std::remove_if(ch.begin(), ch.end(), [&](auto& c) { return c.name == name; }), ch.end());
        if (ch.empty() && !e->call && !e->setter) e->done = true;
      }
    s->channels.push_back({name, p, 0, value, false});
  }
  return add(std::move(s));
}

// Reads the current value as the end before overwriting it with the given one, so the object jumps
// to its starting look at once, even when there is a delay. With x at 100 and a given 0, x becomes
// 0 and then tweens back to 100.
TweenHandle Tweener::from(const Object& owner, Object& target,
                          const std::vector<std::pair<std::string, double>>& values, TweenOptions options) {
  std::vector<std::pair<std::string, double>> ends;
  for (auto& [name, value] : values) {
    const PropertyDef* p = target.classInfo().findProperty(name);
    if (!p || !p->getNumber) continue;
    ends.emplace_back(name, p->getNumber(target));
    p->setNumber(target, value);
  }
  return to(owner, target, ends, std::move(options));
}

TweenHandle Tweener::value(const Object& owner, double start, double end, std::function<void(double)> setter,
                           TweenOptions options) {
  auto s = std::make_shared<TweenHandle::State>();
  s->setter = std::move(setter);
  s->vStart = start;
  s->vEnd = end;
  s->opt = std::move(options);
  s->ownerLife = owner.lifeToken();
  // An empty weak pointer counts as expired and would make the entry dead from the outset, so the
  // owner's token stands in.
  s->targetLife = s->ownerLife;
  return add(std::move(s));
}

TweenHandle Tweener::delayedCall(const Object& owner, double delay, std::function<void()> fn, bool useFrames) {
  auto s = std::make_shared<TweenHandle::State>();
  s->call = std::move(fn);
  // Has no effect on timing: step() runs a call as soon as its delay is over.
  s->opt.duration = 0;
  s->opt.delay = delay;
  s->opt.useFrames = useFrames;
  s->ownerLife = owner.lifeToken();
  s->targetLife = s->ownerLife;
  return add(std::move(s));
}

// Matches by target, so value tweens and delayed calls, which have none, go on even if this object
// owns them.
void Tweener::killTweensOf(const Object& target) {
  for (auto* list : {&_entries, &_incoming})
    for (auto& e : *list)
      if (e->target == &target) e->done = true;
}

// A tween still waiting out its delay counts as running.
bool Tweener::isTweening(const Object& target) const {
  for (auto* list : {&_entries, &_incoming})
    for (auto& e : *list)
      if (e->target == &target && !e->dead()) return true;
  return false;
}

size_t Tweener::activeCount() const {
  size_t n = 0;
  for (auto* list : {&_entries, &_incoming})
    for (auto& e : *list) n += e->dead() ? 0 : 1;
  return n;
}

void Tweener::step(double dt) {
  // Makes add() put entries started by callbacks into _incoming; they first advance in the next
  // step.
  _stepping = true;
  for (size_t i = 0; i < _entries.size(); ++i) {
    auto s = _entries[i];
    if (s->dead()) continue;
    // Frame-based entries count steps and ignore dt, so a delay of 3 ticks is over on the third
    // step.
    s->elapsed += s->opt.useFrames ? 1.0 : dt;
    double t = s->elapsed - s->opt.delay;
    // The tolerance lets a delay that summed steps miss by a rounding error end on time. Time
    // beyond the delay is kept: a delay of 0.1 with a first dt of 0.25 starts at t = 0.15.
    if (t < -1e-9) continue;
    if (s->call) {
      // Marked before the call, so the handle already reads as inactive inside it.
      s->done = true;
      s->call();
      continue;
    }
    double d = s->opt.duration;
    // A zero or negative duration finishes in the first step after the delay, without a division
    // by zero.
    double k = d <= 0 ? 1 : t / d;
    if (k > 1 - 1e-9) k = 1;  // summed time steps fall just short of the duration
    // For x from 0 to 100 over 1 second, 0.75 seconds in, quadOut gives 0.9375 and x becomes
    // 93.75.
    double e = (s->opt.ease ? s->opt.ease : ease::quadOut)(k);
    // The last write covers the full distance, whatever the curve gives at 1.
    if (k >= 1) e = 1;
    if (s->setter) {
      s->setter(s->vStart + (s->vEnd - s->vStart) * e);
    } else {
      for (auto& c : s->channels) {
        if (!c.started) {  // start values are read when the tween starts, after its delay
          c.start = c.prop->getNumber(*s->target);
          c.started = true;
        }
        c.prop->setNumber(*s->target, c.start + (c.end - c.start) * e);
      }
    }
    if (s->dead()) continue;  // a setter may have ended the owner
    if (s->opt.onUpdate) s->opt.onUpdate();
    // onUpdate may have killed the entry or ended its owner, so this is checked again before
    // completing.
    if (k >= 1 && !s->dead()) {
      s->done = true;
      if (s->opt.onComplete) s->opt.onComplete();
    }
  }
  _stepping = false;
  // Ended entries leave the list here, after the loop, so its indexes hold while callbacks run.
  _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](auto& s) { return s->dead(); }), _entries.end());
  // Joined after the removal, so an entry started and killed in the same step stays until the next
  // step, which skips it as dead.
  for (auto& s : _incoming) _entries.push_back(std::move(s));
  _incoming.clear();
}

}  // namespace rt
