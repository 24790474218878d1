/*
 * Collects the objects of one frame into the lists that a brain is started with. Child clips of
 * the holder are sorted by StepObject, and tool buttons come from the separate button group. Each
 * read clears the lists first, so nothing carries over from the frame before.
 */
#include "units/steps/step_objects/StepFrame.h"
#include "game_engine/buttons/MovieButton.h"

namespace units::steps::step_objects {

void StepFrame::clear() {
  actions.clear();
  zones.clear();
  hints.clear();
  props.clear();
  sounds.clear();
  bars.clear();
  buttons.clear();
}

void StepFrame::read(rt::MovieClip& holder, rt::MovieClip* buttonGroup,
                     const std::function<void(game_engine::buttons::MovieButton&)>& eachButton) {
  clear();
  // Copies: wrapping may not change the children, but content scripts might.
  auto children = holder.children();
  for (const auto& c : children)
    if (c->asMovieClip())
      StepObject::initStepObject(std::static_pointer_cast<rt::MovieClip>(c), actions, zones, hints, props, sounds,
                                 bars);
  // Without a group the button list stays empty.
  if (!buttonGroup) return;
  auto groupChildren = buttonGroup->children();
  for (const auto& c : groupChildren) {
    auto button = std::dynamic_pointer_cast<game_engine::buttons::MovieButton>(c);
    if (!button || !ButtonS::validButton(button->name())) continue;
    buttons.push_back(std::make_shared<ButtonS>(button, buttonGroup));
    // Called after wrapping, so the callback's changes to the placed button come after those of
    // the ButtonS constructor.
    if (eachButton) eachButton(*button);
  }
}

}  // namespace units::steps::step_objects
