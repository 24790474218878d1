/*
 * Builds portal addresses and hands them to the platform's link opener. outgoing() composes the
 * address through portalAddress(), which escapes each value with encode(), and then takes the same
 * way out as a plain gotoURL().
 */
#include "game_engine/network/Network.h"
#include <fmt/format.h>
#include "platform/Services.h"
#include "platform/links/LinkOpener.h"
#include "runtime/display/Trace.h"

namespace game_engine::network {

Network& Network::singleton() { return instanceOf<Network>(); }

std::string Network::encode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that bytes from 128 up format as two hex digits: a space gives %20, and the two
  // UTF-8 bytes of é give %C3%A9.
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved)
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

std::string Network::portalAddress(const std::optional<std::string>& zone, const std::optional<std::string>& location) {
  std::string url = BASE_ADDRESS;
  // A base address that already has a query is extended with '&'; otherwise the first part present
  // takes '?', so a location without a zone yields "?location=".
  char sep = url.find('?') == std::string::npos ? '?' : '&';
  if (zone) {
    url += sep;
    url += "zone=" + encode(*zone);
    sep = '&';
  }
  if (location) {
    url += sep;
    url += "location=" + encode(*location);
  }
  return url;
}

void Network::outgoing(const std::optional<std::string>& zone, const std::optional<std::string>& location) {
  gotoURL(portalAddress(zone, location));
}

void Network::gotoURL(const std::string& address) {
  auto* links = platform::services().links;
  if (!links) {
    rt::trace("Network: no link service, cannot open " + address);
    return;
  }
  // The opener reports a refused address itself.
  links->open(address);
}

}  // namespace game_engine::network

RT_DEFINE_CLASS(game_engine::network::Network, "game_engine.network::Network")
