#pragma once
#include <memory>
#include "units/steps/action_types/button_actions/ColoringBasicB.h"

namespace funcs::drawing {
class PatternDrawingAlpha;
}

namespace units::steps::action_types::button_actions {

/// "colorInc": a build-up drawing on the action clip reveals its pattern; the progress bar
/// moves only while the mouse button is held.
class ColoringIncrAlphaB : public ColoringActionB {
  RT_CLASS(ColoringIncrAlphaB, ColoringActionB)
  ColoringIncrAlphaB();
  ~ColoringIncrAlphaB() override;

  void drawingThickness(double value) { _drawingThickness = value; }
  void disolveSpeed(double seconds) { _disolveSpeed = seconds; }
  void swapPoint(double value) { _swapPoint = value; }
  void dissolve(bool value) { _dissolve = value; }
  const std::shared_ptr<funcs::drawing::PatternDrawingAlpha>& patternAlpha() const { return _patternAlpha; }

 protected:
  explicit ColoringIncrAlphaB(bool removing);
  void startDrawing() override;
  void stopDrawing() override;
  std::optional<rt::Rectangle> dirtyArea() override;
  void releaseDrawing() override;

 private:
  double _drawingThickness = 50;
  double _disolveSpeed = 0.1;
  double _swapPoint = 0.4;
  bool _dissolve = false;
  std::shared_ptr<funcs::drawing::PatternDrawingAlpha> _patternAlpha;
};

/// "colorEraseA": as "colorInc", removing the pattern.
class ColoringEraseAlphaB : public ColoringIncrAlphaB {
  RT_CLASS(ColoringEraseAlphaB, ColoringIncrAlphaB)
  ColoringEraseAlphaB();
};

}  // namespace units::steps::action_types::button_actions
