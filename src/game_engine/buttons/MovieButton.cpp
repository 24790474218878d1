#include "game_engine/buttons/MovieButton.h"
#include "game_engine/sound/SoundList.h"
#include "runtime/display/Runtime.h"

namespace game_engine::buttons {

MovieButton::MovieButton() {
  stop();
  // Every pointer event over the art targets the button itself.
  setMouseChildren(false);
}

MovieButton::~MovieButton() = default;

void MovieButton::init() {
  listenWhileVisible(this, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &MovieButton::onMouseDown));
  listenWhileVisible(this, rt::MouseEvent::MOUSE_UP, rt::Listener(this, &MovieButton::onMouseUp));
  listenWhileVisible(this, rt::MouseEvent::ROLL_OVER, rt::Listener(this, &MovieButton::onRollOver));
  listenWhileVisible(this, rt::MouseEvent::ROLL_OUT, rt::Listener(this, &MovieButton::onRollOut));
  insideTest();
}

void MovieButton::insideTest() {
  // Off the stage the pointer is read from the stage of the button's own runtime.
  rt::Point p = stage() ? stage()->pointer() : requireRuntime().stage().pointer();
  if (hitTestPoint(p.x, p.y, true)) {
    gotoAndStop(ROLL_FRAME);
    _inside = true;
  }
}

void MovieButton::setEnabled(bool value) {
  BaseButton::setEnabled(value);
  if (!value) gotoAndStop(NORMAL_FRAME);
}

void MovieButton::onRollOver(rt::MouseEvent& e) {
  if (!enabled() || _inside) return;
  _inside = true;
  gotoAndStop(ROLL_FRAME);
  sound::SoundList::singleton().getSound(HOVER_SOUND_NAME)->play();
  if (roll_over_function) {
    auto f = roll_over_function;
    f(e);
  }
}

void MovieButton::onRollOut(rt::MouseEvent& e) {
  if (!enabled() || !_inside) return;
  auto hover = sound::SoundList::singleton().getSound(HOVER_SOUND_NAME);
  if (hover->hasChannel()) hover->stop();
  _inside = false;
  gotoAndStop(NORMAL_FRAME);
  if (roll_out_function) {
    auto f = roll_out_function;
    f(e);
  }
}

void MovieButton::onMouseDown(rt::MouseEvent&) {
  if (!enabled()) return;
  sound::SoundList::singleton().getSound(CLICK_SOUND_NAME)->play();
  gotoAndStop(CLICK_FRAME);
}

void MovieButton::onMouseUp(rt::MouseEvent& e) {
  // Only a press that began here and never left shows the pressed look at release.
  if (!enabled() || currentFrame() != CLICK_FRAME) return;
  gotoAndStop(NORMAL_FRAME);
  insideTest();
  handleClick(e);
}

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::MovieButton, "game_engine.buttons::MovieButton")
