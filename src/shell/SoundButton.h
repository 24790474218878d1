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
  bool muted() const { return _muted; }
  bool ready() const { return _ready; }
  /// The volume of its own sound setting (1 at first).
  double volume() const { return _volume; }

 private:
  void imageLoaded(rt::Event&);
  void onClick(rt::Event&);
  void apply();

  std::shared_ptr<platform::Loader> _mute, _unmute;
  bool _muted = false;
  bool _ready = false;
  double _volume = 1;
  double _restore = 1;
};

}  // namespace shell
