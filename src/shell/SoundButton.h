#pragma once
#include <memory>
#include "platform/files/Loader.h"
#include "runtime/display/Sprite.h"

namespace shell {

/// Mutes and unmutes all sound of the app (the game's own switches stay as they are).
/// Clickable once both of its images have arrived, in either order.
class SoundButton : public rt::Sprite {
  RT_CLASS(SoundButton, rt::Sprite)

  SoundButton();
  bool muted() const { return muted_; }
  bool ready() const { return ready_; }
  /// The volume of its own sound setting (1 at first).
  double volume() const { return volume_; }

 private:
  void imageLoaded(rt::Event&);
  void onClick(rt::Event&);
  void apply();

  std::shared_ptr<platform::Loader> mute_, unmute_;
  bool muted_ = false;
  bool ready_ = false;
  double volume_ = 1;
  double restore_ = 1;
};

}  // namespace shell
