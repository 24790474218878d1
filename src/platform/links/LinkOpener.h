#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Opens web addresses in the system's browser. Only http and https addresses with a host
/// are opened; anything else is refused with a line on the debug output.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;

  /// Opens the address when it is acceptable. Returns true when it was handed on.
  bool open(const std::string& url);

  /// Why the address would be refused, or an empty text when it is acceptable: the scheme
  /// (any case) must be http or https, followed by "//" and a host; no spaces, control
  /// characters or DEL anywhere; at most MAX_LENGTH bytes.
  static std::string refusal(const std::string& url);

  /// Longest address accepted, in bytes.
  static constexpr size_t MAX_LENGTH = 8192;

 protected:
  /// Hands an acceptable address on; false with a reason when that fails.
  virtual bool launch(const std::string& url, std::string* reason) = 0;
};

/// Opens addresses with xdg-open, started in its own session and not waited for.
class XdgLinkOpener : public LinkOpener {
 public:
  /// Looks xdg-open up on the search path (PATH when none) at each open.
  explicit XdgLinkOpener(std::optional<std::string> searchPath = std::nullopt);

 protected:
  bool launch(const std::string& url, std::string* reason) override;

 private:
  std::optional<std::string> _searchPath;
};

/// Remembers the addresses it was asked to open and opens nothing (headless runs, tests).
class RecordingLinkOpener : public LinkOpener {
 public:
  /// The acceptable addresses asked for so far, in order.
  const std::vector<std::string>& opened() const { return _opened; }

 protected:
  bool launch(const std::string& url, std::string* reason) override;

 private:
  std::vector<std::string> _opened;
};

}  // namespace platform
