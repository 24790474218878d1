/*
 * Builds the version text that content reads, and parses such text back. current() joins the
 * platform word, the feature level and the numbers from the build's version macro, and text()
 * prints them. buildNumbers() is lenient and yields three numbers for whatever it is given, while
 * parse() rejects a text that departs from the expected form.
 */
#include "platform/output/RuntimeVersion.h"

#include <cctype>

// The build passes its project version; a build without it still reports a usable text.
#ifndef ZEN_PROJECT_VERSION
#define ZEN_PROJECT_VERSION "0.0.0"
#endif

namespace platform {

namespace {

// Android is tested before Linux because its compilers define __linux__ too.
const char* platformWord() {
#if defined(__ANDROID__)
  return "AND";
#elif defined(__linux__)
  return "LNX";
#elif defined(__APPLE__)
  return "MAC";
#elif defined(_WIN32)
  return "WIN";
#else
  return "UNX";
#endif
}

// Reads up to three dot-separated numbers; missing or broken parts are 0.
std::array<int, 3> buildNumbers(const std::string& version) {
  std::array<int, 3> out{0, 0, 0};
  size_t i = 0;
  for (int part = 0; part < 3 && i < version.size(); ++part) {
    long value = 0;
    bool any = false;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) {
      value = value * 10 + (version[i] - '0');
      // The cap keeps value * 10 from overflowing however many digits follow.
      if (value > 1000000) value = 1000000;
      any = true;
      ++i;
    }
    out[static_cast<size_t>(part)] = any ? static_cast<int>(value) : 0;
    // "2.x.5" stops here at the x and gives 2,0,0, while "1..3" goes on and gives 1,0,3.
    if (i >= version.size() || version[i] != '.') break;
    ++i;
  }
  return out;
}

}  // namespace

std::string RuntimeVersion::text() const {
  std::string s = platform + " ";
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(numbers[i]);
  }
  return s;
}

RuntimeVersion RuntimeVersion::current() {
  RuntimeVersion v;
  v.platform = platformWord();
  auto build = buildNumbers(ZEN_PROJECT_VERSION);
  v.numbers = {FEATURE_LEVEL, build[0], build[1], build[2]};
  return v;
}

std::optional<RuntimeVersion> RuntimeVersion::parse(const std::string& text) {
  size_t space = text.find(' ');
  if (space == 0 || space == std::string::npos) return std::nullopt;
  RuntimeVersion v;
  v.platform = text.substr(0, space);
  for (char c : v.platform)
    if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
  size_t i = space + 1;
  for (size_t n = 0; n < 4; ++n) {
    if (n > 0) {
      if (i >= text.size() || text[i] != ',') return std::nullopt;
      ++i;
    }
    long value = 0;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // At most nine digits, so the largest value, 999999999, fits an int.
      if (++digits > 9) return std::nullopt;
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (digits == 0) return std::nullopt;
    v.numbers[n] = static_cast<int>(value);
  }
  // Trailing text, even a single space, is refused.
  if (i != text.size()) return std::nullopt;
  return v;
}

std::string runtimeVersionText() { return RuntimeVersion::current().text(); }

}  // namespace platform
