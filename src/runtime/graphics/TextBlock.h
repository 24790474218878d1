#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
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

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); touch(); }
  /// Font family name; a missing family falls back to DEFAULT_FONT (reported once per family).
  const std::string& font() const { return font_; }
  void setFont(std::string family) { font_ = std::move(family); touch(); }
  /// Font size in px (the em size).
  double size() const { return size_; }
  void setSize(double px) { size_ = px > 0 ? px : 1; touch(); }
  /// Colour 0xRRGGBB and its alpha 0..1.
  uint32_t color() const { return rgb_; }
  double alpha() const { return alpha_; }
  void setColor(uint32_t rgb, double alpha = 1) { rgb_ = rgb & 0xFFFFFF; alpha_ = alpha; touch(); }
  bool bold() const { return bold_; }
  void setBold(bool b) { bold_ = b; touch(); }
  bool italic() const { return italic_; }
  void setItalic(bool i) { italic_ = i; touch(); }
  TextAlign align() const { return align_; }
  void setAlign(TextAlign a) { align_ = a; touch(); }
  /// Width of the block that lines align in (and wrap at); 0: as wide as the longest line.
  double width() const { return width_; }
  void setWidth(double w) { width_ = w > 0 ? w : 0; touch(); }
  /// Extra px between one line's bottom and the next line's top.
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double px) { lineSpacing_ = px; touch(); }
  /// Breaks lines between words (inside a word when it is longer than the width). Needs a width.
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool w) { wordWrap_ = w; touch(); }

  /// The lines as laid out.
  const std::vector<Line>& lines() const;
  /// Height of one line (ascent + descent) without the spacing.
  double lineHeight() const;
  /// The box of the laid-out text (line boxes); empty for empty text.
  Rectangle bounds() const;
  /// Draws into a cairo context whose transform maps the block's space to the target.
  void render(cairo_t* cr) const;
  /// Increases with every change.
  uint64_t version() const { return version_; }
  /// The family that is actually drawn (the fallback when font() is not installed).
  std::string resolvedFont() const;

  /// Where font fallback notices go (default: standard error). Each family is reported once.
  static void setWarningHandler(std::function<void(const std::string&)> handler);

 private:
  void touch() { ++version_; layoutValid_ = false; }
  void layout() const;

  std::string text_;
  std::string font_ = DEFAULT_FONT;
  double size_ = 12;
  uint32_t rgb_ = 0;
  double alpha_ = 1;
  bool bold_ = false, italic_ = false;
  TextAlign align_ = TextAlign::Left;
  double width_ = 0, lineSpacing_ = 0;
  bool wordWrap_ = false;
  uint64_t version_ = 1;
  mutable bool layoutValid_ = false;
  mutable std::vector<Line> lines_;
  mutable double lineHeight_ = 0, ascent_ = 0;
};

}  // namespace rt
