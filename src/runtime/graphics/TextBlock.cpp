/*
 * Lays out and draws static text with cairo, choosing fonts through fontconfig. A requested family
 * is resolved once per process to itself or to the default, and that answer is used for both
 * measuring and drawing. `layout()` splits and wraps the text into positioned lines; the
 * accessors, `bounds()` and `render()` call it first, and it does nothing until a setter
 * invalidates the result. One mutex guards the table of resolved families and the warning handler,
 * while measuring uses a separate scratch context per thread.
 */
#include "runtime/graphics/TextBlock.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <mutex>
#include <set>

// fontconfig keeps its configuration and the patterns cairo's font cache hands it until the
// process ends, which LeakSanitizer reports as leaks of every program that draws text. They are
// not ours to free (fontconfig offers no safe teardown while cairo may still use them).
#if defined(__SANITIZE_ADDRESS__)
#define ZEN_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEN_LSAN 1
#endif
#endif
#ifdef ZEN_LSAN
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace rt {

namespace {

// As a function-local static, the mutex is built on first use, so it also works when called from
// another file's static initialisers.
std::mutex& fontMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const std::string&)>& warningHandler() {
  static std::function<void(const std::string&)> h = [](const std::string& msg) { std::cerr << msg << "\n"; };
  return h;
}

std::string lower(std::string s) {
  // The cast to unsigned char matters: `std::tolower` is undefined for negative values, which
  // UTF-8 bytes become where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// True when fontconfig's best match for the family carries that family name.
bool familyInstalled(const std::string& family) {
  // Generic names are aliases: fontconfig answers them with a concrete family, so the name
  // comparison below would reject them.
  static const std::set<std::string> generic = {"sans-serif", "sans", "serif", "monospace", "mono"};
  if (generic.count(lower(family))) return true;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Both substitutions must run before `FcFontMatch`. The match is the nearest font even when the
  // family is absent, so a non-null result alone proves nothing.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  bool found = false;
  if (match) {
    FcChar8* name = nullptr;
    // A font can carry several family names, so each is compared. The strings belong to `match`
    // and must be read before it is destroyed.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      if (lower(reinterpret_cast<const char*>(name)) == lower(family)) found = true;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return found;
}

// The family to draw for a requested one; reports a missing family the first time.
std::string resolveFamily(const std::string& family) {
  // The notice is only built under the lock and delivered after it is released, since the mutex is
  // not recursive and a handler may call `setWarningHandler` or draw text itself.
  std::string notice;
  std::string result;
  {
    std::lock_guard<std::mutex> lock(fontMutex());
    static std::map<std::string, std::string> resolved;
    auto it = resolved.find(family);
    if (it != resolved.end()) return it->second;
    if (!family.empty() && familyInstalled(family)) {
      result = family;
    } else {
      result = TextBlock::DEFAULT_FONT;
      notice = "TextBlock: font '" + family + "' is not installed; using '" + TextBlock::DEFAULT_FONT + "'";
      if (!familyInstalled(TextBlock::DEFAULT_FONT))
        notice += " (which is not installed either: glyphs come from fontconfig's choice)";
    }
    // Fallbacks are stored under the requested name too, so later requests return early without a
    // second notice.
    resolved.emplace(family, result);
  }
  if (!notice.empty()) {
    std::function<void(const std::string&)> h;
    {
      std::lock_guard<std::mutex> lock(fontMutex());
      h = warningHandler();
    }
    if (h) h(notice);
  }
  return result;
}

struct ScratchContext {
  // Members initialise in declaration order, so the surface must stay before the context made from
  // it. One pixel is enough because only measuring happens here.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  ~ScratchContext() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
};

void selectFont(cairo_t* cr, const std::string& family, double size, bool bold, bool italic) {
  cairo_select_font_face(cr, family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  // Unhinted metrics keep the layout the same at every scale; slight outline hinting and grey
  // antialiasing keep glyphs crisp at the scale they are finally drawn at, on any target.
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

// Returns the index after the character at `i` by skipping continuation bytes (10xxxxxx): for the
// bytes C3 A9 at 0 it gives 2. It advances at least one byte even on malformed text, so callers'
// loops end.
size_t utf8Next(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

}  // namespace

TextBlock::TextBlock(std::string text, double size, uint32_t rgb)
    : _text(std::move(text)), _size(size > 0 ? size : 1), _rgb(rgb & 0xFFFFFF) {}

// An empty handler silences the notices. Families already resolved are not reported again to a new
// handler.
void TextBlock::setWarningHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> lock(fontMutex());
  warningHandler() = std::move(handler);
}

std::string TextBlock::resolvedFont() const { return resolveFamily(_font); }

void TextBlock::layout() const {
  if (_layoutValid) return;
  _lines.clear();
  thread_local ScratchContext scratch;
  cairo_t* cr = scratch.cr;
  // The scratch context still holds the font of the last block laid out on this thread, so it is
  // selected anew.
  selectFont(cr, resolveFamily(_font), _size, _bold, _italic);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  _ascent = fe.ascent;
  _lineHeight = fe.ascent + fe.descent;
  auto measure = [&](const std::string& s) {
    if (s.empty()) return 0.0;
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    // The advance, unlike the ink width, includes leading and trailing spaces.
    return te.x_advance;
  };
  const bool wrap = _wordWrap && _width > 0;
  // The tiny tolerance keeps rounding from wrapping a line that exactly fills the width.
  const double limit = _width + 1e-9;
  std::vector<std::string> out;
  // Splits a word that is wider than the block between characters.
  auto breakWord = [&](const std::string& word, std::string& rest) {
    std::string chunk;
    for (size_t i = 0; i < word.size();) {
      size_t j = utf8Next(word, i);
      std::string next = chunk + word.substr(i, j - i);
      // A character wider than the block still gets a line of its own, because an empty chunk is
      // never pushed.
      if (!chunk.empty() && measure(next) > limit) {
        out.push_back(chunk);
        chunk = word.substr(i, j - i);
      } else {
        chunk = std::move(next);
      }
      i = j;
    }
    // The last piece becomes the current line so that following words can join it: if three
    // characters fit, "abcdefgh" pushes "abc" and "def" and leaves "gh".
    rest = chunk;
  };
  size_t start = 0;
  if (!_text.empty()) {
    while (true) {
      size_t nl = _text.find('\n', start);
      std::string para = _text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (!para.empty() && para.back() == '\r') para.pop_back();
      if (!wrap) {
        out.push_back(para);
      } else {
        std::string line;
        bool first = true;
        size_t i = 0;
        while (i < para.size()) {
          size_t ws = i;
          while (i < para.size() && para[i] == ' ') ++i;
          std::string spaces = para.substr(ws, i - ws);
          size_t we = i;
          while (i < para.size() && para[i] != ' ') ++i;
          std::string word = para.substr(we, i - we);
          // Spaces before a paragraph's first word are kept as indentation and count towards the
          // width.
          std::string candidate = (first || !line.empty()) ? line + spaces + word : word;
          first = false;
          if (word.empty()) {  // trailing spaces stay only where they fit
            if (measure(candidate) <= limit) line = std::move(candidate);
            break;
          }
          if (measure(candidate) <= limit) {
            line = std::move(candidate);
          } else if (line.empty() || line.find_first_not_of(' ') == std::string::npos) {
            breakWord(candidate, line);
          } else {
            out.push_back(line);  // spaces at the break are dropped
            if (measure(word) <= limit)
              line = word;
            else
              breakWord(word, line);
          }
        }
        // Also runs for an empty paragraph, so a blank line keeps its height; "a\n" yields two
        // lines.
        out.push_back(line);
      }
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  double widest = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    Line l;
    l.text = std::move(out[i]);
    l.width = measure(l.text);
    // With ascent 10, line height 14 and spacing 2, the baselines fall at 10, 26 and 42.
    l.baseline = _ascent + static_cast<double>(i) * (_lineHeight + _lineSpacing);
    widest = std::max(widest, l.width);
    _lines.push_back(std::move(l));
  }
  const double box = _width > 0 ? _width : widest;
  for (Line& l : _lines) {
    if (_align == TextAlign::Center)
      l.x = (box - l.width) / 2;
    else if (_align == TextAlign::Right)
      l.x = box - l.width;
  }
  _layoutValid = true;
}

const std::vector<TextBlock::Line>& TextBlock::lines() const {
  layout();
  return _lines;
}

double TextBlock::lineHeight() const {
  layout();
  return _lineHeight;
}

Rectangle TextBlock::bounds() const {
  layout();
  double l = 1e300, r = -1e300;
  for (const Line& ln : _lines) {
    if (ln.width <= 0) continue;
    l = std::min(l, ln.x);
    r = std::max(r, ln.x + ln.width);
  }
  // No line had a positive width. Returning here also keeps `size() - 1` below from wrapping
  // around when there are no lines.
  if (l > r) return {};
  // Blank lines count towards the height: three lines of 14 with spacing 2 give 46.
  double h = static_cast<double>(_lines.size()) * _lineHeight + static_cast<double>(_lines.size() - 1) * _lineSpacing;
  return {l, 0, r - l, h};
}

void TextBlock::render(cairo_t* cr) const {
  layout();
  if (_lines.empty() || _alpha <= 0) return;
  cairo_save(cr);
  // `layout()` set the font on the scratch context only; the target needs the same settings for
  // glyphs to match the measured positions.
  selectFont(cr, resolveFamily(_font), _size, _bold, _italic);
  cairo_set_source_rgba(cr, ((_rgb >> 16) & 0xFF) / 255.0, ((_rgb >> 8) & 0xFF) / 255.0, (_rgb & 0xFF) / 255.0,
                        std::min(1.0, _alpha));
  for (const Line& l : _lines) {
    if (l.text.empty()) continue;
    cairo_move_to(cr, l.x, l.baseline);
    cairo_show_text(cr, l.text.c_str());
  }
  // `cairo_restore` does not bring back the path, so the current point left by `cairo_show_text`
  // is cleared explicitly.
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace rt
