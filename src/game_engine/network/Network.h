#pragma once
#include <optional>
#include <string>
#include "game_engine/util/BaseSingleton.h"

/// The portal's base address, a build setting (-DZEN_PORTAL_BASE_URL="..."). Zone pages are
/// addressed below it.
#ifndef ZEN_PORTAL_BASE_URL
#define ZEN_PORTAL_BASE_URL "https://portal.zenthra-games.example/games/zenthra"
#endif

namespace game_engine::network {

/// The portal link service: takes the player to the portal's page for a zone of the game (and
/// an optional location inside it), or to any web address, through the platform's link opener.
/// Nothing inside the game changes; a missing link service is reported on the debug output.
class Network : public util::BaseSingleton {
  RT_CLASS(Network, util::BaseSingleton)

  /// Separator between a zone and a suffix ("preloader" + ZONE_SUFFIX_DELIM + "acc").
  static constexpr const char* ZONE_SUFFIX_DELIM = "-";
  /// The portal's base address (the build setting).
  static constexpr const char* BASE_ADDRESS = ZEN_PORTAL_BASE_URL;

  /// The one shared instance.
  static Network& singleton();

  /// Opens the portal page of the zone and location (either may be absent).
  void outgoing(const std::optional<std::string>& zone, const std::optional<std::string>& location = std::nullopt);
  /// Opens the address as given.
  void gotoURL(const std::string& address);

  /// The portal address of a zone and location: the base address, then "?zone=" and the zone,
  /// then "&location=" and the location, each percent-encoded; absent parts are left out.
  static std::string portalAddress(const std::optional<std::string>& zone,
                                   const std::optional<std::string>& location = std::nullopt);
  /// Percent-encodes everything but unreserved characters (letters, digits, "-._~").
  static std::string encode(const std::string& text);

 private:
  friend class util::BaseSingleton;
  Network() = default;
};

}  // namespace game_engine::network
