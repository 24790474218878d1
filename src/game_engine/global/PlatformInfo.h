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
  std::string platform() const { return _platform.value_or(""); }
  /// True once a platform was set.
  bool hasPlatform() const { return _platform.has_value(); }
  /// Sets the platform once: later assignments are ignored.
  void setPlatform(const std::string& p) {
    if (!_platform) _platform = p;
  }
  bool isWeb() const { return _platform && *_platform == PLATFORM_WEB; }
  bool isMobile() const { return _platform && *_platform == PLATFORM_MOBILE; }

 private:
  std::optional<std::string> _platform;
};

}  // namespace game_engine::global
