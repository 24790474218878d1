#include "game_engine/buttons/PulseThumb.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Trace.h"

namespace game_engine::buttons {

PulseThumb::PulseThumb() { scaleUp(); }

PulseThumb::~PulseThumb() { _tween.kill(); }

void PulseThumb::setEnabled(bool value) {
  Thumb::setEnabled(value);
  scaleUp();
}

void PulseThumb::scaleUp() {
  auto* runtime = rt::Runtime::current();
  if (!runtime) return;
  rt::TweenOptions o;
  o.duration = scale_duration;
  o.onComplete = [this] { scaleDown(); };
  _tween = runtime->tweens().to(*this, {{"scaleX", scaleX() * scale_factor}, {"scaleY", scaleY() * scale_factor}}, o);
}

void PulseThumb::scaleDown() {
  auto* runtime = rt::Runtime::current();
  if (!runtime) return;
  rt::TweenOptions o;
  o.duration = scale_duration;
  o.onComplete = [this] {
    if (enabled()) scaleUp();
  };
  double f = scale_factor != 0 ? scale_factor : 1;
  _tween = runtime->tweens().to(*this, {{"scaleX", scaleX() / f}, {"scaleY", scaleY() / f}}, o);
}

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::PulseThumb, "game_engine.buttons::PulseThumb")
