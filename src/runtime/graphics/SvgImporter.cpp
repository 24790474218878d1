/*
 * Turns SVG markup into a Graphics made of path items. pugixml parses the text into a Doc,
 * prepare() indexes the ids and settles the document size, and make() runs a Builder that walks
 * the elements, handing a matrix and a computed style down the tree and applying the matrix to the
 * points of each shape. Parsed files stay in a process-wide cache together with the art made for
 * each id, while text imports use a Doc of their own. Bad attributes end as warnings; a parse
 * failure, an unknown id or too many elements ends as an error.
 */
#include "runtime/graphics/SvgImporter.h"

#include <pugixml.hpp>
#ifdef __EMSCRIPTEN__
#include <fast_float/fast_float.h>  // this C++ library has no floating-point std::from_chars
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

namespace rt {

namespace {

// ----------------------------------------------------------------------------------------------
// Lexing helpers shared by paths, points, transforms and lengths

bool isWsp(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A cursor over characters it does not own, so the text must outlive it. A failed number() or
// flag() has skipped white space but nothing else, which lets the caller look at what stands
// there.
struct Scanner {
  const char* p;
  const char* end;
  explicit Scanner(std::string_view s) : p(s.data()), end(s.data() + s.size()) {}
  bool done() const { return p >= end; }
  void skipWsp() {
    while (p < end && isWsp(*p)) ++p;
  }
  void skipCommaWsp() {
    skipWsp();
    if (p < end && *p == ',') {
      ++p;
      skipWsp();
    }
  }
  // An SVG number: sign, digits with one optional point, optional exponent. "1.5.5" is two.
  bool number(double& out) {
    skipWsp();
    const char* s = p;
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q < end && std::isdigit(static_cast<unsigned char>(*q))) ++q;
    if (q < end && *q == '.') {
      ++q;
      while (q < end && std::isdigit(static_cast<unsigned char>(*q))) ++q;
    }
    // Rejects text without a digit: for a lone sign q has not moved past `digits`, and for "." it
    // stands one past it with the point at `digits`. Both "5." and ".5" pass.
    if (q == digits || (q == digits + 1 && *digits == '.')) return false;
    // The exponent is taken only when a digit follows, so "2em" reads as the number 2 and leaves
    // "em" for the unit lookup in parseLength.
    if (q < end && (*q == 'e' || *q == 'E')) {
      const char* e = q + 1;
      if (e < end && (*e == '+' || *e == '-')) ++e;
      if (e < end && std::isdigit(static_cast<unsigned char>(*e))) {
        while (e < end && std::isdigit(static_cast<unsigned char>(*e))) ++e;
        q = e;
      }
    }
    // from_chars accepts a leading minus but not a leading plus, so a plus is stepped over.
    const char* from = (*s == '+') ? s + 1 : s;
#ifdef __EMSCRIPTEN__
    auto r = fast_float::from_chars(from, q, out);
#else
    auto r = std::from_chars(from, q, out);
#endif
    // A value beyond the range of a double, such as 1e999, fails here with p still in front of the
    // number.
    if (r.ec != std::errc()) return false;
    p = q;
    return std::isfinite(out);
  }
  // Arc flags may be written without separators ("a1 1 0 11 5 5").
  bool flag(bool& out) {
    skipWsp();
    if (p < end && (*p == '0' || *p == '1')) {
      out = *p == '1';
      ++p;
      return true;
    }
    return false;
  }
};

// The result is a view into the caller's characters, not a copy. Text of nothing but white space
// gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isWsp(s.front())) s.remove_prefix(1);
  while (!s.empty() && isWsp(s.back())) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// A length in px; percentages are taken of `ref`. Fails on garbage or unknown units.
bool parseLength(std::string_view text, double ref, double& out) {
  // `out` is written only on success, so callers can keep a default in their own variable. With
  // ref 200, "50%" gives 100; "12pt" gives 16 whatever ref is.
  text = trim(text);
  Scanner sc(text);
  double v;
  if (!sc.number(v)) return false;
  // All that follows the number has to be the unit: "10 px" passes because the rest is trimmed,
  // while "10px 5" fails because "px 5" is not in the table.
  std::string unit = lower(trim(std::string_view(sc.p, sc.end - sc.p)));
  // Factors to px at 96 px per inch. em and ex are fixed factors here and do not follow any font
  // size.
  static const std::map<std::string, double> units = {{"", 1},    {"px", 1},         {"pt", 96.0 / 72},
                                                      {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54},
                                                      {"in", 96}, {"em", 16},        {"ex", 8}};
  if (unit == "%") {
    out = v * ref / 100;
    return true;
  }
  auto it = units.find(unit);
  if (it == units.end()) return false;
  out = v * it->second;
  return true;
}

// ----------------------------------------------------------------------------------------------
// Colours

const std::unordered_map<std::string, uint32_t>& namedColors() {
  // Built on the first call and shared from then on. The keys are lower case, so the text must be
  // lowered before the lookup, as parseColor does.
  static const std::unordered_map<std::string, uint32_t> names = {
      {"black", 0x000000},
      {"white", 0xFFFFFF},
      {"red", 0xFF0000},
      {"lime", 0x00FF00},
      {"green", 0x008000},
      {"blue", 0x0000FF},
      {"yellow", 0xFFFF00},
      {"cyan", 0x00FFFF},
      {"aqua", 0x00FFFF},
      {"magenta", 0xFF00FF},
      {"fuchsia", 0xFF00FF},
      {"silver", 0xC0C0C0},
      {"gray", 0x808080},
      {"grey", 0x808080},
      {"maroon", 0x800000},
      {"olive", 0x808000},
      {"purple", 0x800080},
      {"teal", 0x008080},
      {"navy", 0x000080},
      {"orange", 0xFFA500},
      {"pink", 0xFFC0CB},
      {"brown", 0xA52A2A},
      {"gold", 0xFFD700},
      {"beige", 0xF5F5DC},
      {"coral", 0xFF7F50},
      {"crimson", 0xDC143C},
      {"darkblue", 0x00008B},
      {"darkgray", 0xA9A9A9},
      {"darkgrey", 0xA9A9A9},
      {"darkgreen", 0x006400},
      {"darkred", 0x8B0000},
      {"darkorange", 0xFF8C00},
      {"darkviolet", 0x9400D3},
      {"deeppink", 0xFF1493},
      {"deepskyblue", 0x00BFFF},
      {"dimgray", 0x696969},
      {"dimgrey", 0x696969},
      {"firebrick", 0xB22222},
      {"forestgreen", 0x228B22},
      {"gainsboro", 0xDCDCDC},
      {"hotpink", 0xFF69B4},
      {"indigo", 0x4B0082},
      {"ivory", 0xFFFFF0},
      {"khaki", 0xF0E68C},
      {"lavender", 0xE6E6FA},
      {"lightblue", 0xADD8E6},
      {"lightgray", 0xD3D3D3},
      {"lightgrey", 0xD3D3D3},
      {"lightgreen", 0x90EE90},
      {"lightpink", 0xFFB6C1},
      {"lightyellow", 0xFFFFE0},
      {"limegreen", 0x32CD32},
      {"linen", 0xFAF0E6},
      {"mediumpurple", 0x9370DB},
      {"mintcream", 0xF5FFFA},
      {"orangered", 0xFF4500},
      {"orchid", 0xDA70D6},
      {"plum", 0xDDA0DD},
      {"royalblue", 0x4169E1},
      {"salmon", 0xFA8072},
      {"seagreen", 0x2E8B57},
      {"sienna", 0xA0522D},
      {"skyblue", 0x87CEEB},
      {"slategray", 0x708090},
      {"slategrey", 0x708090},
      {"snow", 0xFFFAFA},
      {"steelblue", 0x4682B4},
      {"tan", 0xD2B48C},
      {"tomato", 0xFF6347},
      {"turquoise", 0x40E0D0},
      {"violet", 0xEE82EE},
      {"wheat", 0xF5DEB3},
      {"whitesmoke", 0xF5F5F5},
      {"yellowgreen", 0x9ACD32},
      {"chocolate", 0xD2691E},
      {"peru", 0xCD853F},
      {"rosybrown", 0xBC8F8F},
      {"midnightblue", 0x191970},
      {"cornflowerblue", 0x6495ED},
      {"lightskyblue", 0x87CEFA},
      {"peachpuff", 0xFFDAB9},
      {"mistyrose", 0xFFE4E1},
      {"honeydew", 0xF0FFF0},
      {"aliceblue", 0xF0F8FF},
      {"antiquewhite", 0xFAEBD7},
      {"aquamarine", 0x7FFFD4},
      {"azure", 0xF0FFFF},
      {"bisque", 0xFFE4C4},
      {"blanchedalmond", 0xFFEBCD},
      {"blueviolet", 0x8A2BE2},
      {"burlywood", 0xDEB887},
      {"cadetblue", 0x5F9EA0},
      {"chartreuse", 0x7FFF00},
      {"cornsilk", 0xFFF8DC},
      {"darkcyan", 0x008B8B},
      {"darkgoldenrod", 0xB8860B},
      {"darkkhaki", 0xBDB76B},
      {"darkmagenta", 0x8B008B},
      {"darkolivegreen", 0x556B2F},
      {"darkorchid", 0x9932CC},
      {"darksalmon", 0xE9967A},
      {"darkseagreen", 0x8FBC8F},
      {"darkslateblue", 0x483D8B},
      {"darkslategray", 0x2F4F4F},
      {"darkslategrey", 0x2F4F4F},
      {"darkturquoise", 0x00CED1},
      {"dodgerblue", 0x1E90FF},
      {"floralwhite", 0xFFFAF0},
      {"ghostwhite", 0xF8F8FF},
      {"goldenrod", 0xDAA520},
      {"greenyellow", 0xADFF2F},
      {"indianred", 0xCD5C5C},
      {"lawngreen", 0x7CFC00},
      {"lemonchiffon", 0xFFFACD},
      {"lightcoral", 0xF08080},
      {"lightcyan", 0xE0FFFF},
      {"lightsalmon", 0xFFA07A},
      {"lightseagreen", 0x20B2AA},
      {"lightslategray", 0x778899},
      {"lightsteelblue", 0xB0C4DE},
      {"mediumseagreen", 0x3CB371},
      {"mediumblue", 0x0000CD},
      {"mediumorchid", 0xBA55D3},
      {"mediumslateblue", 0x7B68EE},
      {"mediumspringgreen", 0x00FA9A},
      {"mediumturquoise", 0x48D1CC},
      {"mediumvioletred", 0xC71585},
      {"moccasin", 0xFFE4B5},
      {"navajowhite", 0xFFDEAD},
      {"oldlace", 0xFDF5E6},
      {"olivedrab", 0x6B8E23},
      {"palegoldenrod", 0xEEE8AA},
      {"palegreen", 0x98FB98},
      {"paleturquoise", 0xAFEEEE},
      {"palevioletred", 0xDB7093},
      {"papayawhip", 0xFFEFD5},
      {"powderblue", 0xB0E0E6},
      {"rebeccapurple", 0x663399},
      {"saddlebrown", 0x8B4513},
      {"sandybrown", 0xF4A460},
      {"seashell", 0xFFF5EE},
      {"slateblue", 0x6A5ACD},
      {"springgreen", 0x00FF7F},
      {"thistle", 0xD8BFD8},
      {"lightgoldenrodyellow", 0xFAFAD2},
      {"mediumaquamarine", 0x66CDAA},
  };
  return names;
}

// Returns -1 for a character that is no hex digit. parseColor tests all digits for this first, so
// the arithmetic that follows works on 0 to 15 only.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Parses #rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba() with numbers or percentages, names,
// and "transparent". Does not handle none/currentColor (the paint parser does).
bool parseColor(std::string_view text, uint32_t& rgb, double& alpha) {
  // On failure alpha may already be 1, but rgb keeps the value it had. The gradient code relies on
  // this: a bad stop-color leaves the stop at its default black.
  text = trim(text);
  alpha = 1;
  if (text.empty()) return false;
  if (text[0] == '#') {
    std::string_view h = text.substr(1);
    for (char c : h)
      if (hexDigit(c) < 0) return false;
    if (h.size() == 3 || h.size() == 4) {
      int r = hexDigit(h[0]), g = hexDigit(h[1]), b = hexDigit(h[2]);
      // Times 17 repeats a hex digit: f becomes 255 and 8 becomes 136 (0x88), so #f80 gives
      // 0xFF8800.
      rgb = static_cast<uint32_t>((r * 17) << 16 | (g * 17) << 8 | (b * 17));
      if (h.size() == 4) alpha = hexDigit(h[3]) * 17 / 255.0;
      return true;
    }
    if (h.size() == 6 || h.size() == 8) {
      uint32_t v = 0;
      for (size_t i = 0; i < 6; ++i) v = v << 4 | static_cast<uint32_t>(hexDigit(h[i]));
      rgb = v;
      if (h.size() == 8) alpha = (hexDigit(h[6]) * 16 + hexDigit(h[7])) / 255.0;
      return true;
    }
    return false;
  }
  std::string l = lower(text);
  if (l.rfind("rgb", 0) == 0) {
    size_t open = l.find('('), close = l.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    Scanner sc(std::string_view(l).substr(open + 1, close - open - 1));
    double ch[4] = {0, 0, 0, 1};
    int n = 0;
    // Commas and slashes are optional between values, so "rgb(255, 0, 0)" and "rgb(255 0 0 / 50%)"
    // both work, the second with alpha 0.5. A fifth value is left unread and makes the done() test
    // after the loop fail.
    while (n < 4) {
      sc.skipWsp();
      if (sc.done()) break;
      double v;
      if (!sc.number(v)) return false;
      bool pct = !sc.done() && *sc.p == '%';
      if (pct) ++sc.p;
      if (n < 3)
        v = pct ? v * 255 / 100 : v;
      else
        v = pct ? v / 100 : v;
      ch[n++] = v;
      sc.skipWsp();
      if (!sc.done() && (*sc.p == ',' || *sc.p == '/')) ++sc.p;
    }
    sc.skipWsp();
    if (n < 3 || !sc.done()) return false;
    // Clamping comes before rounding so that each channel fits its 8 bits: 300 becomes 255, and
    // 50%, which is 127.5, becomes 128. Without it a large value would spill into the next
    // channel.
    auto c8 = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    rgb = c8(ch[0]) << 16 | c8(ch[1]) << 8 | c8(ch[2]);
    alpha = std::clamp(ch[3], 0.0, 1.0);
    return true;
  }
  if (l == "transparent") {
    rgb = 0;
    alpha = 0;
    return true;
  }
  auto it = namedColors().find(l);
  if (it == namedColors().end()) return false;
  rgb = it->second;
  return true;
}

// ----------------------------------------------------------------------------------------------
// Transforms

// transform="..." as one matrix; points go through the last function first.
std::optional<Matrix> parseTransform(std::string_view text) {
  // One unknown name, wrong argument count or stray character makes the whole attribute invalid;
  // the functions before it are not kept. For "translate(10,0) scale(2)" the point x = 3 is first
  // scaled to 6 and then moved to 16.
  Matrix total;
  Scanner sc(text);
  while (true) {
    sc.skipCommaWsp();
    if (sc.done()) break;
    const char* nameStart = sc.p;
    while (!sc.done() && std::isalpha(static_cast<unsigned char>(*sc.p))) ++sc.p;
    std::string name(nameStart, sc.p);
    sc.skipWsp();
    if (name.empty() || sc.done() || *sc.p != '(') return std::nullopt;
    ++sc.p;
    std::vector<double> a;
    while (true) {
      sc.skipCommaWsp();
      if (!sc.done() && *sc.p == ')') {
        ++sc.p;
        break;
      }
      double v;
      // Six is the most that a function takes (matrix), so a seventh number is refused at once and
      // the list stays small.
      if (!sc.number(v) || a.size() >= 6) return std::nullopt;
      a.push_back(v);
    }
    Matrix m;
    const double deg = std::numbers::pi / 180;
    if (name == "matrix" && a.size() == 6) {
      m = {a[0], a[1], a[2], a[3], a[4], a[5]};
    } else if (name == "translate" && (a.size() == 1 || a.size() == 2)) {
      m = Matrix::translation(a[0], a.size() == 2 ? a[1] : 0);
    } else if (name == "scale" && (a.size() == 1 || a.size() == 2)) {
      m = Matrix::scaling(a[0], a.size() == 2 ? a[1] : a[0]);
    } else if (name == "rotate" && (a.size() == 1 || a.size() == 3)) {
      m = Matrix::rotationRadians(a[0] * deg);
      if (a.size() == 3)  // about (cx, cy): translate(c) rotate translate(-c)
        m = Matrix::translation(-a[1], -a[2]).concat(m).concat(Matrix::translation(a[1], a[2]));
    } else if (name == "skewX" && a.size() == 1) {
      m = {1, 0, std::tan(a[0] * deg), 1, 0, 0};
    } else if (name == "skewY" && a.size() == 1) {
      m = {1, std::tan(a[0] * deg), 0, 1, 0, 0};
    } else {
      return std::nullopt;
    }
    total = m.concat(total);  // "A B": B is applied to points first
  }
  return total;
}

// ----------------------------------------------------------------------------------------------
// Path data

// Collects path commands; arcs become cubics here, before any transform.
struct PathBuilder {
  // The two lists grow together: each command adds exactly as many points as its PathOp takes.
  // Walkers step through pts by op alone, so a point too many or too few would shift all later
  // segments.
  std::vector<PathOp> ops;
  std::vector<Point> pts;
  void move(Point p) {
    ops.push_back(PathOp::MoveTo);
    pts.push_back(p);
  }
  void line(Point p) {
    ops.push_back(PathOp::LineTo);
    pts.push_back(p);
  }
  void quad(Point c, Point p) {
    ops.push_back(PathOp::QuadTo);
    pts.push_back(c);
    pts.push_back(p);
  }
  void cubic(Point c1, Point c2, Point p) {
    ops.push_back(PathOp::CubicTo);
    pts.push_back(c1);
    pts.push_back(c2);
    pts.push_back(p);
  }
  void close() { ops.push_back(PathOp::Close); }

