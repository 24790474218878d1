#pragma once
#include "game_engine/units/LevelSelect.h"

namespace fclass {

/// The game's level select: it asks the navigator only once the transition into it has ended.
class MyLevelSelect : public game_engine::units::LevelSelect {
  RT_CLASS(MyLevelSelect, game_engine::units::LevelSelect)
  /// The game's level select.
  MyLevelSelect();

 protected:
  /// Nothing: the start waits for the end of the transition.
  void init() override;
  /// Runs the level select's start.
  void transitionDone() override;
};

}  // namespace fclass
