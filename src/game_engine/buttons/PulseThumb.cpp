#include "game_engine/buttons/PulseThumb.h"
#include "runtime/display/LifeBound.h"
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
  rt::TweenOptions o;
  o.duration = scale_duration;
  o.onComplete = rt::lifeBound(this, &PulseThumb::scaleDown);
  _tween = requireRuntime().tweens().to(*this, *this,
                                        {{"scaleX", scaleX() * scale_factor}, {"scaleY", scaleY() * scale_factor}}, o);
}

void PulseThumb::scaleDown() {
  rt::TweenOptions o;
  o.duration = scale_duration;
  o.onComplete = rt::lifeBound(this, [](PulseThumb& thumb) {
    if (thumb.enabled()) thumb.scaleUp();
  });
  double f = scale_factor != 0 ? scale_factor : 1;
  _tween = requireRuntime().tweens().to(*this, *this, {{"scaleX", scaleX() / f}, {"scaleY", scaleY() / f}}, o);
}

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::PulseThumb, "game_engine.buttons::PulseThumb")
