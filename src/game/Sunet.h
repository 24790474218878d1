#pragma once
#include "game_engine/sound/SoundLoader.h"

namespace game {

/// The game's sound loader: the nine sounds of the game with their volumes.
class Sunet : public game_engine::sound::SoundLoader {
  RT_CLASS(Sunet, game_engine::sound::SoundLoader)

  Sunet();
  ~Sunet() override;
};

}  // namespace game
