/*
 * Keeps a thumbnail growing and shrinking by chaining tweens: the completion callback of each half
 * starts the other. Both halves share one tween handle, so a new half replaces a running one. The
 * enabled flag is read only after a scale-down, so disabling still runs one more growth and shrink
 * before the chain ends.
 */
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

void PulseThumb::scaleUp() { pulse(scale_factor, rt::lifeBound(this, &PulseThumb::scaleDown)); }

void PulseThumb::scaleDown() {
  // A zero factor cannot be inverted and counts as 1 here. With the default 1.2 the factor is
  // about 0.833, which takes a scale of 1.2 back to 1.
  double f = scale_factor != 0 ? scale_factor : 1;
  pulse(1 / f, rt::lifeBound(this, [](PulseThumb& thumb) {
          if (thumb.enabled()) thumb.scaleUp();
        }));
}

void PulseThumb::pulse(double factor, std::function<void()> then) {
  // Without this, an earlier half could go on writing the same scales as the new one.
  _tween.kill();
  rt::TweenOptions o;
  o.duration = scale_duration;
  o.onComplete = std::move(then);
  // The scales are read when the tween takes its first step, not now: the first pulse starts
  // in the constructor, before the timeline places (and scales) the thumb.
  struct Span {
    bool read = false;
    double x0 = 1, y0 = 1;
  };
  // Held by shared pointer so that every copy of the step callback sees the same start scales.
  auto span = std::make_shared<Span>();
  _tween =
      requireRuntime().tweens().value(*this, 0, 1,
                                      rt::lifeBound(this,
                                                    [span, factor](PulseThumb& thumb, double k) {
                                                      if (!span->read) {
                                                        span->read = true;
                                                        span->x0 = thumb.scaleX();
                                                        span->y0 = thumb.scaleY();
                                                      }
                                                      thumb.setScaleX(span->x0 + (span->x0 * factor - span->x0) * k);
                                                      thumb.setScaleY(span->y0 + (span->y0 * factor - span->y0) * k);
                                                    }),
                                      o);
}

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::PulseThumb, "game_engine.buttons::PulseThumb")