  // Elliptical arc from p0 to p1 (endpoint parameterisation), as cubics of at most 90 degrees.
  void arc(Point p0, double rx, double ry, double xRotDeg, bool large, bool sweep, Point p1) {
    // Degenerate arcs end early: equal end points draw nothing, a zero radius draws a straight
    // line, and the sign of a radius is dropped. This also keeps the divisions by rx and ry below
    // away from zero.
    if (p0 == p1) return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
      line(p1);
      return;
    }
    double phi = xRotDeg * std::numbers::pi / 180, cs = std::cos(phi), sn = std::sin(phi);
    double dx = (p0.x - p1.x) / 2, dy = (p0.y - p1.y) / 2;
    // Half the chord, turned into the ellipse's own axes. In this frame the chord's midpoint is
    // the origin, p0 is (x1, y1) and p1 is (-x1, -y1), which the centre and angle formulas below
    // build on.
    double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
    // Above 1 the ellipse cannot reach both points. Radii of 1 with end points 4 apart give x1 = 2
    // and lambda = 4, so both radii are doubled and the ellipse just spans the chord.
    double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {  // radii too small to join the points: scale them up
      double s = std::sqrt(lambda);
      rx *= s;
      ry *= s;
    }
    double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After radii have been scaled up, num should be 0 but rounding can make it slightly negative;
    // the max keeps the square root defined and puts the centre on the chord's midpoint.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two ellipses of these radii pass through both points, with centres on opposite sides of the
    // chord. The sign picks the one whose arc matches both flags.
    if (large == sweep) coef = -coef;
    double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
    double cx = cs * cxp - sn * cyp + (p0.x + p1.x) / 2, cy = sn * cxp + cs * cyp + (p0.y + p1.y) / 2;
    // Signed angle from vector u to vector v, from -pi to pi.
    auto angle = [](double ux, double uy, double vx, double vy) {
      return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double t1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    double dt = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    // atan2 gives the shorter turn, so a full turn is added or taken off when its sign disagrees
    // with the sweep flag. A turn of -90 degrees with sweep set becomes 270.
    if (!sweep && dt > 0) dt -= 2 * std::numbers::pi;
    if (sweep && dt < 0) dt += 2 * std::numbers::pi;
    // One cubic per quarter turn, so 270 degrees takes 3. The small subtraction keeps a quarter
    // turn that rounding made a hair too long from being split in two.
    int n = std::max(1, static_cast<int>(std::ceil(std::abs(dt) / (std::numbers::pi / 2) - 1e-9)));
    // k is the handle length, as a factor of the derivative, that fits a cubic to an arc of
    // `step`: about 0.5523 for 90 degrees. A negative step gives a negative k, so the same
    // formulas serve both directions.
    double step = dt / n, k = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double t) {
      double ex = rx * std::cos(t), ey = ry * std::sin(t);
      return Point{cx + cs * ex - sn * ey, cy + sn * ex + cs * ey};
    };
    auto deriv = [&](double t) {
      double ex = -rx * std::sin(t), ey = ry * std::cos(t);
      return Point{cs * ex - sn * ey, sn * ex + cs * ey};
    };
    double t = t1;
    for (int i = 0; i < n; ++i) {
      double u = t + step;
      // The last cubic ends on p1 itself and not on the computed point, so rounding cannot leave a
      // gap before the next command.
      Point a = at(t), b = i == n - 1 ? p1 : at(u);
      cubic(a + deriv(t) * k, b - deriv(u) * k, b);
      t = u;
    }
  }
};

// Parses path data; stops at the first error (drawing what came before, as SVG asks) and
// returns false then.
bool parsePathData(std::string_view d, PathBuilder& pb) {
  // cur is the pen, start is where the open subpath began and lastCtrl is the control point that S
  // and T mirror. Each turn of the loop reads a command letter, or keeps the last one when
  // arguments follow directly, and then consumes one set of arguments.
  Scanner sc(d);
  Point cur, start, lastCtrl;
  char prev = 0, cmd = 0;
  bool haveCurrent = false;
  while (true) {
    sc.skipWsp();
    if (sc.done()) return true;
    char next = *sc.p;
    if (std::isalpha(static_cast<unsigned char>(next))) {
      if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", next)) return false;
      cmd = next;
      ++sc.p;
    } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
      return false;  // numbers without a command
    }
    // Path data has to begin with a move; until one is read there is no pen position to draw from.
    if (!haveCurrent && cmd != 'M' && cmd != 'm') return false;
    bool rel = std::islower(static_cast<unsigned char>(cmd));
    // Taken once per command, so all points of a relative curve are offsets from the pen as it
    // stood before the command, not from each other.
    Point base = rel ? cur : Point{0, 0};
    auto num = [&](double& v) {
      sc.skipCommaWsp();
      return sc.number(v);
    };
    auto pt = [&](Point& p) {
      double x, y;
      if (!num(x) || !num(y)) return false;
      p = Point{x, y} + base;
      return true;
    };
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    // Each case reads all its arguments before it adds to pb. An error in the middle of a command
    // therefore leaves no half-written segment behind, and what was built so far can be drawn.
    switch (up) {
      case 'M': {
        Point p;
        if (!pt(p)) return false;
        pb.move(p);
        cur = start = p;
        haveCurrent = true;
        // With the pen at the origin, "m 10 10 5 0" moves to (10, 10) and then draws a line to
        // (15, 10).
        cmd = rel ? 'l' : 'L';  // further pairs are implicit line-tos
        break;
      }
      case 'L': {
        Point p;
        if (!pt(p)) return false;
        pb.line(p);
        cur = p;
        break;
      }
      case 'H': {
        double x;
        if (!num(x)) return false;
        cur = {rel ? cur.x + x : x, cur.y};
        pb.line(cur);
        break;
      }
      case 'V': {
        double y;
        if (!num(y)) return false;
        cur = {cur.x, rel ? cur.y + y : y};
        pb.line(cur);
        break;
      }
      case 'C': {
        Point c1, c2, p;
        if (!pt(c1) || !pt(c2) || !pt(p)) return false;
        pb.cubic(c1, c2, p);
        lastCtrl = c2;
        cur = p;
        break;
      }
      case 'S': {
        Point c2, p;
        if (!pt(c2) || !pt(p)) return false;
        // Mirrors the last control point across the pen: pen (10, 0) and control (8, 3) give (12,
        // -3). After anything but C or S there is nothing to mirror and the pen itself is used.
        Point c1 = (prev == 'C' || prev == 'S') ? cur * 2 - lastCtrl : cur;
        pb.cubic(c1, c2, p);
        lastCtrl = c2;
        cur = p;
        break;
      }
      case 'Q': {
        Point c, p;
        if (!pt(c) || !pt(p)) return false;
        pb.quad(c, p);
        lastCtrl = c;
        cur = p;
        break;
      }
      case 'T': {
        Point p;
        if (!pt(p)) return false;
        Point c = (prev == 'Q' || prev == 'T') ? cur * 2 - lastCtrl : cur;
        pb.quad(c, p);
        // The mirrored point is stored, not just used, so a run of T commands goes on reflecting
        // from one curve to the next.
        lastCtrl = c;
        cur = p;
        break;
      }
      case 'A': {
        double rx, ry, rot;
        bool large, sweep;
        Point p;
        if (!num(rx) || !num(ry) || !num(rot)) return false;
        // The flags are read as single characters because number() would take the "11" of a packed
        // "11 5 5" as eleven.
        sc.skipCommaWsp();
        if (!sc.flag(large)) return false;
        sc.skipCommaWsp();
        if (!sc.flag(sweep)) return false;
        if (!pt(p)) return false;
        pb.arc(cur, rx, ry, rot, large, sweep, p);
        cur = p;
        break;
      }
      case 'Z':
        pb.close();
        // Closing brings the pen back to the subpath's start, so a relative command after z is
        // measured from there.
        cur = start;
        break;
    }
    // The upper-case letter is stored, so a curve counts as the predecessor of S or T whether it
    // was written relative or absolute.
    prev = up;
  }
}

