#pragma once
#include <functional>
#include <memory>
#include <optional>
#include "runtime/display/MovieClip.h"
#include "runtime/graphics/BitmapData.h"

namespace funcs::drawing {

/// How far a colouring has got: the visible pixels of the action clip as it shows now, divided
/// by those of its pattern alone, whole and unmasked, measured once at construction. A pixel is
/// visible when its opacity is not 0. Both counts are taken in the clip's own coordinates; the
/// children's masks and blend modes apply, the clip's own do not. The share is not clamped.
///
/// Counting every tick is cheap: the working bitmap and the offscreen drawer are kept, and when
/// the drawing tells what changed (setDirtySource) only that area is drawn and counted again,
/// the rest of the count being kept.
class ColoringCount : public rt::Object {
  RT_CLASS(ColoringCount, rt::Object)

  static constexpr const char* PATTERN_TAG = "pattern";

  /// The area of the clip's own coordinates that may have changed since the last count; none
  /// means anything may have.
  using DirtySource = std::function<std::optional<rt::Rectangle>()>;

  /// Measures the pattern of the clip (its first direct child clip whose name contains
  /// "pattern"). A missing pattern, or one without a visible pixel, is a content fault.
  explicit ColoringCount(std::shared_ptr<rt::MovieClip> baseMc);
  ~ColoringCount() override;

  /// The current share.
  double getCompletion();
  void setDirtySource(DirtySource source) { _dirtySource = std::move(source); }

  double existingPixels() const { return _existingPixels; }
  double totalPixels() const { return _totalPixels; }
  double currentPixels() const { return _currentPixels; }
  /// The working bitmap (the action clip as last drawn).
  const rt::BitmapData& bitmap() const { return *_modelBitmapData; }

 private:
  void countAll();
  void countArea(const rt::Rectangle& area);

  std::shared_ptr<rt::MovieClip> _baseMc;
  std::shared_ptr<rt::MovieClip> _pattern;
  bool _hasMask = false;
  double _existingPixels = 0;
  double _totalPixels = 0;
  double _currentPixels = 0;
  std::shared_ptr<rt::BitmapData> _modelBitmapData;
  rt::Point _corner;
  int64_t _opaque = 0;  ///< visible pixels of the working bitmap
  bool _counted = false;
  DirtySource _dirtySource;
};

/// The first direct child clip of the clip whose instance name contains the text, in display order.
std::shared_ptr<rt::MovieClip> firstChildClipNamed(const rt::MovieClip& parent, const std::string& text);

/// A transparent bitmap of the size cut to whole pixels, at least 1 x 1.
std::shared_ptr<rt::BitmapData> transparentBitmap(double width, double height);

}  // namespace funcs::drawing
