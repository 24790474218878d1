#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "units/steps/step_objects/ButtonS.h"
#include "units/steps/step_objects/StepObject.h"

namespace game_engine::buttons {
class MovieButton;
}

namespace units::steps::step_objects {

/// The step objects of one step: every named clip of the frame that holds the step, and the
/// tool buttons of the button group. The step unit and the drawer's nested steps read theirs
/// the same way.
struct StepFrame {
  ActionList actions;
  ZoneList zones;
  HintList hints;
  PropsList props;
  SoundList sounds;
  ProgressBarList bars;
  std::vector<std::shared_ptr<ButtonS>> buttons;

  /// Drops what the last step read.
  void clear();
  /// Reads every clip child of `holder` as a step object and every valid tool button of
  /// `buttonGroup` (none when null), after dropping the last step's; `eachButton` is called on
  /// each tool button read.
  void read(rt::MovieClip& holder, rt::MovieClip* buttonGroup,
            const std::function<void(game_engine::buttons::MovieButton&)>& eachButton);
};

}  // namespace units::steps::step_objects
