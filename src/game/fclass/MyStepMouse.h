#pragma once
#include "units/steps/step_settings/StepMouse.h"

namespace fclass {

/// The game's cursor. A tool picked again (an id holding a tool word that is not the word
/// followed by "1") shows the cursor on its present frame; "bule1" changes the cursor at its
/// group start; the cursor hides while a tool's treatment animation plays.
class MyStepMouse : public units::steps::step_settings::StepMouse {
  RT_CLASS(MyStepMouse, units::steps::step_settings::StepMouse)

  /// The tool words, in the order they are tried.
  static const std::vector<std::string>& TOOL_WORDS();

  MyStepMouse();
  ~MyStepMouse() override;

  void updateMouse(int type, const std::string& actionId, int orderNumber, bool hide, bool doNothing) override;
};

}  // namespace fclass
