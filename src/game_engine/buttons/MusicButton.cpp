#include "game_engine/buttons/MusicButton.h"
#include "game_engine/sound/SoundList.h"

namespace game_engine::buttons {

MusicButton::MusicButton() {
  stop();
  _click_function = rt::Listener(this, &MusicButton::toggle);
}

MusicButton::~MusicButton() = default;

void MusicButton::setClickFunction(ClickFunction func) {
  if (!_click_function) _click_function = std::move(func);
}

void MusicButton::init() {
  BaseButton::init();
  gotoAndStop(sound::SoundList::singleton().isMusicPlaying ? MUSIC_ON_FRAME : MUSIC_OFF_FRAME);
}

void MusicButton::toggle(rt::MouseEvent&) {
  auto& list = sound::SoundList::singleton();
  if (currentFrame() == MUSIC_ON_FRAME) {
    gotoAndStop(MUSIC_OFF_FRAME);
    list.stopMusic();
  } else {
    gotoAndStop(MUSIC_ON_FRAME);
    list.playMusic();
  }
}

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::MusicButton, "game_engine.buttons::MusicButton")
