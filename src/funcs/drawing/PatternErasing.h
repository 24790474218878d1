#pragma once
#include <memory>
#include <optional>
#include "funcs/drawing/DrawingForPatterns.h"
#include "game_engine/entity/Entity.h"

namespace funcs::drawing {

/// Removes a pattern with the brush: the strokes are drawn in erase mode in a clip on top, the
/// entity being a layer group. Set up right after creation; a start asked for before that takes
/// effect when the set-up is done.
class PatternErasing : public game_engine::entity::Entity {
  RT_CLASS(PatternErasing, game_engine::entity::Entity)

  static constexpr const char* PATTERN_NAME = "pattern";

  PatternErasing();
  ~PatternErasing() override;

  /// Instance properties: the pen width (must be above 0) and an optional blur of the strokes.
  double thickness = 50;
  bool blur = false;
  double blurX = 0;
  double blurY = 0;
  int quality = 1;

  void startPattern();
  void stopPattern();
  /// The pattern shows whole again.
  void clearPattern();

  bool ready() const { return _drawingFunction != nullptr; }
  const std::shared_ptr<rt::MovieClip>& pattern() const { return _pattern; }
  const std::shared_ptr<rt::MovieClip>& eraseMc() const { return _eraseMc; }
  const std::shared_ptr<DrawingForPatterns>& brush() const { return _drawingFunction; }
  /// The area of its own coordinates changed since the last call (none at first: anything).
  std::optional<rt::Rectangle> takeDirtyArea();
  /// Stops the brush and lets it go; the strokes stay.
  void dispose();

 protected:
  void destroy() override;

 private:
  void setUp();

  std::shared_ptr<rt::MovieClip> _pattern;
  std::shared_ptr<rt::MovieClip> _eraseMc;
  std::shared_ptr<DrawingForPatterns> _drawingFunction;
  std::shared_ptr<StrokeLayer> _line;
  bool _allDirty = true;
  bool _startWanted = false;
};

}  // namespace funcs::drawing
