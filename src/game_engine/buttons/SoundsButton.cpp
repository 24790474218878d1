#include "game_engine/buttons/SoundsButton.h"
#include "game_engine/sound/SoundList.h"

namespace game_engine::buttons {

SoundsButton::SoundsButton() {
  stop();
  _click_function = rt::Listener(this, &SoundsButton::toggle);
}

SoundsButton::~SoundsButton() = default;

void SoundsButton::setClickFunction(ClickFunction func) {
  if (!_click_function) _click_function = std::move(func);
}

void SoundsButton::init() {
  BaseButton::init();
  gotoAndStop(sound::SoundList::singleton().isSoundPlaying ? SOUNDS_ON_FRAME : SOUNDS_OFF_FRAME);
}

void SoundsButton::toggle(rt::MouseEvent&) {
  auto& list = sound::SoundList::singleton();
  if (currentFrame() == SOUNDS_ON_FRAME) {
    gotoAndStop(SOUNDS_OFF_FRAME);
    list.stopSounds();
  } else {
    gotoAndStop(SOUNDS_ON_FRAME);
    list.playSounds();
  }
}

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::SoundsButton, "game_engine.buttons::SoundsButton")
