#include "game/MyPulseThumb.h"

namespace game {

// The first scale-up is already running with the default duration when this body runs.
MyPulseThumb::MyPulseThumb() { scale_duration = 1; }

MyPulseThumb::~MyPulseThumb() = default;

}  // namespace game

RT_DEFINE_CLASS(game::MyPulseThumb, "MyPulseThumb")
