#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/units/Unit.h"
#include "units/steps/step_objects/ButtonS.h"
#include "units/steps/step_objects/StepFrame.h"
#include "units/steps/step_objects/StepObject.h"

namespace units::steps::step_settings {
class StepSettings;
class StepMouse;
}  // namespace units::steps::step_settings
namespace units::steps::actions_brain {
class ActionBrain;
}

namespace units::steps {

/// Code 104 with a child and its frame: Unit of type "Q" has a child named "clip" on frame N
/// that <reason>. A naming fault of a step frame.
class ErrorStepContent : public game_engine::error::ErrorMessage {
  RT_CLASS(ErrorStepContent, game_engine::error::ErrorMessage)
  ErrorStepContent(const rt::Object* unit, int frame, const std::string& clipName, const std::string& reason);
};

/// Code 105: Unit of type "Q" expects a child containing string "body" in its name.
class ErrorNoChildContaining : public game_engine::error::ErrorMessage {
  RT_CLASS(ErrorNoChildContaining, game_engine::error::ErrorMessage)
  ErrorNoChildContaining(const rt::Object* unit, const std::string& text);
};

/// A unit that runs a treatment: walks the frames of its body clip, one step per frame. At each
/// frame it turns the clips into step objects, wraps the tool buttons of its button group, and
/// lets the action brain run the step; when the brain is done the body moves on. Frames without
/// actions are passed through in the same call.
///
/// When the unit leaves the stage its actions, their stage listeners and delayed calls, and the
/// cursor's follower stop, and the system pointer comes back.
class StepUnit : public game_engine::units::Unit {
  RT_CLASS(StepUnit, game_engine::units::Unit)

  /// An argument of hideAllFromButtonGroup: a text contained in the name, or the child itself.
  using GroupMatch = std::variant<std::string, const rt::DisplayObject*>;

  /// Starts a fresh settings handler for this unit.
  StepUnit();
  ~StepUnit() override;

  /// Hands the settings to the shared handler (a derived constructor calls it).
  void addSettings(std::shared_ptr<step_settings::StepSettings> settings);
  /// With false, set-up stops before the first step, which waits for startStepUnit.
  void setStartStepImmediately(bool value) { _startImmediately = value; }
  /// Starts the steps when they have not started; with `withArgs`, then shows every non-button
  /// child of the button group.
  void startStepUnit(bool withArgs = true);
  void hideAllFromButtonGroup(const std::vector<GroupMatch>& args = {});
  void showAllFromButtonGroup(const std::vector<GroupMatch>& args = {});

  /// The body frame that runs; 0 before the first step.
  int currentStep() const { return _currentStep; }
  const std::shared_ptr<rt::MovieClip>& body() const { return _body; }
  const std::shared_ptr<rt::MovieClip>& buttonGroup() const { return _buttonGroup; }
  const std::shared_ptr<step_settings::StepMouse>& cursor() const { return _cursor; }
  const std::shared_ptr<actions_brain::ActionBrain>& brain() const { return _brain; }
  const std::vector<std::shared_ptr<step_objects::ButtonS>>& toolButtons() const { return _step.buttons; }

 protected:
  void init() override;
  void destroy() override;

  /// Called at every change of step with the step just done (0 before the first).
  virtual void onStepDoneTrigger(int stepNumber);
  /// Called once when the last step is done; writes "All steps done".
  virtual void onStepsFinishedTrigger();

 private:
  void startNextStep();
  void readStep();
  void checkFrame();
  void onStepCheck(rt::Event&);
  void setGroupVisibility(const std::vector<GroupMatch>& args, bool visible);

  std::shared_ptr<rt::MovieClip> _body, _buttonGroup;
  std::shared_ptr<step_settings::StepMouse> _cursor;
  std::shared_ptr<actions_brain::ActionBrain> _brain;
  int _currentStep = 0;
  bool _startImmediately = true;
  bool _started = false;
  bool _setUp = false;
  bool _checking = false;
  std::vector<GroupMatch> _storedArgs;

  step_objects::StepFrame _step;
};

}  // namespace units::steps
