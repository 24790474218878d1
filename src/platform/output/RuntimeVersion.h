#pragma once

#include <array>
#include <optional>
#include <string>

namespace platform {

/// The runtime's version as content reads it: a platform word and four numbers.
/// The first number is the runtime's feature level; 10 is the first level with a file-save
/// dialog, so content that checks for "greater than 9" offers its save button. The other
/// three are the version of this build (major, minor, patch).
struct RuntimeVersion {
  /// Feature level of this runtime: save dialog, print jobs and JPEG encoding are present.
  static constexpr int FEATURE_LEVEL = 10;

  std::string platform;          ///< e.g. "LNX" on Linux
  std::array<int, 4> numbers{};  ///< feature level, then major, minor, patch of the build

  /// The first number.
  int major() const { return numbers[0]; }

  /// "PLATFORM a,b,c,d".
  std::string text() const;

  /// The version of this runtime.
  static RuntimeVersion current();

  /// Reads "WORD a,b,c,d" (four non-negative integers); anything else gives none.
  static std::optional<RuntimeVersion> parse(const std::string& text);
};

/// The version text of this runtime, e.g. "LNX 10,0,1,0".
std::string runtimeVersionText();

}  // namespace platform
