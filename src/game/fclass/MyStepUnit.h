#pragma once
#include <string>
#include "runtime/display/Tween.h"
#include "units/steps/StepUnit.h"
#include "units/steps/step_settings/StepSettings.h"

namespace fclass {

/// Plays the tool sounds while the treatments run: shower for "dus", "stersb" and "stersgreen",
/// cream for "sampon", "bule" and "brush", scissors for "foarfeca", and the clock of a
/// "bigback" action between its frames 22 and 95. The first rule whose word the id contains wins.
class MyActionManajer : public units::steps::step_settings::IActionManager {
 public:
  void onActionStarted(rt::MovieClip* actionClip, const std::string& actionId) override;
  /// Stops "shower", "Foarfece" and "cream" (each only when it plays); not "Clocksound".
  void onActionEnded(rt::MovieClip* actionClip, const std::string& actionId) override;
};

/// Set so that, in invisible-button mode, the engine never hides a clicked tool button.
class ButtonEffects : public units::steps::step_settings::IButtonEffects {
 public:
  void OnButtonClick(const std::string&, game_engine::buttons::MovieButton*) override {}
  void OnButtonMadeVisible(const std::string&, game_engine::buttons::MovieButton*) override {}
};

/// The game's treatment unit: a cursor that shows the tool in hand, tool buttons that always
/// stay visible, the tool sounds, a chime between steps (not after the first) and the move to
/// the next screen 3 s after the last step.
class MyStepUnit : public units::steps::StepUnit {
  RT_CLASS(MyStepUnit, units::steps::StepUnit)

  static constexpr const char* STEP_SOUND = "Cling";
  static constexpr double MOVE_ON_DELAY = 3;  ///< seconds after the last step
  static constexpr const char* ZONE = "haircial";

  MyStepUnit();
  ~MyStepUnit() override;

  /// True while the move to the next screen waits.
  bool movingOn() const { return _moveOn.active(); }

 protected:
  void onStepDoneTrigger(int stepNumber) override;
  void onStepsFinishedTrigger() override;
  void destroy() override;

 private:
  rt::TweenHandle _moveOn;
};

}  // namespace fclass
