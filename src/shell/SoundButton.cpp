#include "shell/SoundButton.h"
#include "platform/Services.h"
#include "platform/audio/Mixer.h"
#include "runtime/display/MouseEvent.h"
#include "shell/ShellSettings.h"

namespace shell {

SoundButton::SoundButton() : mute_(std::make_shared<platform::Loader>()), unmute_(std::make_shared<platform::Loader>()) {
  for (auto& l : {mute_, unmute_}) l->addEventListener(rt::Event::COMPLETE, rt::Listener(this, &SoundButton::imageLoaded));
  mute_->load(std::string(SHELL_ART) + "/mute.png");
  unmute_->load(std::string(SHELL_ART) + "/unmute.png");
}

void SoundButton::imageLoaded(rt::Event& e) {
  auto* l = dynamic_cast<platform::Loader*>(e.target());
  if (l) {
    l->setWidth(50);
    l->setHeight(50);
  }
  if (ready_ || !mute_->complete() || !unmute_->complete()) return;
  ready_ = true;
  addChild(unmute_);
  setButtonMode(true);
  addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &SoundButton::onClick));
}

void SoundButton::onClick(rt::Event&) {
  muted_ = !muted_;
  if (muted_) {
    restore_ = volume_;
    volume_ = 0;
    apply();
    removeChild(unmute_.get());
    addChild(mute_);
  } else {
    volume_ = restore_;
    apply();
    removeChild(mute_.get());
    addChild(unmute_);
  }
}

void SoundButton::apply() {
  if (auto* m = platform::services().mixer) m->setGlobalVolume(volume_);
}

}  // namespace shell

RT_DEFINE_CLASS(shell::SoundButton, "com::SoundButton")
