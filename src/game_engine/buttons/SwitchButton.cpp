/*
 * Drives one of the sound list's two switches from a two-frame clip. The sound list's flag picks
 * the frame at init; after that each click flips the frame and tells the list to follow. The
 * pointer state is kept apart from the switch state and is applied to the art after each change of
 * either.
 */
#include "game_engine/buttons/SwitchButton.h"
#include "game_engine/sound/SoundList.h"
#include "runtime/display/Runtime.h"

namespace game_engine::buttons {

SwitchButton::SwitchButton(Kind kind) : _kind(kind) {
  stop();
  // Filling the slot here is what makes setClickFunction drop any later handler without notice.
  _click_function = rt::Listener(this, &SwitchButton::toggle);
}

SwitchButton::~SwitchButton() = default;

void SwitchButton::setClickFunction(ClickFunction func) {
  if (!_click_function) _click_function = std::move(func);
}

bool SwitchButton::switchIsOn() const {
  const auto& list = sound::SoundList::singleton();
  return _kind == Kind::Music ? list.isMusicPlaying : list.isSoundPlaying;
}

void SwitchButton::init() {
  BaseButton::init();
  listenWhileVisible(this, rt::MouseEvent::ROLL_OVER, rt::Listener(this, &SwitchButton::onRollOver));
  listenWhileVisible(this, rt::MouseEvent::ROLL_OUT, rt::Listener(this, &SwitchButton::onRollOut));
  // The frame comes first: the hit test and showLook both work on the art of the frame that is
  // showing.
  gotoAndStop(switchIsOn() ? ON_FRAME : OFF_FRAME);
  // Off the stage the pointer is read from the stage of the switch's own runtime.
  rt::Point p = stage() ? stage()->pointer() : requireRuntime().stage().pointer();
  _inside = hitTestPoint(p.x, p.y, true);
  showLook();
}

void SwitchButton::toggle(rt::MouseEvent&) {
  auto& list = sound::SoundList::singleton();
  const bool music = _kind == Kind::Music;
  // The frame on show, not the sound list's flag, decides the direction of the flip.
  if (currentFrame() == ON_FRAME) {
    gotoAndStop(OFF_FRAME);
    music ? list.stopMusic() : list.stopSounds();
  } else {
    gotoAndStop(ON_FRAME);
    music ? list.playMusic() : list.playSounds();
  }
  showLook();  // the new state's art starts on its normal look
}

void SwitchButton::onRollOver(rt::MouseEvent&) {
  if (!enabled()) return;
  _inside = true;
  showLook();
}

void SwitchButton::onRollOut(rt::MouseEvent&) {
  if (!enabled()) return;
  _inside = false;
  showLook();
}

void SwitchButton::showLook() {
  const int look = _inside ? HOVER_LOOK : NORMAL_LOOK;
  // Children that are not clips, or have fewer than two frames, have no hover look and are left
  // alone.
  for (const auto& child : children())
    if (auto* art = child->asMovieClip(); art && art->totalFrames() >= HOVER_LOOK) art->gotoAndStop(look);
}

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::SwitchButton, "game_engine.buttons::SwitchButton")
