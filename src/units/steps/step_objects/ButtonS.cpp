/*
 * Wraps a placed tool button for one step and spreads its click to the actions waiting for it. The
 * constructor splits the button's name into ids, looks up the companions in the group and makes
 * this wrapper the receiver of clicks. Wrappers of the same button share its visibility and
 * enabled state, and the one that installed its dispatcher last gets the clicks.
 */
#include "units/steps/step_objects/ButtonS.h"
#include "units/steps/NameConvention.h"
#include "units/steps/step_settings/SettingsHandler.h"

namespace units::steps::step_objects {

using NC = NameConvention;
using step_settings::SettingsHandler;

namespace {
// The mouse is switched off as well, so a companion that is shown later does not take clicks.
void quiet(rt::MovieClip& clip) {
  clip.setVisible(false);
  clip.gotoAndStop(1);
  clip.setMouseEnabled(false);
  clip.setMouseChildren(false);
}
}  // namespace

ButtonS::ButtonS(std::shared_ptr<game_engine::buttons::MovieButton> button, rt::DisplayObjectContainer* group)
    : _obj(std::move(button)) {
  installDispatcher();
  _nameArray = NC::split(_obj->name());
  _nameId = _nameArray[0];
  if (group) {
    for (const auto& child : group->children()) {
      auto* clip = child->asMovieClip();
      if (!clip || dynamic_cast<game_engine::buttons::MovieButton*>(clip)) continue;
      auto parts = NC::split(clip->name());
      // A companion has its tag first and the button's own id last. For the button "dus", a clip
      // ending in "dus1" is passed over.
      if (parts.size() < 2 || parts.back() != _nameId) continue;
      auto shared = std::static_pointer_cast<rt::MovieClip>(child);
      if (parts[0] == NC::PRE_BUTTON_TAG) _preAction = shared;
      if (parts[0] == NC::POST_BUTTON_TAG) _postAction = shared;
    }
  }
  if (_preAction) quiet(*_preAction);
  if (_postAction) quiet(*_postAction);
  auto& handler = SettingsHandler::singleton();
  if (handler.invButtonMode() && !handler.invButtVisibility()) _obj->setVisible(false);
}

ButtonS::~ButtonS() = default;

bool ButtonS::validButton(const std::string& name) { return name != "next_button" && name != "more_games_button"; }

// Starts at 1 because the first part is the button's own id: "dus_dus1" serves "dus1" but not
// "dus".
bool ButtonS::hasId(const std::string& id) const {
  for (size_t i = 1; i < _nameArray.size(); ++i)
    if (_nameArray[i] == id) return true;
  return false;
}

void ButtonS::addClickFunction(ClickFunction handler) { _clickFunctions.push_back(std::move(handler)); }

void ButtonS::resetClickFunctions() { _clickFunctions.clear(); }

void ButtonS::preVisibility() {
  _obj->setVisible(true);
  SettingsHandler::singleton().callButtonEffects(_nameId, _obj.get(), false);
}

void ButtonS::postVisibility() { _obj->setVisible(false); }

void ButtonS::installDispatcher() {
  // The placed button outlives its wrappers; the life token keeps a dropped wrapper from
  // being called.
  _obj->setClickFunction(rt::Listener(this, &ButtonS::dispatchClick));
}

void ButtonS::setArmed(bool armed) { _obj->setEnabled(armed); }

void ButtonS::dispatchClick(rt::MouseEvent& event) {
  // A handler may release the wrapper, so it is held until the effects below have run.
  auto keep = self<ButtonS>();
  // A copy: a handler may empty the list (an action that finishes in the click).
  auto handlers = _clickFunctions;
  for (auto& h : handlers)
    if (h) h(event);
  auto& settings = SettingsHandler::singleton();
  settings.callButtonEffects(_nameId, _obj.get(), true);
  // With a button-effects hook, hiding the button after the click is left to the hook.
  if (settings.invButtonMode() && !settings.hasButtonEffects()) postVisibility();
}

}  // namespace units::steps::step_objects

RT_DEFINE_CLASS(units::steps::step_objects::ButtonS, "units.steps.step_objects::ButtonS")
