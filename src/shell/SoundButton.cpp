/*
 * A two-picture toggle that sets the mixer's global volume. Both images report to imageLoaded(),
 * which enables the button after the second; from then on onClick() swaps picture and volume
 * together.
 */
#include "shell/SoundButton.h"
#include "platform/Services.h"
#include "platform/audio/Mixer.h"
#include "runtime/display/MouseEvent.h"
#include "shell/ShellSettings.h"

namespace shell {

SoundButton::SoundButton()
    : _mute(std::make_shared<platform::Loader>()), _unmute(std::make_shared<platform::Loader>()) {
  for (auto& l : {_mute, _unmute})
    l->addEventListener(rt::Event::COMPLETE, rt::Listener(this, &SoundButton::imageLoaded));
  _mute->load(std::string(SHELL_ART) + "/mute.png");
  _unmute->load(std::string(SHELL_ART) + "/unmute.png");
}

void SoundButton::imageLoaded(rt::Event& e) {
  auto* l = dynamic_cast<platform::Loader*>(e.target());
  if (l) {
    l->setWidth(50);
    l->setHeight(50);
  }
  // The first image to arrive stops here, and _ready keeps a repeated COMPLETE from adding a
  // second click listener.
  if (_ready || !_mute->complete() || !_unmute->complete()) return;
  _ready = true;
  // _unmute is the picture shown while sound is on, matching _muted = false.
  addChild(_unmute);
  setButtonMode(true);
  addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &SoundButton::onClick));
}

void SoundButton::onClick(rt::Event&) {
  _muted = !_muted;
  if (_muted) {
    // Kept for the next click: 1 becomes 0, then 1 again.
    _restore = _volume;
    _volume = 0;
    apply();
    removeChild(_unmute.get());
    addChild(_mute);
  } else {
    _volume = _restore;
    apply();
    removeChild(_mute.get());
    addChild(_unmute);
  }
}

void SoundButton::apply() {
  if (auto* m = platform::services().mixer) m->setGlobalVolume(_volume);
}

}  // namespace shell

RT_DEFINE_CLASS(shell::SoundButton, "com::SoundButton")
