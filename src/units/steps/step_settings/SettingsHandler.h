#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "game_engine/util/BaseSingleton.h"
#include "runtime/display/Tween.h"
#include "units/steps/step_settings/StepSettings.h"

namespace funcs::drawing {
class CirclePlacer;
}

namespace units::steps::step_settings {

class StepMouse;

/// The one shared object through which the step engine reads the running unit's settings, and
/// which holds its body, button group and cursor. Each new step unit starts a fresh one.
class SettingsHandler : public game_engine::util::BaseSingleton {
  RT_CLASS(SettingsHandler, game_engine::util::BaseSingleton)

  SettingsHandler();
  ~SettingsHandler() override;

  /// The shared instance, made on first use.
  static SettingsHandler& singleton();
  /// Drops the shared instance; the next use makes a fresh one.
  static void resetSingleton();

  /// Keeps the settings; a body they name becomes the handler's body, and their button group
  /// (none included) the handler's.
  void setSettings(std::shared_ptr<StepSettings> settings);
  const std::shared_ptr<StepSettings>& settings() const { return _settings; }

  const std::shared_ptr<rt::MovieClip>& body() const { return _body; }
  void setBody(std::shared_ptr<rt::MovieClip> body) { _body = std::move(body); }
  const std::shared_ptr<rt::MovieClip>& buttGroup() const { return _buttGroup; }
  const std::shared_ptr<StepMouse>& mouse() const { return _mouse; }
  void setMouse(std::shared_ptr<StepMouse> mouse) { _mouse = std::move(mouse); }
  const std::shared_ptr<rt::MovieClip>& circlesMc() const { return _circlesMc; }
  void setCirclesMc(std::shared_ptr<rt::MovieClip> clip) { _circlesMc = std::move(clip); }

  /// Circle set-up (see StepSettings::setupCirclePlacer). A clip without an area shape or a
  /// circle model, an area of zero size or a density of 0 or less is a content fault.
  void setupCirclesPlacer(const std::shared_ptr<rt::MovieClip>& clip, rt::Point radiusLimits, double density,
                          unsigned firstDelay, unsigned secondDelay, unsigned thirdDelay);
  /// True once the circles of the set-up have been made (and always without a set-up).
  bool circlesReady() const { return _circlesReady; }
  const std::shared_ptr<funcs::drawing::CirclePlacer>& circlePlacer() const { return _circlePlacer; }
  const std::shared_ptr<rt::MovieClip>& circleModel() const { return _circleModel; }
  /// Stops the set-up's pending delayed calls.
  void cancelCircleSetup();
  /// The seed of the next placer (tests and recorded runs); a random one when not given.
  void seedCircles(uint32_t seed) { _circleSeed = seed; }

  /// Whether the action with that id gets the done sound (see the exception rules).
  bool hasActionDoneSound(const std::string& actionId);
  /// Whether it gets the done animation: entries "*id" (yes), "all" (no) and "id" (no) are read
  /// in order, the first that decides wins.
  bool hasActionDoneAnim(const std::string& actionId);
  /// The done-animation clip: looked up in the body the first time it is asked for while there
  /// is a body, then kept; none while there is no body or no such child.
  std::shared_ptr<rt::MovieClip> actionDoneAnimation();

  void callActionManager(bool start, rt::MovieClip* actionClip, const std::string& actionId);
  bool callEndAnimPositioner(rt::MovieClip* animation, const std::string& actionId, rt::MovieClip* actionClip);
  void callButtonEffects(const std::string& buttonId, game_engine::buttons::MovieButton* button, bool onClick = true);
  bool hasButtonEffects() const;

  bool userDefinedMouse() const { return _settings && _settings->userDefinedMouse(); }
  bool invButtonMode() const { return _settings && _settings->invButton(); }
  bool invButtVisibility() const { return _settings && _settings->invButtonVisible(); }
  bool debugTraces() const { return !_settings || _settings->debugTraces(); }

  /// A new cursor of the settings' cursor class, or a StepMouse.
  std::shared_ptr<StepMouse> setupMouse() const;

 private:
  static std::vector<std::string> parseList(const std::string& text);

  std::shared_ptr<StepSettings> _settings;
  std::optional<std::vector<std::string>> _soundExceptions, _animExceptions;
  std::shared_ptr<rt::MovieClip> _body, _buttGroup, _circlesMc, _doneAnim;
  std::shared_ptr<StepMouse> _mouse;
  std::shared_ptr<funcs::drawing::CirclePlacer> _circlePlacer;
  std::shared_ptr<rt::MovieClip> _circleModel;
  std::shared_ptr<rt::DisplayObject> _circleArea;
  rt::Point _areaCorner;
  bool _circlesReady = true;
  std::optional<uint32_t> _circleSeed;
  std::vector<rt::TweenHandle> _circleCalls;
};

}  // namespace units::steps::step_settings
