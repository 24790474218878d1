/*
 * Waits until the clip itself is added to the stage, checks its sizes and hands it to the circle
 * set-up of the current step settings. This happens once: afterwards the listener is gone and
 * _setUp stays true. The properties therefore have to be set before the clip reaches the stage, as
 * later changes are not passed on from here.
 */
#include "game/fclass/CircleArea.h"
#include <cmath>
#include "funcs/drawing/ErrorDrawingContent.h"
#include "units/steps/step_settings/SettingsHandler.h"
#include "units/steps/step_settings/StepSettings.h"

namespace fclass {

CircleArea::CircleArea() { addEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &CircleArea::onAdded)); }

CircleArea::~CircleArea() = default;

void CircleArea::onAdded(rt::Event& e) {
  // The notice reaches every object of an added subtree: only this clip's own counts.
  if (e.target() != this || _setUp) return;
  using funcs::drawing::drawingFault;
  const auto& settings = units::steps::step_settings::SettingsHandler::singleton().settings();
  if (!settings) drawingFault(this, "circles", "a circle area works only inside a step unit");
  // The negated comparison refuses NaN as well. An infinite radius_min gets past this test but
  // fails the next one, because radius_max is finite by then.
  if (!(radius_min >= 1) || !std::isfinite(radius_max))
    drawingFault(this, "radius_min", "the smallest circle must be 1 pixel or more");
  if (!(radius_max >= radius_min))
    drawingFault(this, "radius_max", "the largest circle must not be smaller than the smallest");
  // Marked as done and unhooked before the hand-over, so that being added to the stage again, even
  // during that call, cannot hand the area over twice.
  _setUp = true;
  removeEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &CircleArea::onAdded));
  settings->setupCirclePlacer(self<rt::MovieClip>(), {radius_min, radius_max}, density);
}

}  // namespace fclass

RT_DEFINE_CLASS(fclass::CircleArea, "fclass::CircleArea", {
  b.property("radius_min", &fclass::CircleArea::radius_min);
  b.property("radius_max", &fclass::CircleArea::radius_max);
  b.property("density", &fclass::CircleArea::density);
  b.describe("radius_min", "the smallest circle size in pixels, 1 or more; default 24");
  b.describe("radius_max", "the largest circle size in pixels, not below `radius_min`; default 40");
  b.describe("density", "above 1 packs the circles closer, below 1 spreads them; above 0; default 1.3");
  b.note(
      "a circle area of a treatment: its last plain shape is where circles may go, its last child clip the circle "
      "that is copied. On the stage it hands itself to the step unit's circle set-up, for the \"circleP\" and "
      "\"circleR\" actions of its frame and of later ones; name it with the ignore tag (\"i_bubbles\"). Outside a "
      "step unit, or with bad sizes, a code 103 fault naming it.");
})