bool parsePoints(std::string_view text, std::vector<Point>& out) {
  Scanner sc(text);
  while (true) {
    sc.skipCommaWsp();
    if (sc.done()) return true;
    double x, y;
    if (!sc.number(x)) return false;
    sc.skipCommaWsp();
    if (!sc.number(y)) return false;  // an odd count is an error; the points so far are kept
    out.push_back({x, y});
  }
}

// ----------------------------------------------------------------------------------------------
// Styles

struct PaintSpec {
  // A paint as written, before ids and currentColor are looked up. It is inherited in this form
  // and turned into a Paint per shape, so a currentColor set on a group takes the colour of the
  // element painted, and a bounding-box gradient fits each shape separately.
  enum class Kind { None, Color, Url, Current } kind = Kind::None;
  uint32_t rgb = 0;
  double alpha = 1;
  std::string url;           // id without '#'
  bool hasFallback = false;  // url(#a) <colour or none>
  Kind fallbackKind = Kind::None;
  uint32_t fallbackRgb = 0;
  double fallbackAlpha = 1;
};

PaintSpec blackPaint() {
  // Only the kind needs setting, since the defaults are already rgb 0 and alpha 1. This is the
  // fill of an element when nothing declares one.
  PaintSpec p;
  p.kind = PaintSpec::Kind::Color;
  return p;
}

