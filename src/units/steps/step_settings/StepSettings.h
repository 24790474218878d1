#pragma once
#include <memory>
#include <string>
#include "runtime/display/ClassInfo.h"
#include "runtime/display/MovieClip.h"

namespace game_engine::buttons {
class MovieButton;
}

namespace units::steps::step_settings {

/// Told when an action's work starts (the player triggered it) and when it has ended.
class IActionManager {
 public:
  virtual ~IActionManager() = default;
  virtual void onActionStarted(rt::MovieClip* actionClip, const std::string& actionId) = 0;
  virtual void onActionEnded(rt::MovieClip* actionClip, const std::string& actionId) = 0;
};

/// May place the done animation itself; true means it did.
class IEndAnimPos {
 public:
  virtual ~IEndAnimPos() = default;
  virtual bool modifyPosition(rt::MovieClip* animation, const std::string& actionId, rt::MovieClip* actionClip) = 0;
};

/// Told when a tool button was clicked or, in invisible-button mode, shown for an action.
class IButtonEffects {
 public:
  virtual ~IButtonEffects() = default;
  virtual void OnButtonClick(const std::string& buttonId, game_engine::buttons::MovieButton* button) = 0;
  virtual void OnButtonMadeVisible(const std::string& buttonId, game_engine::buttons::MovieButton* button) = 0;
};

/// A treatment unit's options for the step engine. An option never set keeps its default.
class StepSettings {
 public:
  StepSettings();
  ~StepSettings();

  /// The sound played when an action finishes.
  void setActionDoneSound(const std::string& soundName) { _doneSound = soundName; }
  /// Appends the text, unchanged, to the done-sound exceptions (no separator of its own).
  void addDoneSoundException(const std::string& text) { _soundExceptions += text; }
  /// The instance name of a child of the body that plays over a finished action.
  void setActionDoneAnim(const std::string& clipName) { _doneAnimName = clipName; }
  /// Appends the text, unchanged, to the done-animation exceptions.
  void addDoneAnimException(const std::string& text) { _animExceptions += text; }
  void changeDefaultBody(std::shared_ptr<rt::MovieClip> body) { _body = std::move(body); }
  void changeDefaultButtonGroup(std::shared_ptr<rt::MovieClip> group) { _buttGroup = std::move(group); }
  void setActionManager(std::shared_ptr<IActionManager> manager) { _actionManager = std::move(manager); }
  void setEndAnimPos(std::shared_ptr<IEndAnimPos> positioner) { _endAnimPos = std::move(positioner); }
  void setButtonEffects(std::shared_ptr<IButtonEffects> effects) { _buttonEffects = std::move(effects); }
  void disableActionTraces() { _debugTraces = false; }
  /// The cursor class (StepMouse or a class derived from it).
  void overrideStepMouse(const rt::ClassInfo& cls) { _overrMouse = &cls; }
  void setUserDefinedMouse(bool value) { _userDefinedMouse = value; }
  void setInvButtonMode(bool on, bool defaultVisible = false) {
    _invButton = on;
    _invButtonVisible = defaultVisible;
  }

  /// Prepares the circles of the circle actions at once, through the handler: the clip holds a
  /// plain shape (the area) and a circle model clip; radius limits x smallest, y largest; the
  /// three delays, in frame ticks, before the placer prepares, runs and its circles are made.
  void setupCirclePlacer(const std::shared_ptr<rt::MovieClip>& clip, rt::Point radiusLimits, double density = 1.3,
                         unsigned initValuesDelay = 0, unsigned runDelay = 1, unsigned populateDelay = 1);

  const std::string& actionDoneSound() const { return _doneSound; }
  const std::string& actSoundExceptions() const { return _soundExceptions; }
  /// The done animation's instance name (the handler finds the clip in the body).
  const std::string& actionDoneAnimationName() const { return _doneAnimName; }
  const std::string& actAnimExceptions() const { return _animExceptions; }
  const std::shared_ptr<rt::MovieClip>& body() const { return _body; }
  const std::shared_ptr<rt::MovieClip>& buttGroup() const { return _buttGroup; }
  const std::shared_ptr<IActionManager>& ActionManager() const { return _actionManager; }
  bool debugTraces() const { return _debugTraces; }
  const std::shared_ptr<IEndAnimPos>& endAnimPos() const { return _endAnimPos; }
  const rt::ClassInfo* overrMouse() const { return _overrMouse; }
  bool userDefinedMouse() const { return _userDefinedMouse; }
  bool invButton() const { return _invButton; }
  bool invButtonVisible() const { return _invButtonVisible; }
  const std::shared_ptr<IButtonEffects>& buttonEffects() const { return _buttonEffects; }

 private:
  std::string _doneSound, _soundExceptions, _doneAnimName, _animExceptions;
  std::shared_ptr<rt::MovieClip> _body, _buttGroup;
  std::shared_ptr<IActionManager> _actionManager;
  std::shared_ptr<IEndAnimPos> _endAnimPos;
  std::shared_ptr<IButtonEffects> _buttonEffects;
  bool _debugTraces = true;
  const rt::ClassInfo* _overrMouse = nullptr;
  bool _userDefinedMouse = false;
  bool _invButton = false;
  bool _invButtonVisible = false;
};

}  // namespace units::steps::step_settings
