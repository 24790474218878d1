#pragma once
#include <memory>
#include <string>
#include <vector>
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {

class MovieClip;

/// A frame of a clip that is to show soon, as plain objects that are never shown: the renderer
/// makes their art ahead, where the clip stands, while frames have time to spare, until the
/// clip enters that frame or ends (see MovieClip::prepareFrame).
struct LookAhead {
  std::weak_ptr<MovieClip> clip;
  int frame = 0;
  std::shared_ptr<DisplayObject> look;
};

/// The root of the display tree: device size, frame rate, pointer position, display state.
class Stage : public DisplayObjectContainer {
  RT_CLASS(Stage, DisplayObjectContainer)

  static constexpr const char* NORMAL = "normal";
  static constexpr const char* FULL_SCREEN = "fullScreen";
  static constexpr const char* FULL_SCREEN_INTERACTIVE = "fullScreenInteractive";

  Stage();
  /// Size in device pixels.
  int stageWidth() const { return _width; }
  int stageHeight() const { return _height; }
  /// Changes the size and dispatches "resize".
  void setSize(int w, int h);
  double frameRate() const { return _frameRate; }
  void setFrameRate(double fps) { _frameRate = fps > 0 ? fps : 1; }
  /// "normal", "fullScreen" or "fullScreenInteractive"; the platform follows it.
  const std::string& displayState() const { return _displayState; }
  void setDisplayState(const std::string& s);
  /// Alignment and scale mode as set by the program (the platform reads them).
  std::string align = "";
  std::string scaleMode = "showAll";
  /// Pointer position in stage coordinates.
  Point pointer() const { return _pointer; }
  bool isInteractive() const override { return true; }
  /// Frames to show soon whose art is made ahead; the renderer drops those that showed.
  std::vector<LookAhead>& looksAhead() { return _looksAhead; }

 private:
  friend class Runtime;
  int _width = 800, _height = 600;
  double _frameRate = 30;
  std::string _displayState = NORMAL;
  Point _pointer;
  std::vector<LookAhead> _looksAhead;
};

}  // namespace rt
