/*
 * Parses step names and maps action keys to behaviour classes. A name goes through split, and its
 * components can then be tested by isEditorName, searched by findActionKey against the
 * ACTION_TYPES table, or read as numbers. readOrderNumber and readDelay both build on readNumber,
 * which signals bad text with NaN; they turn that into 0 and a trace line. The table is the one
 * piece of shared state, and it is constant once built.
 */
#include "units/steps/NameConvention.h"
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include "runtime/display/Trace.h"

namespace units::steps {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The three prefixes must be declared before it because its entries are made from them.
const std::map<std::string, NameConvention::ActionTypeEntry>& NameConvention::ACTION_TYPES() {
  static const std::string B = "units.steps.action_types.button_actions::";
  static const std::string N = "units.steps.action_types.no_button_actions::";
  static const std::string S = "units.steps.action_types.special_actions::";
  static const std::map<std::string, ActionTypeEntry> table = {
      {"animB", {B + "AnimB", Kind::Button}},
      {"animZoneB", {B + "OnClickZoneAnimB", Kind::Button}},
      {"clickAnimB", {B + "OnClickAnimB", Kind::Button}},
      {"clickNextB", {B + "OnClickNextB", Kind::Button}},
      {"lineAnimB", {B + "OnMoveLineAnimB", Kind::Button}},
      {"colorInc", {B + "ColoringIncrAlphaB", Kind::Button}},
      {"colorErase", {B + "ColoringEraseB", Kind::Button}},
      {"colorEraseA", {B + "ColoringEraseAlphaB", Kind::Button}},
      {"colorBasic", {B + "ColoringBasicB", Kind::Button}},
      {"circleP", {B + "CirclesPlacerB", Kind::Button}},
      {"circleR", {B + "CirclesRemoverB", Kind::Button}},
      {"anim", {N + "OnClickAnim", Kind::NoButton}},
      {"animZone", {N + "OnClickZoneAnim", Kind::NoButton}},
      {"animNext", {N + "OnNextAnim", Kind::NoButton}},
      {"lineAnim", {N + "OnMoveLineAnim", Kind::NoButton}},
      {"drawer", {S + "Drawer", Kind::Nested}},
  };
  return table;
}

std::vector<std::string> NameConvention::split(const std::string& name) {
  std::string clean;
  clean.reserve(name.size());
  for (char c : name)
    if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t sep = clean.find(NAME_SEP, start);
    if (sep == std::string::npos) {
      parts.push_back(clean.substr(start));
      return parts;
    }
    parts.push_back(clean.substr(start, sep - start));
    // Stepping by one relies on NAME_SEP being a single character.
    start = sep + 1;
  }
}

bool NameConvention::isEditorName(const std::string& first) {
  if (first.find("instance") == std::string::npos) return false;
  // Index 8 is the character right after an "instance" that opens the name; the size test keeps
  // the access in range.
  return first.size() < 9 || std::isdigit(static_cast<unsigned char>(first[8]));
}

// The order of the name decides, not that of the table: components "drawer", "anim" give "drawer".
// Keys must match a whole component, case included.
std::optional<std::string> NameConvention::findActionKey(const std::vector<std::string>& components) {
  const auto& table = ACTION_TYPES();
  for (const auto& c : components)
    if (table.count(c)) return c;
  return std::nullopt;
}

double NameConvention::readNumber(const std::string& text) {
  if (text.empty()) return 0;
  const char* begin = text.c_str();
  char* end = nullptr;
  double v;
  bool negative = text[0] == '-';
  size_t skip = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // Hex is handled apart so that the sign can be applied afterwards: "-0x10" reads 16 and gives
  // -16. A bare "0x" is too short for this branch and ends as NaN at the character check.
  if (text.size() > skip + 2 && text[skip] == '0' && (text[skip + 1] == 'x' || text[skip + 1] == 'X')) {
    unsigned long long h = std::strtoull(begin + skip + 2, &end, 16);
    if (*end != '\0' || end == begin + skip + 2) return std::numeric_limits<double>::quiet_NaN();
    v = static_cast<double>(h);
    return negative ? -v : v;
  }
  // strtod also reads "inf" and "nan"; content writes "Infinity" for an unbounded number.
  if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::numeric_limits<double>::quiet_NaN();
  v = std::strtod(begin, &end);
  // The character check lets through texts such as "1-2"; strtod stops at the second sign, and the
  // leftover makes the result NaN.
  if (end == begin || *end != '\0') return std::numeric_limits<double>::quiet_NaN();
  return v;
}

std::int32_t NameConvention::readOrderNumber(const std::string& text, const std::string& context) {
  double v = readNumber(text);
  if (!std::isfinite(v)) {
    rt::trace("Step name \"" + context + "\": order number \"" + text + "\" is not a finite number; 0 is used");
    return 0;
  }
  v = std::trunc(v);
  // Clamping comes before the cast, which is undefined outside the 32-bit range: "3000000000"
  // gives 2147483647, "-3.9" gives -3.
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

double NameConvention::readDelay(const std::string& text, const std::string& context) {
  double v = readNumber(text);
  if (!std::isfinite(v)) {
    rt::trace("Step name \"" + context + "\": delay \"" + text + "\" is not a finite number; 0 is used");
    return 0;
  }
  // "1500" becomes 1.5 seconds.
  return v < 0 ? 0 : v / 1000;
}

}  // namespace units::steps
