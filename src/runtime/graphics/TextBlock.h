#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "runtime/graphics/ContentVersion.h"
#include "runtime/geom/Rectangle.h"

typedef struct _cairo cairo_t;

namespace rt {

/// Horizontal placement of each line inside the block's width.
enum class TextAlign { Left, Center, Right };

/// Static text: one font, size and colour, lines split at '\n' and optionally wrapped at the
/// width. Local coordinates: the block's top-left corner is (0, 0), the first line's top at y 0.
/// Layout uses unhinted metrics, so it scales linearly; glyphs are drawn by cairo under the
/// caller's full transform, so they stay crisp at the final scale.
class TextBlock {
 public:
  /// The family used when none is set or the asked one is not installed.
  static constexpr const char* DEFAULT_FONT = "DejaVu Sans";

  /// One laid-out line: its text, left edge, baseline and advance width.
  struct Line {
    std::string text;
    double x = 0, baseline = 0, width = 0;
  };

  TextBlock() = default;
  explicit TextBlock(std::string text, double size = 12, uint32_t rgb = 0);

  const std::string& text() const { return _text; }
  void setText(std::string t) {
    _text = std::move(t);
    touch();
  }
  /// Font family name; a missing family falls back to DEFAULT_FONT (reported once per family).
  const std::string& font() const { return _font; }
  void setFont(std::string family) {
    _font = std::move(family);
    touch();
  }
  /// Font size in px (the em size).
  double size() const { return _size; }
  void setSize(double px) {
    _size = px > 0 ? px : 1;
    touch();
  }
  /// Colour 0xRRGGBB and its alpha 0..1.
  uint32_t color() const { return _rgb; }
  double alpha() const { return _alpha; }
  void setColor(uint32_t rgb, double alpha = 1) {
    _rgb = rgb & 0xFFFFFF;
    _alpha = alpha;
    touch();
  }
  bool bold() const { return _bold; }
  void setBold(bool b) {
    _bold = b;
    touch();
  }
  bool italic() const { return _italic; }
  void setItalic(bool i) {
    _italic = i;
    touch();
  }
  TextAlign align() const { return _align; }
  void setAlign(TextAlign a) {
    _align = a;
    touch();
  }
  /// Width of the block that lines align in (and wrap at); 0: as wide as the longest line.
  double width() const { return _width; }
  void setWidth(double w) {
    _width = w > 0 ? w : 0;
    touch();
  }
  /// Extra px between one line's bottom and the next line's top.
  double lineSpacing() const { return _lineSpacing; }
  void setLineSpacing(double px) {
    _lineSpacing = px;
    touch();
  }
  /// Breaks lines between words (inside a word when it is longer than the width). Needs a width.
  bool wordWrap() const { return _wordWrap; }
  void setWordWrap(bool w) {
    _wordWrap = w;
    touch();
  }

  /// The lines as laid out.
  const std::vector<Line>& lines() const;
  /// Height of one line (ascent + descent) without the spacing.
  double lineHeight() const;
  /// The box of the laid-out text (line boxes); empty for empty text.
  Rectangle bounds() const;
  /// Draws into a cairo context whose transform maps the block's space to the target.
  void render(cairo_t* cr) const;
  /// Increases with every change.
  uint64_t version() const { return _version; }
  /// The family that is actually drawn (the fallback when font() is not installed).
  std::string resolvedFont() const;

  /// Where font fallback notices go (default: standard error). Each family is reported once.
  static void setWarningHandler(std::function<void(const std::string&)> handler);

 private:
  void touch() {
    _version = ContentVersion::next();
    _layoutValid = false;
  }
  void layout() const;

  std::string _text;
  std::string _font = DEFAULT_FONT;
  double _size = 12;
  uint32_t _rgb = 0;
  double _alpha = 1;
  bool _bold = false, _italic = false;
  TextAlign _align = TextAlign::Left;
  double _width = 0, _lineSpacing = 0;
  bool _wordWrap = false;
  uint64_t _version = ContentVersion::next();
  mutable bool _layoutValid = false;
  mutable std::vector<Line> _lines;
  mutable double _lineHeight = 0, _ascent = 0;
};

}  // namespace rt
