/*
 * Vets a web address and hands it to a launcher chosen by subclass. open() runs refusal() first
 * and calls the virtual launch() just for addresses that pass, so launch() implementations rely on
 * the checks made there. Refusals and failed launches are logged and reported as false.
 */
#include "platform/links/LinkOpener.h"

#include "platform/log/DebugLog.h"
#include "platform/output/Subprocess.h"

#include <cctype>

namespace platform {

namespace {

// The address as it may appear in a debug line: control characters shown as '?', cut short.
std::string printable(const std::string& url) {
  // Counts bytes: 200 are shown whole, while 201 are cut to 200 and followed by "...".
  std::string out;
  for (char c : url.substr(0, 200)) {
    auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
  }
  if (url.size() > 200) out += "...";
  return out;
}

}  // namespace

std::string LinkOpener::refusal(const std::string& url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > MAX_LENGTH) return "the address is longer than " + std::to_string(MAX_LENGTH) + " bytes";
  for (char c : url) {
    // The cctype functions need an unsigned value; a negative char would be undefined behaviour.
    auto u = static_cast<unsigned char>(c);
    if (u == ' ') return "the address contains a space";
    if (u < 0x20 || u == 0x7f) return "the address contains a control character";
  }
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "the address has no scheme";
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    auto u = static_cast<unsigned char>(url[i]);
    bool ok = std::isalpha(u) || (i > 0 && (std::isdigit(u) || u == '+' || u == '-' || u == '.'));
    if (!ok) return "the address has no valid scheme";
    scheme.push_back(static_cast<char>(std::tolower(u)));
  }
  if (scheme != "http" && scheme != "https") return "only http and https addresses are opened, not '" + scheme + "'";
  // The colon lies inside the string, so colon + 1 is at most its size and compare() cannot throw,
  // even for "http:".
  if (url.compare(colon + 1, 2, "//") != 0) return "the address has no '//' after its scheme";
  size_t hostStart = colon + 3;
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  std::string host = authority;
  // A bracketed IPv6 host contains colons itself, so it is cut after ']' before a port is looked
  // for: "[::1]:8080" gives "[::1]".
  if (!host.empty() && host[0] == '[') {
    size_t close = host.find(']');
    if (close == std::string::npos) return "the address has a broken host";
    host = host.substr(0, close + 1);
  } else if (size_t port = host.find(':'); port != std::string::npos) {
    host = host.substr(0, port);
  }
  if (host.empty() || host == "[]") return "the address has no host";
  return {};
}

bool LinkOpener::open(const std::string& url) {
  std::string why = refusal(url);
  if (!why.empty()) {
    debugLog().write("link refused '" + printable(url) + "': " + why);
    return false;
  }
  std::string reason;
  if (!launch(url, &reason)) {
    // The address passed refusal(), so it holds no control characters to mask.
    debugLog().write("link not opened '" + url + "': " + reason);
    return false;
  }
  return true;
}

XdgLinkOpener::XdgLinkOpener(std::optional<std::string> searchPath) : _searchPath(std::move(searchPath)) {}

// Writes through reason without a null check, so callers must pass a valid pointer, as open()
// does.
bool XdgLinkOpener::launch(const std::string& url, std::string* reason) {
  auto program = Subprocess::findExecutable("xdg-open", _searchPath);
  if (!program) {
    *reason = "xdg-open was not found on the search path";
    return false;
  }
  // The address begins with "http", so xdg-open cannot take it for an option.
  return Subprocess::spawnDetached({*program, url}, reason);
}

bool RecordingLinkOpener::launch(const std::string& url, std::string*) {
  _opened.push_back(url);
  debugLog().write("link opened (recorded): " + url);
  return true;
}

}  // namespace platform
