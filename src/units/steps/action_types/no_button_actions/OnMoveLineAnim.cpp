/*
 * Runs the stroke of OnMoveLineAnimB with the base constructor's flag set to false, and adds no
 * behaviour of its own.
 */
#include "units/steps/action_types/no_button_actions/OnMoveLineAnim.h"

namespace units::steps::action_types::no_button_actions {

OnMoveLineAnim::OnMoveLineAnim() : OnMoveLineAnimB(false) {}
OnMoveLineAnim::~OnMoveLineAnim() = default;

}  // namespace units::steps::action_types::no_button_actions

RT_DEFINE_CLASS(units::steps::action_types::no_button_actions::OnMoveLineAnim,
                "units.steps.action_types.no_button_actions::OnMoveLineAnim")
