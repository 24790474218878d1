#pragma once
#include <functional>
#include <string>

namespace rt {

/// Writes one line to the developer's debug output (players never see it). The platform
/// installs the real channel; until then lines go to standard error.
void trace(const std::string& line);

/// Replaces where trace lines go (an empty function restores standard error).
void setTraceSink(std::function<void(const std::string&)> sink);

}  // namespace rt