// Computed style at an element: the inherited properties, plus opacity gathered from groups.
struct Style {
  // The defaults are SVG's initial values, not those of LineStyle: butt caps and miter joins with
  // limit 4, where LineStyle starts with round ones and limit 3.
  PaintSpec fill = blackPaint();
  PaintSpec stroke;
  double fillOpacity = 1, strokeOpacity = 1;
  FillRule fillRule = FillRule::NonZero;
  double strokeWidth = 1;
  CapStyle cap = CapStyle::Butt;
  JointStyle join = JointStyle::Miter;
  double miterLimit = 4;
  uint32_t color = 0;  // for currentColor
  bool visible = true;
  // Product of the element's and its ancestors' opacity. True group opacity would composite
  // the group offscreen; multiplying into each shape differs only where shapes of one
  // translucent group overlap, which icon art rarely does.
  double opacity = 1;
  double ownOpacity = 1;  // the element's own declaration, not inherited
};

struct Doc;

// Everything about one import: output, warnings, and the state of the walk.
class Builder {
 public:
  // Keeps references, so the document and the result must outlive the Builder. One Builder serves
  // one run, because run() moves the finished drawing out.
  Builder(Doc& doc, SvgImport& out) : _doc(doc), _out(out) {}
  void warn(const std::string& what);
  /// Builds the art of `target` (the whole document when null); false when the file expanded
  /// past MAX_EXPANDED_ELEMENTS.
  bool run(pugi::xml_node target);

 private:
  // State handed down the tree. Each element changes its own copy, so nothing it declares reaches
  // its siblings. ctm takes the element's coordinates to those of the finished drawing.
  struct Ctx {
    Matrix ctm;
    Style style;
  };
  void visit(pugi::xml_node n, const Ctx& parent, int depth, bool honourDisplay);
  void children(pugi::xml_node n, const Ctx& ctx, int depth);
  bool applyStyle(pugi::xml_node n, Style& st);
  void declare(const std::string& prop, std::string_view value, Style& st, const Style& parent);
  bool parsePaint(std::string_view v, PaintSpec& p, const std::string& prop);
  void shape(pugi::xml_node n, const std::string& name, const Ctx& ctx);
  Paint resolvePaint(const PaintSpec& spec, double opacity, const Style& st, const Rectangle& bbox, const Matrix& ctm);
  std::shared_ptr<Gradient> gradient(pugi::xml_node n, const Rectangle& bbox, const Matrix& ctm, double opacity);
  double len(pugi::xml_node n, const char* attr, double ref, double def);
  void mapViewport(pugi::xml_node svg, double w, double h, Matrix& m);

  Doc& _doc;
  SvgImport& _out;
  Graphics _g;
  bool _tooMany = false;  // the file expanded past MAX_EXPANDED_ELEMENTS: the walk stops
  // Targets of the <use> elements being expanded at this moment. A target that is already here
  // would expand itself without end.
  std::vector<pugi::xml_node> _useStack;
  double _vpW = 0, _vpH = 0;  // viewport for percentages
};

// A parsed file with its id index, what it already warned about and the art already made.
struct Doc {
  std::string name;
  // The nodes in `ids` are handles into this tree and hold no data of their own, so they are valid
  // only as long as it is.
  pugi::xml_document xml;
  std::unordered_map<std::string, pugi::xml_node> ids;
  std::set<std::string> reported;
  double width = 0, height = 0;
  Rectangle viewBox;
  std::map<std::string, SvgImport> made;  // by id ("" for the whole file)
  /// Elements visited by every import of the file so far, <use> copies included.
  size_t expanded = 0;
};

// Guards the cache and the parse counter. fromFile() holds it through make() too, because that
// call changes the shared Doc: its finished art, its reported warnings and its element count.
std::mutex& cacheMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<Doc>>& cache() {
  static std::map<std::string, std::shared_ptr<Doc>> c;
  return c;
}
// Counts parse() calls, failed ones included. It is touched only while the mutex is held.
size_t& parses() {
  static size_t n = 0;
  return n;
}

std::string localName(pugi::xml_node n) {
  std::string s = n.name();
  return s;
}

// The plain attribute wins when an element carries both spellings.
pugi::xml_attribute hrefOf(pugi::xml_node n) {
  pugi::xml_attribute a = n.attribute("href");
  if (!a) a = n.attribute("xlink:href");
  return a;
}

std::string hrefId(pugi::xml_node n) {
  // Only references within the document count: "#a" gives "a", while "other.svg#a" and an absent
  // attribute both give an empty id.
  std::string_view v = trim(hrefOf(n).value());
  if (!v.empty() && v[0] == '#') return std::string(v.substr(1));
  return {};
}

void Builder::warn(const std::string& what) {
  // The set belongs to the Doc, so an element that is met a hundred times warns once, and a later
  // import from the same cached file does not repeat it.
  std::string msg = _doc.name + ": " + what;
  if (_doc.reported.insert(msg).second) _out.warnings.push_back(msg);
}

double Builder::len(pugi::xml_node n, const char* attr, double ref, double def) {
  // An absent attribute and an unreadable one both give `def`, but only the unreadable one warns.
  pugi::xml_attribute a = n.attribute(attr);
  if (!a) return def;
  double v;
  if (!parseLength(a.value(), ref, v)) {
    warn(std::string("invalid length ") + attr + "=\"" + a.value() + "\" on <" + n.name() + "> (ignored)");
    return def;
  }
  return v;
}

bool Builder::parsePaint(std::string_view v, PaintSpec& p, const std::string& prop) {
  v = trim(v);
  // Starts from a fresh spec, so p is overwritten even when false is returned. declare() therefore
  // parses into a local and keeps the inherited paint when the value is bad.
  p = PaintSpec{};
  if (v == "none") return true;
  if (v == "currentColor") {
    p.kind = PaintSpec::Kind::Current;
    return true;
  }
  if (v.rfind("url(", 0) == 0) {
    size_t close = v.find(')');
    if (close == std::string_view::npos) return false;
    std::string_view ref = trim(v.substr(4, close - 4));
    // Quotes around the reference are dropped, so url('#a') and url(#a) name the same id.
    if (!ref.empty() && (ref.front() == '\'' || ref.front() == '"')) ref = ref.substr(1, ref.size() - 2);
    if (ref.empty() || ref[0] != '#') return false;
    p.kind = PaintSpec::Kind::Url;
    p.url = std::string(ref.substr(1));
    std::string_view rest = trim(v.substr(close + 1));
    // A fallback that cannot be read counts as none given; the url stays valid and the declaration
    // is still accepted.
    if (!rest.empty()) {
      p.hasFallback = true;
      if (rest == "none") {
        p.fallbackKind = PaintSpec::Kind::None;
      } else if (rest == "currentColor") {
        p.fallbackKind = PaintSpec::Kind::Current;
      } else if (parseColor(rest, p.fallbackRgb, p.fallbackAlpha)) {
        p.fallbackKind = PaintSpec::Kind::Color;
      } else {
        p.hasFallback = false;
      }
    }
    return true;
  }
  if (parseColor(v, p.rgb, p.alpha)) {
    p.kind = PaintSpec::Kind::Color;
    return true;
  }
  return false;
}

