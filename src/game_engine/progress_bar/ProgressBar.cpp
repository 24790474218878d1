#include "game_engine/progress_bar/ProgressBar.h"
#include "game_engine/error/ErrorHandler.h"
#include "runtime/display/Shape.h"

namespace game_engine::progress_bar {

ProgressBar::ProgressBar(const rt::ClassInfo& exactClass) { initIfMostDerived(exactClass, staticClass()); }

ProgressBar::~ProgressBar() = default;

void ProgressBar::initIfMostDerived(const rt::ClassInfo& exactClass, const rt::ClassInfo& own) {
  if (&exactClass == &own) initProgressBar();
}

void ProgressBar::initProgressBar() {
  getMask();
  initMask();
  if (p_mask) initial_pos = {p_mask->x(), p_mask->y()};
}

void ProgressBar::getMask() {
  for (const auto& c : children()) {
    if (c->name() == MASK_NAME) {
      p_mask = c;
      return;
    }
  }
  // No mask of its own: the fill must be a clip; the bar masks it with a rectangle as large as
  // the fill shows in the bar, laid over the fill's bounds.
  // The bar is named in the message when it has a name already (content names a clip only
  // after its construction), else by its class.
  auto* fill = error::ErrorHandler::getChildByName<rt::MovieClip>(this, BG_NAME, !name().empty());
  rt::Rectangle own = fill->getBounds(fill);
  auto mask = std::make_shared<rt::Shape>();
  mask->graphics().beginFill(0x000000);
  mask->graphics().drawRect(0, 0, fill->width(), fill->height());
  mask->graphics().endFill();
  mask->setX(own.x);
  mask->setY(own.y);
  fill->addChild(mask);
  fill->setMask(mask);
  p_mask = mask;
}

void ProgressBar::create() { init(); }

bool ProgressBar::move() {
  if (_count < _steps) {
    ++_count;
    step(_count);
    if (_count == _steps) done();
  }
  return _count == _steps;
}

bool ProgressBar::moveBack() {
  if (_count > 0) {
    --_count;
    step(_count);
  }
  return _count == 0;
}

void ProgressBar::setSteps(unsigned n) {
  _steps = n;
  _count = 0;
  if (p_mask) {
    p_mask->setX(initial_pos.x);
    p_mask->setY(initial_pos.y);
  }
}

void ProgressBar::done() {
  if (done_func) {
    auto f = done_func;
    f();
  }
}

HorizontalProgressBar::HorizontalProgressBar(const rt::ClassInfo& exactClass) : ProgressBar(exactClass) {
  initIfMostDerived(exactClass, staticClass());
}

HorizontalProgressBar::~HorizontalProgressBar() = default;

void HorizontalProgressBar::initMask() {
  if (p_mask) p_mask->setX(p_mask->x() - p_mask->width());
}

void HorizontalProgressBar::step(unsigned count) {
  if (!p_mask || _steps == 0) return;
  p_mask->setX(initial_pos.x + count * p_mask->width() / _steps);
}

}  // namespace game_engine::progress_bar

RT_DEFINE_CLASS(game_engine::progress_bar::ProgressBar, "game_engine.progress_bar::ProgressBar", {
  b.requiresChild<rt::MovieClip>(game_engine::progress_bar::ProgressBar::BG_NAME,
                                 "code 100 fault when missing, code 102 when it is not a clip; the bar is named by "
                                 "its instance name when it has one");
})
RT_DEFINE_CLASS(game_engine::progress_bar::HorizontalProgressBar, "game_engine.progress_bar::HorizontalProgressBar")
