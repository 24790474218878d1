#pragma once
#include "game_engine/sound/SoundLoader.h"

namespace game {

/// The game's sound loader: the sounds of the game with their volumes, the nine of the menus
/// and tools first, then those that the treatment's sound clips name for painting and sweeping.
class Sunet : public game_engine::sound::SoundLoader {
  RT_CLASS(Sunet, game_engine::sound::SoundLoader)

  Sunet();
  ~Sunet() override;
};

}  // namespace game
