/*
 * Draws a pattern onto the action clip, or dissolves it away, by handing the work to a single
 * PatternDrawingAlpha. That object is made when drawing starts, not with the action, so stopping,
 * releasing and asking for the dirty area must all cope with it being absent.
 */
#include "units/steps/action_types/button_actions/ColoringIncrAlphaB.h"
#include "funcs/drawing/PatternDrawingAlpha.h"

namespace units::steps::action_types::button_actions {

ColoringIncrAlphaB::ColoringIncrAlphaB() : ColoringIncrAlphaB(false) {}

// The flag goes to the base and also sets _dissolve, so ColoringEraseAlphaB differs only in
// passing true.
ColoringIncrAlphaB::ColoringIncrAlphaB(bool removing) : ColoringActionB(1.6, removing, true) { _dissolve = removing; }

ColoringIncrAlphaB::~ColoringIncrAlphaB() = default;

void ColoringIncrAlphaB::startDrawing() {
  // Settings are read here, before startPattern, so a setter called later doesn't reach this
  // pattern object.
  _patternAlpha = std::make_shared<funcs::drawing::PatternDrawingAlpha>(actionShared(), _drawingThickness, _dissolve);
  _patternAlpha->setSwapPoint(_swapPoint);
  _patternAlpha->setDisloveSpeed(_disolveSpeed);
  _patternAlpha->startPattern();
}

void ColoringIncrAlphaB::stopDrawing() {
  if (_patternAlpha) _patternAlpha->stopPattern();
}

std::optional<rt::Rectangle> ColoringIncrAlphaB::dirtyArea() {
  return _patternAlpha ? _patternAlpha->takeDirtyArea() : std::nullopt;
}

void ColoringIncrAlphaB::releaseDrawing() {
  if (_patternAlpha) _patternAlpha->dispose();
}

ColoringEraseAlphaB::ColoringEraseAlphaB() : ColoringIncrAlphaB(true) {}

}  // namespace units::steps::action_types::button_actions

RT_DEFINE_CLASS(units::steps::action_types::button_actions::ColoringIncrAlphaB,
                "units.steps.action_types.button_actions::ColoringIncrAlphaB")
RT_DEFINE_CLASS(units::steps::action_types::button_actions::ColoringEraseAlphaB,
                "units.steps.action_types.button_actions::ColoringEraseAlphaB")
