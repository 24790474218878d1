#include "game/Sunet.h"

namespace game {

Sunet::Sunet() : SoundLoader(staticClass()) {
  list = {
      {"Clocksound", 1}, {"Foarfece", 1}, {"Cling", 0.8}, {"clickitem", 1}, {"Music", 0.3},
      {"Success", 0.8},  {"Click", 1},    {"shower", 1},  {"cream", 1},
  };
}

Sunet::~Sunet() = default;

}  // namespace game

RT_DEFINE_CLASS(game::Sunet, "Sunet")
