/*
 * Turns clip names and short range texts into ids. split cuts a name into pieces, pieceToInt reads
 * one piece, and getIDArray chains the two while getID returns a piece unparsed. The overloads
 * taking a clip pass its name on to the text versions. generateRange stands apart and does its own
 * strict parsing. No state is kept between calls, and malformed text yields 0, an empty list or no
 * value.
 */
#include "units/dressup/MyUtil.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include "runtime/display/DisplayObject.h"

namespace units::dressup {

std::vector<std::string> MyUtil::split(const std::string& name, const std::string& separator) {
  std::vector<std::string> out;
  // An empty separator would be found at the same position forever, so the name comes back whole.
  if (separator.empty()) return {name};
  size_t start = 0;
  for (;;) {
    size_t at = name.find(separator, start);
    // The tail is pushed even when empty, so the result has at least one piece: "a_" gives "a" and
    // "".
    if (at == std::string::npos) {
      out.push_back(name.substr(start));
      return out;
    }
    out.push_back(name.substr(start, at - start));
    start = at + separator.size();
  }
}

int MyUtil::pieceToInt(const std::string& piece) {
  // The whole piece must be a decimal number (blanks around it allowed); "5a" is not one.
  size_t b = piece.find_first_not_of(" \t");
  if (b == std::string::npos) return 0;
  size_t e = piece.find_last_not_of(" \t");
  std::string t = piece.substr(b, e - b + 1);
  const char* s = t.c_str();
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(s, &end);
  if (end == s || *end != '\0' || !std::isfinite(d)) return 0;
  // Only plain decimals: strtod also takes hexadecimal and "inf".
  if (t.find_first_of("xXnN") != std::string::npos) return 0;
  d = std::trunc(d);
  // The range test must precede the cast, because converting an out-of-range double to int is
  // undefined. "-5.7" gives -5, while "3000000000" gives 0 and is not clamped.
  if (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min()) return 0;
  return static_cast<int>(d);
}

std::vector<int> MyUtil::getIDArray(const std::string& name, const std::string& separator) {
  std::vector<int> out;
  // Dropping zeros shifts later values: "item_5_0_2" gives [5, 2], so positions here need not
  // match getID indexes.
  for (const auto& piece : split(name, separator))
    if (int v = pieceToInt(piece); v != 0) out.push_back(v);
  return out;
}

std::vector<int> MyUtil::getIDArray(const rt::DisplayObject& clip, const std::string& separator) {
  return getIDArray(clip.name(), separator);
}

std::optional<std::string> MyUtil::getID(const std::string& name, unsigned index, const std::string& separator) {
  auto pieces = split(name, separator);
  if (index >= pieces.size()) return std::nullopt;
  return pieces[index];
}

std::optional<std::string> MyUtil::getID(const rt::DisplayObject& clip, unsigned index, const std::string& separator) {
  return getID(clip.name(), index, separator);
}

std::vector<int> MyUtil::generateRange(const std::string& text) {
  size_t at = text.find(RANGE_SEP);
  if (at == std::string::npos) return {};
  // The 2 is the length of RANGE_SEP and must change with it.
  std::string a = text.substr(0, at), b = text.substr(at + 2);
  auto isNumber = [](const std::string& s) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
      if (s[i] < '0' || s[i] > '9') return false;
    // At most nine characters, minus sign included, keeps atoi and the loop counter below within
    // int.
    return s.size() < 10;
  };
  if (!isNumber(a) || !isNumber(b)) return {};
  int from = std::atoi(a.c_str()), to = std::atoi(b.c_str());
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

}  // namespace units::dressup
