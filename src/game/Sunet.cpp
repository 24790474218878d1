#include "game/Sunet.h"

namespace game {

Sunet::Sunet() : SoundLoader(staticClass()) {
  list = {
      {"Clocksound", 1},
      {"Foarfece", 1},
      {"Cling", 0.8},
      {"clickitem", 1},
      {"Music", 0.3},
      {"Success", 0.8},
      {"Click", 1},
      {"shower", 1},
      {"cream", 1},
      // The treatment's painting and sweeping sounds, which its sound clips name.
      {"Swish", 0.7},
      {"Pop", 0.8},
      {"Rinse", 0.8},
      {"Wipe", 0.8},
      {"Sparkle", 0.7},
      {"MaskSet", 0.9},
  };
}

Sunet::~Sunet() = default;

}  // namespace game

RT_DEFINE_CLASS(game::Sunet, "Sunet")
