#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "funcs/drawing/DrawingForPatterns.h"
#include "game_engine/entity/Entity.h"
#include "runtime/graphics/BitmapData.h"

namespace funcs::drawing {

/// Reveals a pattern with the brush: the strokes mask the current pattern. Several patterns
/// (children named pattern_ID) can take turns: choosing another bakes the revealed work into a
/// canvas below and shows the new one unrevealed. With canErase, new strokes also remove the
/// baked work beneath them. Set up right after creation; a start (or blur) asked for before
/// that takes effect when the set-up is done, so a tool picked in the first tick still paints.
class PatternDrawing : public game_engine::entity::Entity {
  RT_CLASS(PatternDrawing, game_engine::entity::Entity)

  static constexpr const char* PATTERN_NAME = "pattern";

  PatternDrawing();
  ~PatternDrawing() override;

  /// Instance property: the pen width; must be above 0.
  double thickness = 0;
  /// Instance property: new strokes also erase the baked earlier work.
  bool canErase = false;

  void startPattern();
  void stopPattern();
  /// All colouring gone; the same pattern shows again, unrevealed.
  void clearPattern();
  /// Makes the pattern with that id current (nothing when it is current already); an id that
  /// no pattern has is a content fault.
  void choosePattern(int id);
  /// The qualified class name of the current pattern clip.
  std::string getCurrentPattern() const;
  /// A blur on the mask strokes, which softens the brush edge.
  void giveBlur(double blurX, double blurY, int quality);

  /// True once both set-up calls have run.
  bool ready() const { return _drawing_func != nullptr; }
  const std::shared_ptr<rt::MovieClip>& currentPattern() const { return _current_pattern; }
  int lastPatternId() const { return _last_pattern_id; }
  const std::shared_ptr<StrokeLayer>& maskShape() const { return _maskShape; }
  const std::shared_ptr<StrokeLayer>& eraseShape() const { return _eraseMc; }
  const std::shared_ptr<rt::BitmapData>& canvas() const { return _canvas_bitmap_date; }
  const std::shared_ptr<DrawingForPatterns>& brush() const { return _drawing_func; }
  /// The area of its own coordinates changed by strokes since the last call; none after a bake
  /// or a clear (anything may have changed).
  std::optional<rt::Rectangle> takeDirtyArea();
  /// Stops the brush and frees the stroke pixels and the canvas (the drawing is over).
  void dispose();

 protected:
  void destroy() override;

 private:
  void setUpPatterns();
  void setUpDrawing();
  void preparePattern(const std::shared_ptr<rt::MovieClip>& pattern);
  void makeCanvas();
  void bake();
  void select(int id, bool forced);

  std::vector<std::shared_ptr<rt::MovieClip>> _patterns;
  std::map<int, size_t> _indexHolder;
  std::map<int, rt::Point> _pos;
  std::shared_ptr<rt::MovieClip> _current_pattern;
  int _last_pattern_id = 0;
  std::shared_ptr<StrokeLayer> _maskShape;
  std::shared_ptr<StrokeLayer> _eraseMc;
  std::shared_ptr<rt::BitmapData> _canvas_bitmap_date;
  std::shared_ptr<rt::Bitmap> _canvas_bitmap;
  rt::Point _left_corner;
  double _par_width = 0, _par_heigth = 0;
  std::shared_ptr<rt::MovieClip> _draw_mask;
  std::shared_ptr<DrawingForPatterns> _drawing_func;
  bool _allDirty = true;
  bool _startWanted = false;
  std::optional<rt::BlurFilter> _blur;
};

/// The id of a pattern: the second part of its name split at "_", as a whole number (0 when
/// there is none).
int patternId(const std::string& name);

}  // namespace funcs::drawing