// One property declaration (attribute or style entry) applied over the inherited style.
void Builder::declare(const std::string& prop, std::string_view value, Style& st, const Style& parent) {
  value = trim(value);
  // The marker is cut off so that the value parses; it has no effect on which declaration wins.
  if (size_t imp = value.find("!important"); imp != std::string_view::npos) value = trim(value.substr(0, imp));
  auto bad = [&]() { warn("invalid value " + prop + ": \"" + std::string(value) + "\" (ignored)"); };
  // By now st may hold the value of an attribute that a style entry overrides with "inherit", so
  // the value has to come from the parent's copy and not from st.
  if (value == "inherit") {
    if (prop == "fill")
      st.fill = parent.fill;
    else if (prop == "stroke")
      st.stroke = parent.stroke;
    else if (prop == "fill-opacity")
      st.fillOpacity = parent.fillOpacity;
    else if (prop == "stroke-opacity")
      st.strokeOpacity = parent.strokeOpacity;
    else if (prop == "stroke-width")
      st.strokeWidth = parent.strokeWidth;
    else if (prop == "color")
      st.color = parent.color;
    return;
  }
  // Reads a plain number or a percentage as a fraction: "50%" gives 0.5. Text left over makes it
  // fail, and `out` then stays as it was.
  auto number = [&](double& out) {
    double v;
    Scanner sc(value);
    if (!sc.number(v)) return false;
    sc.skipWsp();
    if (!sc.done() && *sc.p == '%') {
      v /= 100;
      ++sc.p;
    }
    sc.skipWsp();
    if (!sc.done()) return false;
    out = v;
    return true;
  };
  if (prop == "fill" || prop == "stroke") {
    PaintSpec p;
    if (!parsePaint(value, p, prop)) return bad();
    (prop == "fill" ? st.fill : st.stroke) = p;
  } else if (prop == "fill-opacity" || prop == "stroke-opacity" || prop == "opacity") {
    // `opacity` goes to ownOpacity, since it is not inherited. Multiplying it into the total here
    // would count it twice when an element has both the attribute and a style entry; applyStyle
    // does it once at the end.
    double v;
    if (!number(v)) return bad();
    v = std::clamp(v, 0.0, 1.0);
    if (prop == "fill-opacity")
      st.fillOpacity = v;
    else if (prop == "stroke-opacity")
      st.strokeOpacity = v;
    else
      st.ownOpacity = v;
  } else if (prop == "fill-rule") {
    if (value == "evenodd")
      st.fillRule = FillRule::EvenOdd;
    else if (value == "nonzero")
      st.fillRule = FillRule::NonZero;
    else
      bad();
  } else if (prop == "stroke-width") {
    double v;
    // Percentages of a stroke width refer to the viewport's diagonal divided by the root of 2. A
    // viewport of 300 x 400 gives about 353.6, so 1% is about 3.5.
    double diag = std::sqrt((_vpW * _vpW + _vpH * _vpH) / 2);
    if (!parseLength(value, diag, v) || v < 0) return bad();
    st.strokeWidth = v;
  } else if (prop == "stroke-linecap") {
    if (value == "butt")
      st.cap = CapStyle::Butt;
    else if (value == "round")
      st.cap = CapStyle::Round;
    else if (value == "square")
      st.cap = CapStyle::Square;
    else
      bad();
  } else if (prop == "stroke-linejoin") {
    if (value == "miter" || value == "miter-clip")
      st.join = JointStyle::Miter;
    else if (value == "round")
      st.join = JointStyle::Round;
    else if (value == "bevel")
      st.join = JointStyle::Bevel;
    else
      bad();
  } else if (prop == "stroke-miterlimit") {
    double v;
    // A miter is never shorter than the stroke is wide, so SVG rules out limits below 1.
    if (!number(v) || v < 1) return bad();
    st.miterLimit = v;
  } else if (prop == "color") {
    uint32_t rgb;
    double a;
    if (!parseColor(value, rgb, a)) return bad();
    st.color = rgb;
  } else if (prop == "visibility") {
    // A hidden group is still walked, because a child may turn itself visible again; the test is
    // made per shape in shape().
    st.visible = value == "visible";
  } else if (prop == "filter" || prop == "clip-path" || prop == "mask") {
    if (value != "none") warn("unsupported SVG property " + prop + " (ignored)");
  } else if (prop == "stroke-dasharray") {
    if (value != "none") warn("unsupported SVG property stroke-dasharray (drawn solid)");
  }
  // Anything else (font-*, text, Inkscape extras) has no effect on the shapes we draw.
}

// Applies attributes then the style attribute; false when the element is display:none.
bool Builder::applyStyle(pugi::xml_node n, Style& st) {
  static const char* const props[] = {"fill",
                                      "stroke",
                                      "fill-opacity",
                                      "stroke-opacity",
                                      "opacity",
                                      "fill-rule",
                                      "stroke-width",
                                      "stroke-linecap",
                                      "stroke-linejoin",
                                      "stroke-miterlimit",
                                      "color",
                                      "visibility",
                                      "filter",
                                      "clip-path",
                                      "mask",
                                      "stroke-dasharray"};
  // st comes in holding the parent's style and leaves holding the element's. The copy serves
  // "inherit" and keeps the parent's opacity for the product at the end.
  const Style parent = st;
  st.ownOpacity = 1;
  bool displayed = true;
  for (const char* p : props)
    if (pugi::xml_attribute a = n.attribute(p)) declare(p, a.value(), st, parent);
  if (pugi::xml_attribute d = n.attribute("display")) displayed = std::string_view(trim(d.value())) != "none";
  // Style entries are applied after the attributes and so win over them. Among entries for one
  // property the last valid one wins.
  if (pugi::xml_attribute s = n.attribute("style")) {
    std::string_view text = s.value();
    while (!text.empty()) {
      size_t semi = text.find(';');
      std::string_view decl = text.substr(0, semi);
      text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
      size_t colon = decl.find(':');
      // Skips pieces without a colon, such as the white space after a final semicolon.
      if (colon == std::string_view::npos) continue;
      std::string prop = lower(trim(decl.substr(0, colon)));
      std::string_view value = trim(decl.substr(colon + 1));
      if (prop == "display")
        displayed = value != "none";
      else
        declare(prop, value, st, parent);
    }
  }
  // Computed after all declarations, from the parent's product and the final own value: 0.5 inside
  // a group of 0.5 gives 0.25.
  st.opacity = parent.opacity * st.ownOpacity;
  return displayed;
}

void Builder::mapViewport(pugi::xml_node svg, double w, double h, Matrix& m) {
  pugi::xml_attribute vb = svg.attribute("viewBox");
  // Without a viewBox both m and the base for percentages stay as they are. With one, both change,
  // so a caller that goes on in the outer viewport has to save _vpW and _vpH.
  if (!vb) return;
  std::vector<double> v;
  Scanner sc(vb.value());
  double x;
  while (v.size() < 4) {
    sc.skipCommaWsp();
    if (!sc.number(x)) break;
    v.push_back(x);
  }
  if (v.size() != 4 || v[2] <= 0 || v[3] <= 0) {
    warn(std::string("invalid viewBox \"") + vb.value() + "\" (ignored)");
    return;
  }
  double sx = w / v[2], sy = h / v[3];
  std::string par = svg.attribute("preserveAspectRatio").value();
  std::istringstream ps(par);
  // Reading a word from an exhausted stream leaves the string alone, so these defaults survive
  // when the attribute is absent or names only the alignment.
  std::string align = "xMidYMid", mode = "meet";
  ps >> align;
  if (align == "defer") ps >> align;
  ps >> mode;
  double tx = -v[0] * sx, ty = -v[1] * sy;
  if (align != "none") {
    // "meet" takes the smaller scale so that all fits, "slice" the larger so that all is covered.
    // A 100 x 50 viewBox in 200 x 200 has scales 2 and 4; meet uses 2, leaves 100 px of height
    // over, and YMid moves the art down by 50.
    double s = mode == "slice" ? std::max(sx, sy) : std::min(sx, sy);
    sx = sy = s;
    double ex = w - v[2] * s, ey = h - v[3] * s;  // room left over
    double fx = align.find("xMid") != std::string::npos ? 0.5 : align.find("xMax") != std::string::npos ? 1 : 0;
    double fy = align.find("YMid") != std::string::npos ? 0.5 : align.find("YMax") != std::string::npos ? 1 : 0;
    tx = -v[0] * s + ex * fx;
    ty = -v[1] * s + ey * fy;
  }
  // The viewBox mapping is applied to points first and the mapping that m held before comes after
  // it. From here on percentages refer to the viewBox size, since lengths inside are in its units.
  m = Matrix{sx, 0, 0, sy, tx, ty}.concat(m);
  _vpW = v[2];
  _vpH = v[3];
}

