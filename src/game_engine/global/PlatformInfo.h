#pragma once
#include <optional>
#include <string>
#include "runtime/display/Object.h"

namespace game_engine::global {

/// On which platform the game runs. Published by info::PlatformInfoUI under
/// Globals::PLATFORM_INFO.
class PlatformInfo : public rt::Object {
  RT_CLASS(PlatformInfo, rt::Object)

  static constexpr const char* PLATFORM_WEB = "web";
  static constexpr const char* PLATFORM_MOBILE = "mobile";

  /// The platform; empty while none was set.
  std::string platform() const { return platform_.value_or(""); }
  /// True once a platform was set.
  bool hasPlatform() const { return platform_.has_value(); }
  /// Sets the platform once: later assignments are ignored.
  void setPlatform(const std::string& p) {
    if (!platform_) platform_ = p;
  }
  bool isWeb() const { return platform_ && *platform_ == PLATFORM_WEB; }
  bool isMobile() const { return platform_ && *platform_ == PLATFORM_MOBILE; }

 private:
  std::optional<std::string> platform_;
};

}  // namespace game_engine::global
