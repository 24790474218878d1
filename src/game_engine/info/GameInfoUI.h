#pragma once
#include <memory>
#include <string>
#include "game_engine/global/GameInfo.h"
#include "game_engine/info/InfoUI.h"

namespace game_engine::info {

/// A carrier of facts about the game. It makes a global::GameInfo at construction and
/// publishes nothing, so no record is stored under Globals::GAME_INFO.
class GameInfoUI : public InfoUI {
  RT_CLASS(GameInfoUI, InfoUI)

  GameInfoUI();

  // Instance properties.
  std::string game_name;
  bool cobrand_content = false;
  std::string portal = "tavix";
  bool stop_tracking = false;

  /// The record made at construction.
  const std::shared_ptr<global::GameInfo>& record() const { return _record; }

 private:
  std::shared_ptr<global::GameInfo> _record;
};

}  // namespace game_engine::info
