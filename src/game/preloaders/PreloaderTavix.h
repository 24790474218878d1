#pragma once
#include "game_engine/preloader/Preloader.h"

namespace preloaders {

/// The game's portal preloader: four portal buttons, a logo and a click zone (suffix "acc"),
/// a play button "playButton", and a timeline of its own that it plays once loading is done.
class PreloaderTavix : public game_engine::preloader::Preloader {
  RT_CLASS(PreloaderTavix, game_engine::preloader::Preloader)

  PreloaderTavix();
  ~PreloaderTavix() override;

 protected:
  /// Plays the preloader's own timeline, which leads to the play button.
  void loadingDone() override;
};

}  // namespace preloaders
