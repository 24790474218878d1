#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include "units/steps/step_objects/ButtonS.h"
#include "units/steps/step_objects/StepObject.h"

namespace units::steps::actions_brain {

/// One action with the zones, hints, props, tool button, sound and progress bar that name it.
struct ActionBlock {
  std::shared_ptr<step_objects::Action> mainAction;
  std::int32_t orderNumber = 0;
  /// None when nothing of that kind names the action.
  std::optional<step_objects::HintList> hints;
  std::optional<step_objects::ZoneList> zones;
  std::optional<step_objects::PropsList> props;
  std::shared_ptr<step_objects::ButtonS> button;
  std::shared_ptr<step_objects::SoundS> sound;
  std::shared_ptr<step_objects::ProgressBarS> progressBar;

  void addHint(std::shared_ptr<step_objects::HintS> h) {
    if (!hints) hints.emplace();
    hints->push_back(std::move(h));
  }
  void addZone(std::shared_ptr<step_objects::Zone> z) {
    if (!zones) zones.emplace();
    zones->push_back(std::move(z));
  }
  void addProps(std::shared_ptr<step_objects::Props> p) {
    if (!props) props.emplace();
    props->push_back(std::move(p));
  }
};

}  // namespace units::steps::actions_brain