std::shared_ptr<Gradient> Builder::gradient(pugi::xml_node n, const Rectangle& bbox, const Matrix& ctm,
                                            double opacity) {
  // Attributes and stops are inherited along href; the nearest definition wins.
  std::vector<pugi::xml_node> chain;
  // Follows the references from n, nearest first. The walk ends at a loop, at an element that is
  // no gradient, at an unknown id or after sixteen links.
  for (pugi::xml_node cur = n; cur && chain.size() < 16;) {
    if (std::find(chain.begin(), chain.end(), cur) != chain.end()) break;  // href loop
    chain.push_back(cur);
    std::string ref = hrefId(cur);
    if (ref.empty()) break;
    auto it = _doc.ids.find(ref);
    if (it == _doc.ids.end()) {
      warn("gradient '" + std::string(cur.attribute("id").value()) + "' refers to unknown id '" + ref + "'");
      break;
    }
    std::string nm = it->second.name();
    if (nm != "linearGradient" && nm != "radialGradient") break;
    cur = it->second;
  }
  auto attr = [&](const char* name) -> pugi::xml_attribute {
    for (pugi::xml_node c : chain)
      if (pugi::xml_attribute a = c.attribute(name)) return a;
    return {};
  };
  // Stops are not merged: the nearest gradient in the chain that has any supplies them all.
  pugi::xml_node stopsFrom;
  for (pugi::xml_node c : chain)
    if (c.child("stop")) {
      stopsFrom = c;
      break;
    }
  auto g = std::make_shared<Gradient>();
  if (stopsFrom) {
    double lastOffset = 0;
    for (pugi::xml_node s : stopsFrom.children("stop")) {
      Style st;  // stop-color and stop-opacity are read from attributes and style
      std::string colorText = s.attribute("stop-color").value(), opText = s.attribute("stop-opacity").value();
      std::string_view style = s.attribute("style").value();
      while (!style.empty()) {
        size_t semi = style.find(';');
        std::string_view decl = style.substr(0, semi);
        style = semi == std::string_view::npos ? std::string_view{} : style.substr(semi + 1);
        size_t colon = decl.find(':');
        if (colon == std::string_view::npos) continue;
        std::string prop = lower(trim(decl.substr(0, colon)));
        if (prop == "stop-color") colorText = std::string(trim(decl.substr(colon + 1)));
        if (prop == "stop-opacity") opText = std::string(trim(decl.substr(colon + 1)));
      }
      GradientStop gs;
      double alpha = 1;
      if (!colorText.empty() && !parseColor(colorText, gs.color.rgb, alpha))
        warn("invalid stop-color \"" + colorText + "\" (black used)");
      double op = 1;
      if (!opText.empty()) {
        Scanner sc(opText);
        if (!sc.number(op)) op = 1;
      }
      double off = 0;
      {
        Scanner sc(s.attribute("offset").value());
        if (sc.number(off) && !sc.done() && *sc.p == '%') off /= 100;
      }
      // Offsets may not run backwards: 0.6 followed by 0.4 becomes 0.6 and 0.6, a hard edge.
      off = std::clamp(off, lastOffset, 1.0);
      lastOffset = off;
      gs.ratio = off;
      // The fill or stroke opacity is worked into the stops, so the Gradient belongs to this one
      // paint and cannot be shared with a shape of another opacity.
      gs.color.alpha = std::clamp(alpha * op, 0.0, 1.0) * opacity;
      g->stops.push_back(gs);
    }
  }
  if (g->stops.empty()) return nullptr;  // no stops: painted as none

  // In bounding-box units the reference is 1, so "50%" and "0.5" mean the same and the box is
  // brought in later by the matrix. In user space, percentages refer to the current viewport.
  bool userSpace = std::string_view(attr("gradientUnits").value()) == "userSpaceOnUse";
  double rw = userSpace ? _vpW : 1, rh = userSpace ? _vpH : 1;
  double rd = userSpace ? std::sqrt((_vpW * _vpW + _vpH * _vpH) / 2) : 1;
  auto coord = [&](const char* name, double ref, double def) {
    pugi::xml_attribute a = attr(name);
    double v;
    if (!a || !parseLength(a.value(), ref, v)) return def;
    return v;
  };
  bool linear = std::string_view(n.name()) == "linearGradient";
  if (linear) {
    g->type = GradientType::Linear;
    g->x1 = coord("x1", rw, 0);
    g->y1 = coord("y1", rh, 0);
    g->x2 = coord("x2", rw, rw);
    g->y2 = coord("y2", rh, 0);
  } else {
    g->type = GradientType::Radial;
    g->x1 = coord("cx", rw, rw / 2);
    g->y1 = coord("cy", rh, rh / 2);
    g->r = coord("r", rd, rd / 2);
    // The focal point defaults to the centre as already resolved, so these two lines have to
    // follow those for x1 and y1.
    g->fx = coord("fx", rw, g->x1);
    g->fy = coord("fy", rh, g->y1);
    // A focal point outside the circle is moved onto it, as SVG 1.1 renderers do.
    double dx = g->fx - g->x1, dy = g->fy - g->y1, d = std::hypot(dx, dy);
    if (d > g->r * 0.999 && d > 0) {
      // The point keeps its direction from the centre and ends just inside the rim: with radius
      // 10, one that lies 20 to the right of the centre moves to 9.99.
      g->fx = g->x1 + dx / d * g->r * 0.999;
      g->fy = g->y1 + dy / d * g->r * 0.999;
    }
  }
  std::string spread = attr("spreadMethod").value();
  if (!spread.empty() && spread != "pad") warn("unsupported gradient spreadMethod=\"" + spread + "\" (pad used)");
  Matrix gm;
  if (pugi::xml_attribute t = attr("gradientTransform")) {
    if (auto m = parseTransform(t.value()))
      gm = *m;
    else
      warn(std::string("invalid gradientTransform \"") + t.value() + "\" (ignored)");
  }
  if (!userSpace) {
    if (bbox.width <= 0 || bbox.height <= 0) return nullptr;  // bounding-box units need an area
    // Stretches the unit square over the box, after gradientTransform. For a box at (20, 10) of
    // size 100 x 40, the point (0.5, 0.5) lands on (70, 30).
    gm = gm.concat(Matrix{bbox.width, 0, 0, bbox.height, bbox.x, bbox.y});
  }
  // shape() moves the points of the path by ctm, so the gradient has to take the same step to stay
  // in place on it.
  g->matrix = gm.concat(ctm);
  return g;
}

Paint Builder::resolvePaint(const PaintSpec& spec, double opacity, const Style& st, const Rectangle& bbox,
                            const Matrix& ctm) {
  Paint p;
  auto solid = [&](uint32_t rgb, double a) {
    p.kind = Paint::Kind::Solid;
    p.color = {rgb, std::clamp(a * opacity, 0.0, 1.0)};
  };
  PaintSpec::Kind kind = spec.kind;
  uint32_t rgb = spec.rgb;
  double alpha = spec.alpha;
  if (kind == PaintSpec::Kind::Url) {
    auto it = _doc.ids.find(spec.url);
    std::string nm = it == _doc.ids.end() ? "" : it->second.name();
    // A gradient that gives nothing, for want of stops or of a box with an area, leaves the paint
    // at none. The fallback colour is used only when the reference is not a gradient.
    if (nm == "linearGradient" || nm == "radialGradient") {
      if (auto g = gradient(it->second, bbox, ctm, opacity)) {
        // A single stop has no ramp and becomes a solid colour. Its alpha already contains the
        // opacity, so it does not go through solid(), which would multiply it in again.
        if (g->stops.size() == 1) {
          p.kind = Paint::Kind::Solid;
          p.color = g->stops[0].color;
        } else {
          p.kind = Paint::Kind::Gradient;
          p.gradient = std::move(g);
        }
      }
      return p;
    }
    if (it == _doc.ids.end())
      warn("paint refers to unknown id '" + spec.url + "'");
    else
      warn("unsupported SVG element <" + nm + "> (ignored)");
    if (!spec.hasFallback) return p;
    // The fallback takes the place of the original spec and is resolved by the same code as a
    // directly written colour.
    kind = spec.fallbackKind;
    rgb = spec.fallbackRgb;
    alpha = spec.fallbackAlpha;
  }
  if (kind == PaintSpec::Kind::Color)
    solid(rgb, alpha);
  else if (kind == PaintSpec::Kind::Current)
    solid(st.color, 1);
  return p;
}

