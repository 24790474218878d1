#pragma once
#include <memory>
#include <string>
#include "game_engine/global/PlatformInfo.h"
#include "game_engine/info/InfoUI.h"

namespace game_engine::info {

/// Publishes a global::PlatformInfo with its `platform` instance property under
/// Globals::PLATFORM_INFO.
class PlatformInfoUI : public InfoUI {
  RT_CLASS(PlatformInfoUI, InfoUI)

  PlatformInfoUI();

  /// Instance property: "web" or "mobile".
  std::string platform = global::PlatformInfo::PLATFORM_WEB;
  /// The record this carrier publishes (filled when it is created).
  const std::shared_ptr<global::PlatformInfo>& record() const { return _record; }

 protected:
  void init() override;

 private:
  std::shared_ptr<global::PlatformInfo> _record;
};

}  // namespace game_engine::info
