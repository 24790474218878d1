#include "units/steps/step_settings/SettingsHandler.h"
#include <cctype>
#include "units/steps/step_settings/StepMouse.h"

namespace units::steps::step_settings {

StepSettings::StepSettings() = default;
StepSettings::~StepSettings() = default;

SettingsHandler& SettingsHandler::singleton() { return instanceOf<SettingsHandler>(); }

void SettingsHandler::resetSingleton() { forget<SettingsHandler>(); }

void SettingsHandler::setSettings(std::shared_ptr<StepSettings> settings) {
  _settings = std::move(settings);
  if (_settings && _settings->body()) _body = _settings->body();
  _buttGroup = _settings ? _settings->buttGroup() : nullptr;
}

std::vector<std::string> SettingsHandler::parseList(const std::string& text) {
  std::string clean;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t sep = clean.find(',', start);
    out.push_back(clean.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) return out;
    start = sep + 1;
  }
}

bool SettingsHandler::hasActionDoneSound(const std::string& actionId) {
  if (!_settings || _settings->actionDoneSound().empty()) return false;
  if (!_soundExceptions) {
    if (_settings->actSoundExceptions().empty()) return true;
    _soundExceptions = parseList(_settings->actSoundExceptions());
  }
  for (const auto& e : *_soundExceptions)
    if (e == actionId) return false;
  return true;
}

std::shared_ptr<rt::MovieClip> SettingsHandler::actionDoneAnimation() {
  if (_doneAnim) return _doneAnim;
  if (!_settings || !_body || _settings->actionDoneAnimationName().empty()) return nullptr;
  if (auto* child = _body->getChildByName(_settings->actionDoneAnimationName()); child && child->asMovieClip())
    _doneAnim = std::static_pointer_cast<rt::MovieClip>(_body->sharedChildAt(_body->getChildIndex(child)));
  return _doneAnim;
}

bool SettingsHandler::hasActionDoneAnim(const std::string& actionId) {
  if (!_settings || !actionDoneAnimation()) return false;
  if (!_animExceptions) {
    if (_settings->actAnimExceptions().empty()) return true;
    _animExceptions = parseList(_settings->actAnimExceptions());
  }
  for (const auto& e : *_animExceptions) {
    if (e == "*" + actionId) return true;
    if (e == "all") return false;
    if (e == actionId) return false;
  }
  return true;
}

void SettingsHandler::callActionManager(bool start, rt::MovieClip* actionClip, const std::string& actionId) {
  if (!_settings || !_settings->ActionManager()) return;
  auto manager = _settings->ActionManager();
  if (start)
    manager->onActionStarted(actionClip, actionId);
  else
    manager->onActionEnded(actionClip, actionId);
}

bool SettingsHandler::callEndAnimPositioner(rt::MovieClip* animation, const std::string& actionId,
                                            rt::MovieClip* actionClip) {
  if (!_settings || !_settings->endAnimPos()) return false;
  return _settings->endAnimPos()->modifyPosition(animation, actionId, actionClip);
}

void SettingsHandler::callButtonEffects(const std::string& buttonId, game_engine::buttons::MovieButton* button,
                                        bool onClick) {
  if (!hasButtonEffects()) return;
  auto effects = _settings->buttonEffects();
  if (onClick)
    effects->OnButtonClick(buttonId, button);
  else
    effects->OnButtonMadeVisible(buttonId, button);
}

bool SettingsHandler::hasButtonEffects() const { return _settings && _settings->buttonEffects(); }

std::shared_ptr<StepMouse> SettingsHandler::setupMouse() const {
  if (_settings && _settings->overrMouse()) {
    if (auto made = std::dynamic_pointer_cast<StepMouse>(_settings->overrMouse()->create())) return made;
  }
  return std::make_shared<StepMouse>();
}

}  // namespace units::steps::step_settings

RT_DEFINE_CLASS(units::steps::step_settings::SettingsHandler, "units.steps.step_settings::SettingsHandler")
