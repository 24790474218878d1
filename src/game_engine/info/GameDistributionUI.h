#pragma once
#include <memory>
#include <optional>
#include <string>
#include "game_engine/global/GameDistributionInfo.h"
#include "game_engine/info/InfoUI.h"

namespace game_engine::info {

/// Publishes a global::GameDistributionInfo with its `gid` instance property under
/// GameDistributionInfo::TAG ("gd_info").
class GameDistributionUI : public InfoUI {
  RT_CLASS(GameDistributionUI, InfoUI)

  GameDistributionUI();

  /// Instance property: the distributor's game id; none unless the scene editor sets one.
  std::optional<std::string> gid;
  /// The record this carrier publishes.
  const std::shared_ptr<global::GameDistributionInfo>& record() const { return _record; }

 protected:
  void init() override;

 private:
  std::shared_ptr<global::GameDistributionInfo> _record;
};

}  // namespace game_engine::info
