#include "units/steps/step_utils/ProgressByValue.h"
#include <cmath>
#include <vector>
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/error/GameError.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"

namespace units::steps::step_utils {

namespace {

/// The rectangle a bar lays over a fill that has no mask of its own.
class FillMask : public rt::Shape {};

/// Where each mask in use rests at count 0. A bar clip that spans several steps is wrapped
/// anew at each of them; its mask goes back to this place instead of moving left once more.
struct MaskHome {
  std::weak_ptr<rt::DisplayObject> mask;
  rt::Point home;
};
std::vector<MaskHome>& maskHomes() {
  static std::vector<MaskHome> homes;
  return homes;
}

const rt::Point* findHome(const rt::DisplayObject* mask) {
  auto& homes = maskHomes();
  std::erase_if(homes, [](const MaskHome& h) { return h.mask.expired(); });
  for (auto& h : homes)
    if (h.mask.lock().get() == mask) return &h.home;
  return nullptr;
}

}  // namespace

ProgressByValue::ProgressByValue(std::shared_ptr<rt::MovieClip> wrapped)
    : ProgressBar(staticClass()), _wrapped(std::move(wrapped)) {
  // The general bar's own set-up would look at this object's children; the bar's children
  // belong to the wrapped clip, so the set-up runs here instead.
  getMask();
  initMask();
  if (p_mask) initial_pos = {p_mask->x(), p_mask->y()};
  setSteps(STEPS);
}

ProgressByValue::~ProgressByValue() = default;

void ProgressByValue::getMask() {
  if (!_wrapped) return;
  if (auto* m = _wrapped->getChildByName(MASK_NAME)) {
    p_mask = _wrapped->sharedChildAt(_wrapped->getChildIndex(m));
    return;
  }
  auto* fill = game_engine::error::ErrorHandler::getChildByName<rt::MovieClip>(_wrapped.get(), BG_NAME, true);
  if (auto existing = std::dynamic_pointer_cast<FillMask>(fill->mask())) {
    p_mask = existing;
    return;
  }
  rt::Rectangle own = fill->getBounds(fill);
  auto mask = std::make_shared<FillMask>();
  mask->graphics().beginFill(0x000000);
  mask->graphics().drawRect(0, 0, fill->width(), fill->height());
  mask->graphics().endFill();
  mask->setX(own.x);
  mask->setY(own.y);
  fill->addChild(mask);
  fill->setMask(mask);
  p_mask = mask;
}

void ProgressByValue::initMask() {
  if (!p_mask) return;
  // A glide left by an earlier wrapper of the same bar must not carry the mask off again.
  if (auto* runtime = p_mask->runtime()) runtime->tweens().killTweensOf(*p_mask);
  if (const rt::Point* home = findHome(p_mask.get())) {
    p_mask->setX(home->x);
    p_mask->setY(home->y);
    return;
  }
  p_mask->setX(p_mask->x() - p_mask->width());
  maskHomes().push_back({p_mask, {p_mask->x(), p_mask->y()}});
}

void ProgressByValue::setMaxValue(double value) {
  if (!(value > 0) || !std::isfinite(value))
    game_engine::error::GameError::throwError(game_engine::error::ErrorInvalidComponentParameter(this, "maxValue"));
  _maxValue = value;
}

void ProgressByValue::updateTo(double value) {
  if (!std::isfinite(value)) return;
  double percent = value * 100 / _maxValue;
  if (percent < 0) percent = 0;
  if (percent > STEPS) percent = STEPS;
  long d = static_cast<long>(std::trunc(percent - static_cast<double>(count())));
  if (d > 0) {
    for (long i = 0; i < d; ++i)
      if (move()) break;
  } else {
    for (long i = 0; i < -d; ++i)
      if (moveBack()) break;
  }
}

void ProgressByValue::step(unsigned c) {
  if (!p_mask) return;
  double target = initial_pos.x + c * p_mask->width() / STEPS;
  rt::Runtime* runtime = p_mask->runtime();
  if (_withTween && runtime && _tweenDuration > 0) {
    rt::TweenOptions o;
    o.duration = _tweenDuration;
    o.useFrames = true;
    o.ease = rt::ease::linear;
    _tween = runtime->tweens().to(*this, *p_mask, {{"x", target}}, o);
  } else {
    _tween.kill();
    p_mask->setX(target);
  }
}

}  // namespace units::steps::step_utils

RT_DEFINE_CLASS(units::steps::step_utils::ProgressByValue, "units.steps.step_utils::ProgressByValue")