void Builder::shape(pugi::xml_node n, const std::string& name, const Ctx& ctx) {
  // The geometry is built in the element's own coordinates. The order below matters: the box is
  // measured first, then the points are moved by ctm, and the paints get both the unmoved box and
  // ctm.
  PathBuilder pb;
  if (name == "path") {
    if (!parsePathData(n.attribute("d").value(), pb))
      warn(std::string("bad path data in <path") +
           (n.attribute("id") ? std::string(" id=\"") + n.attribute("id").value() + "\"" : "") +
           "> (drawn up to the error)");
  } else if (name == "rect") {
    double x = len(n, "x", _vpW, 0), y = len(n, "y", _vpH, 0);
    double w = len(n, "width", _vpW, 0), h = len(n, "height", _vpH, 0);
    if (w <= 0 || h <= 0) return;
    bool hasRx = n.attribute("rx"), hasRy = n.attribute("ry");
    double rx = len(n, "rx", _vpW, 0), ry = len(n, "ry", _vpH, 0);
    // One radius given stands for both. Each is then limited to half its side, so a width of 10
    // with rx 8 uses 5 and the corner arcs meet without crossing.
    if (hasRx && !hasRy) ry = rx;
    if (hasRy && !hasRx) rx = ry;
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    if (rx > 0 && ry > 0) {
      // Runs clockwise on screen from the right end of the top-left corner, and each arc is a
      // small quarter turn with sweep set.
      pb.move({x + rx, y});
      pb.line({x + w - rx, y});
      pb.arc({x + w - rx, y}, rx, ry, 0, false, true, {x + w, y + ry});
      pb.line({x + w, y + h - ry});
      pb.arc({x + w, y + h - ry}, rx, ry, 0, false, true, {x + w - rx, y + h});
      pb.line({x + rx, y + h});
      pb.arc({x + rx, y + h}, rx, ry, 0, false, true, {x, y + h - ry});
      pb.line({x, y + ry});
      pb.arc({x, y + ry}, rx, ry, 0, false, true, {x + rx, y});
    } else {
      pb.move({x, y});
      pb.line({x + w, y});
      pb.line({x + w, y + h});
      pb.line({x, y + h});
    }
    pb.close();
  } else if (name == "circle" || name == "ellipse") {
    double cx = len(n, "cx", _vpW, 0), cy = len(n, "cy", _vpH, 0), rx, ry;
    if (name == "circle") {
      // A circle's radius belongs to neither axis, so its percentage refers to the same normalised
      // diagonal as a stroke width.
      rx = ry = len(n, "r", std::sqrt((_vpW * _vpW + _vpH * _vpH) / 2), 0);
    } else {
      // -1 marks a radius that was not given. When neither is, both stay negative and the element
      // draws nothing.
      rx = len(n, "rx", _vpW, -1);
      ry = len(n, "ry", _vpH, -1);
      if (rx < 0) rx = ry;  // "auto" takes the other radius
      if (ry < 0) ry = rx;
    }
    if (rx <= 0 || ry <= 0) return;
    // Two half turns rather than one full one, because arc() draws nothing between equal end
    // points.
    pb.move({cx + rx, cy});
    pb.arc({cx + rx, cy}, rx, ry, 0, false, true, {cx - rx, cy});
    pb.arc({cx - rx, cy}, rx, ry, 0, false, true, {cx + rx, cy});
    pb.close();
  } else if (name == "line") {
    pb.move({len(n, "x1", _vpW, 0), len(n, "y1", _vpH, 0)});
    pb.line({len(n, "x2", _vpW, 0), len(n, "y2", _vpH, 0)});
  } else {  // polyline, polygon
    std::vector<Point> pts;
    if (!parsePoints(n.attribute("points").value(), pts)) warn("bad points in <" + name + "> (drawn up to the error)");
    if (pts.size() < 2) return;
    pb.move(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) pb.line(pts[i]);
    if (name == "polygon") pb.close();
  }
  if (pb.ops.empty() || !ctx.style.visible) return;

  const Style& st = ctx.style;
  PathItem item;
  item.ops = std::move(pb.ops);
  item.pts = std::move(pb.pts);
  // Object bounding box (untransformed geometry) for gradients in bounding-box units.
  Rectangle bbox;
  {
    // A throwaway drawing does the measuring, so curves are handled by the bounds code of
    // Graphics. Stroke widths are left out, as bounding-box units refer to the geometry alone.
    PathItem probe;
    probe.ops = item.ops;
    probe.pts = item.pts;
    probe.fill.kind = Paint::Kind::Solid;
    Graphics tmp;
    tmp.addItem(std::move(probe));
    bbox = tmp.bounds(false);
  }
  for (Point& p : item.pts) p = ctx.ctm.transform(p);
  // A line encloses no area, so it gets no fill, even though the inherited fill is black by
  // default.
  item.fill = name == "line" ? Paint{} : resolvePaint(st.fill, st.fillOpacity, st, bbox, ctx.ctm);
  item.fillRule = st.fillRule;
  // In SVG a width of 0 means no stroke, while a LineStyle thickness of 0 means a hairline;
  // without this test such shapes would gain a thin outline.
  if (st.strokeWidth > 0) {
    item.line.paint = resolvePaint(st.stroke, st.strokeOpacity, st, bbox, ctx.ctm);
    // A pen under a non-uniform transform is an ellipse; a round pen of the mean scale is close
    // enough for art that scales evenly, which is what designers hand us.
    item.line.thickness = st.strokeWidth * std::sqrt(std::abs(ctx.ctm.determinant()));
    item.line.caps = st.cap;
    item.line.joints = st.join;
    item.line.miterLimit = st.miterLimit;
  }
  item.opacity = st.opacity;
  // An item without any paint is left out, so it adds nothing to the list that renderers walk.
  // Items are added in document order, which is the painting order.
  if (item.fill.kind == Paint::Kind::None && item.line.paint.kind == Paint::Kind::None) return;
  _g.addItem(std::move(item));
}

void Builder::children(pugi::xml_node n, const Ctx& ctx, int depth) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element) visit(c, ctx, depth + 1, true);
}

void Builder::visit(pugi::xml_node n, const Ctx& parent, int depth, bool honourDisplay) {
  // <use> multiplies what it refers to: a few kilobytes of nested uses can ask for billions.
  if (_tooMany || ++_doc.expanded > SvgImporter::MAX_EXPANDED_ELEMENTS) {
    // The flag makes each further visit return at once, so the walk unwinds quickly and run()
    // reports failure. The count is kept in the Doc, so imports of several ids from one file draw
    // on the same limit.
    _tooMany = true;
    return;
  }
  // The walk is recursive, so its depth is limited to protect the call stack. Steps through <use>
  // count as well.
  if (depth > 256) {
    warn("elements nested too deeply (the rest ignored)");
    return;
  }
  std::string name = localName(n);
  if (name.find(':') != std::string::npos) return;  // editor extensions (sodipodi:, inkscape:)
  static const std::set<std::string> silent = {"defs",           "title",          "desc", "metadata", "symbol",
                                               "linearGradient", "radialGradient", "stop", "script"};
  static const std::set<std::string> shapes = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
  // These are skipped without a warning: they draw nothing in place and matter only when something
  // refers to them, if at all.
  if (silent.count(name)) return;
  bool isGroup = name == "g" || name == "a" || name == "svg" || name == "use";
  if (!isGroup && !shapes.count(name)) {
    warn("unsupported SVG element <" + name + "> (ignored)");
    return;
  }
  Ctx ctx = parent;
  bool displayed = applyStyle(n, ctx.style);
  // honourDisplay is false only for an element that was itself asked for by id, which is drawn
  // even when it is hidden.
  if (!displayed && honourDisplay) return;
  if (pugi::xml_attribute t = n.attribute("transform")) {
    // The element's own transform acts on points before those of its ancestors.
    if (auto m = parseTransform(t.value()))
      ctx.ctm = m->concat(ctx.ctm);
    else
      warn(std::string("invalid transform \"") + t.value() + "\" on <" + name + "> (ignored)");
  }
  if (shapes.count(name)) {
    shape(n, name, ctx);
  } else if (name == "use") {
    std::string ref = hrefId(n);
    auto it = _doc.ids.find(ref);
    if (ref.empty() || it == _doc.ids.end()) {
      warn("<use> refers to unknown id '" + ref + "'");
      return;
    }
    pugi::xml_node target = it->second;
    if (std::find(_useStack.begin(), _useStack.end(), target) != _useStack.end()) {
      warn("<use> of '" + ref + "' refers to itself (ignored)");
      return;
    }
    // The offset is put in front of the matrix that already holds the transform of the <use>, so
    // points are moved by x and y first and transformed after that.
    ctx.ctm = Matrix::translation(len(n, "x", _vpW, 0), len(n, "y", _vpH, 0)).concat(ctx.ctm);
    _useStack.push_back(target);
    // visit() skips a symbol by its name, so its children are drawn from here with the symbol's
    // style applied.
    if (std::string_view(target.name()) == "symbol") {
      Ctx sc = ctx;
      if (applyStyle(target, sc.style)) children(target, sc, depth + 1);
    } else {
      // The target gets the context of the <use>, so it inherits style and matrix from where it is
      // used and not from where it is defined.
      visit(target, ctx, depth + 1, true);
    }
    // Popped again so that a later <use> may draw the same target; only nesting is refused, not
    // repetition.
    _useStack.pop_back();
  } else if (name == "svg" && depth > 0) {  // nested viewport
    // These lengths are resolved while the outer viewport is still set, because percentages on a
    // nested svg refer to its surroundings.
    double x = len(n, "x", _vpW, 0), y = len(n, "y", _vpH, 0);
    double w = len(n, "width", _vpW, _vpW), h = len(n, "height", _vpH, _vpH);
    double saveW = _vpW, saveH = _vpH;
    _vpW = w;
    _vpH = h;
    Matrix m;
    mapViewport(n, w, h, m);
    // Inner coordinates go through the viewBox first, then to the element's position, then through
    // everything outside.
    ctx.ctm = m.concat(Matrix::translation(x, y)).concat(ctx.ctm);
    children(n, ctx, depth);
    // The siblings that follow take their percentages from the outer viewport again.
    _vpW = saveW;
    _vpH = saveH;
  } else {
    children(n, ctx, depth);
  }
}

