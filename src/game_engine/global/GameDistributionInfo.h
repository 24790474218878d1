#pragma once
#include <optional>
#include <string>
#include "runtime/display/Object.h"

namespace game_engine::global {

/// How the game is distributed: the distributor's game id. Published by
/// info::GameDistributionUI under TAG.
class GameDistributionInfo : public rt::Object {
  RT_CLASS(GameDistributionInfo, rt::Object)

  /// The registry name of the record.
  static constexpr const char* TAG = "gd_info";

  /// The game id; empty while none was set.
  std::string gid() const { return gid_.value_or(""); }
  bool hasGid() const { return gid_.has_value(); }
  /// Sets the game id once: later assignments are ignored.
  void setGid(const std::string& g) {
    if (!gid_) gid_ = g;
  }

 private:
  std::optional<std::string> gid_;
};

}  // namespace game_engine::global
