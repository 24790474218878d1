#pragma once
#include "units/steps/action_types/button_actions/OnMoveLineAnimB.h"

namespace units::steps::action_types::no_button_actions {

/// The stroke of "lineAnimB" without a tool: accepted as soon as its group starts ("lineAnim").
class OnMoveLineAnim : public button_actions::OnMoveLineAnimB {
  RT_CLASS(OnMoveLineAnim, button_actions::OnMoveLineAnimB)
  OnMoveLineAnim();
  ~OnMoveLineAnim() override;
};

}  // namespace units::steps::action_types::no_button_actions
