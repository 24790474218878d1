#pragma once
#include <string>
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {

/// The root of the display tree: device size, frame rate, pointer position, display state.
class Stage : public DisplayObjectContainer {
  RT_CLASS(Stage, DisplayObjectContainer)

  static constexpr const char* NORMAL = "normal";
  static constexpr const char* FULL_SCREEN = "fullScreen";
  static constexpr const char* FULL_SCREEN_INTERACTIVE = "fullScreenInteractive";

  Stage();
  /// Size in device pixels.
  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  /// Changes the size and dispatches "resize".
  void setSize(int w, int h);
  double frameRate() const { return frameRate_; }
  void setFrameRate(double fps) { frameRate_ = fps > 0 ? fps : 1; }
  /// "normal", "fullScreen" or "fullScreenInteractive"; the platform follows it.
  const std::string& displayState() const { return displayState_; }
  void setDisplayState(const std::string& s);
  /// Alignment and scale mode as set by the program (the platform reads them).
  std::string align = "";
  std::string scaleMode = "showAll";
  /// Pointer position in stage coordinates.
  Point pointer() const { return pointer_; }
  bool isInteractive() const override { return true; }

 private:
  friend class Runtime;
  int width_ = 800, height_ = 600;
  double frameRate_ = 30;
  std::string displayState_ = NORMAL;
  Point pointer_;
};

}  // namespace rt
