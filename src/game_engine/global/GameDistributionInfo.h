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
  std::string gid() const { return _gid.value_or(""); }
  bool hasGid() const { return _gid.has_value(); }
  /// Sets the game id once: later assignments are ignored.
  void setGid(const std::string& g) {
    if (!_gid) _gid = g;
  }

 private:
  std::optional<std::string> _gid;
};

}  // namespace game_engine::global
