#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace platform {

/// Hands bytes to the browser as a download under the file name (the browser's own download
/// bar or folder takes it). Nothing else leaves the page. False where there is no page (node).
bool offerDownload(std::span<const uint8_t> bytes, const std::string& fileName, const std::string& mimeType);

}  // namespace platform
