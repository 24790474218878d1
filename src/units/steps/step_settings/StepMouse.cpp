/*
 * Moves a unit's cursor clip with the pointer and switches its frame as actions report.
 * initializeMouse comes first: it finds the clip, reads the user-defined setting from the
 * SettingsHandler and starts the per-tick following. updateMouse then picks the frame, and
 * setMouse swaps the clip and the system pointer. nextStep clears what was remembered of a step,
 * and shutdown, which the destructor also calls, returns the system pointer.
 */
#include "units/steps/step_settings/StepMouse.h"
#include "runtime/display/Runtime.h"
#include "units/steps/NameConvention.h"
#include "units/steps/step_settings/SettingsHandler.h"

namespace units::steps::step_settings {

StepMouse::StepMouse() = default;
StepMouse::~StepMouse() { shutdown(); }

void StepMouse::initializeMouse(const std::string& tag, rt::DisplayObjectContainer* unit) {
  _unit = unit;
  // _unit is a raw pointer; onTick checks this token before using it, as the unit may be gone by
  // then.
  _unitLife = unit ? unit->lifeToken() : std::weak_ptr<const void>();
  if (!unit) return;
  auto* child = unit->getChildByName(tag);
  if (!child || !child->asMovieClip()) return;
  _cursor = std::static_pointer_cast<rt::MovieClip>(unit->sharedChildAt(unit->getChildIndex(child)));
  _cursor->gotoAndStop(1);
  _cursor->setMouseEnabled(false);
  _cursor->setMouseChildren(false);
  _cursor->setVisible(false);
  _userDefined = SettingsHandler::singleton().userDefinedMouse();
  if (_userDefined) {
    // The clip has to stand on a frame for that frame's children to be seen. A child
    // "cursor_a1_a2" on frame 3 maps a1 and a2 to 3; only the first such child of a frame counts,
    // and an id found on two frames keeps the later one.
    for (int f = 1; f <= _cursor->totalFrames(); ++f) {
      _cursor->gotoAndStop(f);
      for (const auto& c : _cursor->children()) {
        if (!c->asMovieClip()) continue;
        auto parts = NameConvention::split(c->name());
        if (parts[0] != CURSOR_TAG) continue;
        for (const auto& p : parts) _framesById[p] = f;
        break;
      }
    }
    _cursor->gotoAndStop(1);
  }
  _following = true;
  addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &StepMouse::onTick));
}

void StepMouse::onTick(rt::Event&) {
  if (!_cursor || _unitLife.expired()) return;
  _cursor->setX(_unit->mouseX());
  _cursor->setY(_unit->mouseY());
}

void StepMouse::setMouse(bool show) {
  if (!_cursor) return;
  // A cursor frame with nothing in it would leave the player without any pointer.
  if (show && _cursor->numChildren() == 0) show = false;
  _cursor->setVisible(show);
  if (auto* runtime = this->runtime()) {
    if (show)
      runtime->hideMouse();
    else
      runtime->showMouse();
  }
}

void StepMouse::updateMouse(int type, const std::string& actionId, int orderNumber, bool hide, bool doNothing) {
  (void)type;
  if (doNothing) {
    _registered.insert(actionId);
    return;
  }
  if (hide) {
    // While another id is registered, a hide report uses up one such id and leaves the cursor as
    // it is. With a1 and a2 registered, the first hide from a1 removes a2 and the second hides the
    // cursor. The erase ends the iterator's validity, so the return must follow.
    for (auto it = _registered.begin(); it != _registered.end(); ++it) {
      if (*it != actionId) {
        _registered.erase(it);
        return;
      }
    }
    setMouse(false);
    return;
  }
  if (!_cursor || _lastOrder == orderNumber) return;
  _lastOrder = orderNumber;
  for (const auto& c : _cursor->children())
    if (auto* clip = c->asMovieClip()) clip->stop();
  if (!_userDefined) {
    // nextFrame stays on the last frame.
    _cursor->nextFrame();
  } else {
    auto it = _framesById.find(actionId);
    // An id without a frame of its own shows frame 1.
    _cursor->gotoAndStop(it == _framesById.end() ? 1 : it->second);
  }
  setMouse(_cursor->numChildren() > 0);
}

void StepMouse::nextStep() {
  // Without this, a new step starting with the order number that was last used would not change
  // the cursor.
  _lastOrder.reset();
  _registered.clear();
}

void StepMouse::shutdown() {
  if (_following) {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &StepMouse::onTick));
    _following = false;
  }
  if (_cursor) _cursor->setVisible(false);
  if (auto* runtime = this->runtime()) runtime->showMouse();
}

}  // namespace units::steps::step_settings

RT_DEFINE_CLASS(units::steps::step_settings::StepMouse, "units.steps.step_settings::StepMouse")