bool Builder::run(pugi::xml_node target) {
  pugi::xml_node root = _doc.xml.document_element();
  // prepare() fills the box with the document size when the file has no usable viewBox, so
  // percentages have a base either way.
  _vpW = _doc.viewBox.width;
  _vpH = _doc.viewBox.height;
  Ctx ctx;
  mapViewport(root, _doc.width, _doc.height, ctx.ctm);
  _vpW = _doc.viewBox.width;
  _vpH = _doc.viewBox.height;
  if (!target || target == root) {
    // The root's style is applied here and its children are visited directly, because visit()
    // would handle the root as an element of its own and count it.
    Ctx rc = ctx;
    applyStyle(root, rc.style);
    children(root, rc, 0);
  } else {
    // Styles and transforms of the ancestors, outermost first; their display is not honoured.
    std::vector<pugi::xml_node> path;
    // Parents come innermost first, so the list is walked backwards below: the outer transform
    // must be in ctm before an inner one is put in front of it.
    for (pugi::xml_node a = target.parent(); a && a != root && a.type() == pugi::node_element; a = a.parent())
      path.push_back(a);
    applyStyle(root, ctx.style);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      applyStyle(*it, ctx.style);
      if (pugi::xml_attribute t = it->attribute("transform"))
        if (auto m = parseTransform(t.value())) ctx.ctm = m->concat(ctx.ctm);
    }
    std::string nm = target.name();
    // visit() passes over both names without drawing, so their children are walked from here.
    if (nm == "symbol" || nm == "defs") {
      applyStyle(target, ctx.style);  // a container asked for by id is drawn even if hidden
      children(target, ctx, 1);
    } else {
      visit(target, ctx, 1, false);
    }
  }
  _out.graphics = std::make_shared<Graphics>(std::move(_g));
  return !_tooMany;
}

// ----------------------------------------------------------------------------------------------
// Documents

// Builds the index and the document size; an error message on failure.
std::string prepare(Doc& d) {
  pugi::xml_node root = d.xml.document_element();
  if (!root) return d.name + ": no root element";
  // Some exporters write every element with an "svg:" prefix; drop it once here.
  for (std::vector<pugi::xml_node> todo{root}; !todo.empty();) {
    pugi::xml_node n = todo.back();
    todo.pop_back();
    // The new name is copied out first: pugixml must not copy a name over itself.
    if (std::strncmp(n.name(), "svg:", 4) == 0) n.set_name(std::string(n.name() + 4).c_str());
    for (pugi::xml_node c : n.children())
      if (c.type() == pugi::node_element) todo.push_back(c);
  }
  if (std::string_view(root.name()) != "svg") return d.name + ": root element is <" + root.name() + ">, not <svg>";
  // Index every id (first definition wins, as in browsers).
  std::vector<pugi::xml_node> stack{root};
  while (!stack.empty()) {
    pugi::xml_node n = stack.back();
    stack.pop_back();
    if (pugi::xml_attribute id = n.attribute("id")) d.ids.emplace(id.value(), n);
    // Children are pushed last to first and so are taken off in document order. emplace() keeps an
    // existing entry, and the two together let the first definition of an id win.
    for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
      if (c.type() == pugi::node_element) stack.push_back(c);
  }
  double vb[4] = {0, 0, 0, 0};
  bool hasVb = false;
  if (pugi::xml_attribute a = root.attribute("viewBox")) {
    Scanner sc(a.value());
    int k = 0;
    for (; k < 4; ++k) {
      sc.skipCommaWsp();
      if (!sc.number(vb[k])) break;
    }
    // All four numbers and a positive size are needed; otherwise the viewBox counts as absent.
    hasVb = k == 4 && vb[2] > 0 && vb[3] > 0;
  }
  // A percentage has nothing to refer to at the root, so it falls back like an absent or
  // unreadable size. With viewBox "0 0 24 24", width="100%" gives 24.
  auto size = [&](const char* attr, double fallback) {
    pugi::xml_attribute a = root.attribute(attr);
    double v;
    std::string_view t = trim(a.value());
    if (!a || t.empty() || t.back() == '%' || !parseLength(t, 0, v) || v <= 0) return fallback;
    return v;
  };
  d.width = size("width", hasVb ? vb[2] : 0);
  d.height = size("height", hasVb ? vb[3] : 0);
  d.viewBox = hasVb ? Rectangle{vb[0], vb[1], vb[2], vb[3]} : Rectangle{0, 0, d.width, d.height};
  return {};
}

std::string parse(Doc& d, const char* data, size_t size) {
  // load_buffer works on a copy of its own, so the caller's text may go away once this returns.
  pugi::xml_parse_result r = d.xml.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single);
  ++parses();
  if (!r) {
    size_t off = std::min(static_cast<size_t>(std::max<ptrdiff_t>(r.offset, 0)), size);
    size_t line = 1 + static_cast<size_t>(std::count(data, data + off, '\n'));
    return d.name + ":" + std::to_string(line) + ": XML parse error: " + r.description();
  }
  return prepare(d);
}

SvgImport make(Doc& d, const std::string& id) {
  // A repeated import copies the stored result, and the copy points to the same Graphics. The
  // caller must therefore hold the mutex when the Doc comes from the cache.
  auto done = d.made.find(id);
  if (done != d.made.end()) {
    SvgImport again = done->second;
    again.warnings.clear();  // already reported by the first import
    return again;
  }
  SvgImport out;
  out.width = d.width;
  out.height = d.height;
  out.viewBox = d.viewBox;
  pugi::xml_node target;
  if (!id.empty()) {
    // An unknown id is an error of this one call; it is not stored, and the Doc stays usable for
    // other ids.
    auto it = d.ids.find(id);
    if (it == d.ids.end()) {
      out.error = d.name + ": no element with id '" + id + "'";
      return out;
    }
    target = it->second;
  }
  Builder b(d, out);
  if (!b.run(target)) {
    // Drops the partial art, size and warnings, so a failed import carries nothing but its error.
    // It returns before the result could be stored.
    out = {};
    out.error = d.name + ": the file draws more than " + std::to_string(SvgImporter::MAX_EXPANDED_ELEMENTS) +
                " elements once its <use> copies are made";
    return out;
  }
  d.made.emplace(id, out);
  return out;
}

SvgImport fromFile(const std::string& path, const std::string& id) {
  // Held during reading and parsing as well, so two threads asking for the same file parse it
  // once: the second waits and then finds the entry.
  std::lock_guard<std::mutex> lock(cacheMutex());
  std::error_code ec;
  // The canonical path makes "a/../b.svg" and "b.svg" share one entry. When it cannot be worked
  // out, the path as given serves as the key.
  std::string key = std::filesystem::weakly_canonical(path, ec).string();
  if (ec || key.empty()) key = path;
  // A cached file is not read again, even if it has changed on disk, until clearCache() is called.
  auto it = cache().find(key);
  if (it == cache().end()) {
    SvgImport fail;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      fail.error = path + ": cannot open SVG file (" +
                   (std::filesystem::exists(path, ec) ? "not readable" : "no such file") + ")";
      return fail;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto d = std::make_shared<Doc>();
    d->name = path;
    if (text.empty()) {
      fail.error = path + ": the SVG file is empty";
      return fail;
    }
    std::string err = parse(*d, text.data(), text.size());
    if (!err.empty()) {
      fail.error = err;
      return fail;  // failures are not cached: the file may be fixed while the program runs
    }
    it = cache().emplace(key, std::move(d)).first;
  }
  return make(*it->second, id);
}

}  // namespace

// An empty id stands for the whole file in fromFile() and make().
SvgImport SvgImporter::importFile(const std::string& path) { return fromFile(path, {}); }

SvgImport SvgImporter::importElement(const std::string& path, const std::string& id) {
  // Refused here because fromFile() would take an empty id as a request for the whole file.
  if (id.empty()) {
    SvgImport r;
    r.error = path + ": an empty id was asked for";
    return r;
  }
  return fromFile(path, id);
}

SvgImport SvgImporter::importText(std::string_view svg, const std::string& name, const std::string& id) {
  // This Doc lives for one call and does not enter the cache, so importing the same text again
  // parses it again.
  Doc d;
  d.name = name;
  std::string err;
  {
    // The lock is needed for the shared parse counter only. make() runs outside it because it
    // works on the local Doc, which no other thread can see.
    std::lock_guard<std::mutex> lock(cacheMutex());
    err = parse(d, svg.data(), svg.size());
  }
  if (!err.empty()) {
    SvgImport r;
    r.error = err;
    return r;
  }
  return make(d, id);
}

void SvgImporter::clearCache() {
  std::lock_guard<std::mutex> lock(cacheMutex());
  // Results already handed out stay usable, since they hold their Graphics by shared pointer. The
  // parse counter is not reset, so it shows that the next import parses again.
  cache().clear();
}

size_t SvgImporter::parseCount() {
  std::lock_guard<std::mutex> lock(cacheMutex());
  return parses();
}

}  // namespace rt
