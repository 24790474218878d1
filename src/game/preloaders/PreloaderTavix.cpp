#include "game/preloaders/PreloaderTavix.h"

namespace preloaders {

PreloaderTavix::PreloaderTavix() {
  // Its own timeline waits for the end of loading.
  stop();
  button_list = {"button1", "button2", "button3", "button4", "logo_button", "click_zone"};
  play_button_tag = "playButton";
  addNameSuffix("click_zone", "acc");
}

PreloaderTavix::~PreloaderTavix() = default;

void PreloaderTavix::loadingDone() { play(); }

}  // namespace preloaders

RT_DEFINE_CLASS(preloaders::PreloaderTavix, "preloaders::PreloaderTavix")
