/*
 * Plays the frames of a body clip as a sequence of steps. init finds the body, button group and
 * cursor, from the settings handler first and from child names second, then creates the action
 * brain. startNextStep moves to a frame and readStep hands its contents to the brain; onStepCheck
 * polls the brain on each ENTER_FRAME and calls startNextStep again once it has finished.
 * _currentStep, _step and _checking carry the state between these calls. init must have run before
 * a step can start, since the body and the brain are created there.
 */
#include "units/steps/StepUnit.h"
#include "game_engine/error/ErrorPart.h"
#include "game_engine/error/GameError.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Trace.h"
#include "units/steps/NameConvention.h"
#include "units/steps/actions_brain/ActionBrain.h"
#include "units/steps/step_settings/SettingsHandler.h"
#include "units/steps/step_settings/StepMouse.h"
#include "units/steps/step_utils/StepRules.h"

namespace units::steps {

namespace er = game_engine::error;
using NC = NameConvention;
using step_settings::SettingsHandler;

// The clip name and the reason travel in separate parts of the message; the frame number is joined
// to the reason, for example " on frame 3 " followed by the reason text.
ErrorStepContent::ErrorStepContent(const rt::Object* unit, int frame, const std::string& clipName,
                                   const std::string& reason)
    : ErrorMessage(staticClass()) {
  code = CODE_UNIT_INVALID_COMPOENENT_PARAMETER;
  type = TYPE_DESIGN;
  subject = std::make_unique<er::EPSUnit>(unit);
  action = std::make_unique<er::ErrorPartAction>(er::ErrorPartAction::VERB_HAS, er::ErrorPartAction::COMP_CHILD);
  prop = std::make_unique<er::ErrorPartProperties>(clipName);
  add = std::make_unique<er::ErrorPartAdditional>(" on frame " + std::to_string(frame) + " " + reason);
}

ErrorNoChildContaining::ErrorNoChildContaining(const rt::Object* unit, const std::string& text)
    : ErrorMessage(staticClass()) {
  code = CODE_NO_CHILD_CONTAINING_NAME;
  type = TYPE_DESIGN;
  subject = std::make_unique<er::EPSUnit>(unit);
  action = std::make_unique<er::ErrorPartAction>(er::ErrorPartAction::VERB_EXPECTS, er::ErrorPartAction::COMP_CHILD);
  prop = std::make_unique<er::ErrorPartProperties>("", nullptr, text);
}

// The handler is shared, so it is reset here, in the base constructor, before a derived
// constructor can call addSettings. Resetting it later would drop those settings.
StepUnit::StepUnit() { SettingsHandler::resetSingleton(); }

// Repeats the shutdowns of destroy for a unit that is deleted without it. The null tests cover a
// unit whose init never ran.
StepUnit::~StepUnit() {
  if (_brain) _brain->shutdown();
  if (_cursor) _cursor->shutdown();
}

void StepUnit::addSettings(std::shared_ptr<step_settings::StepSettings> settings) {
  SettingsHandler::singleton().setSettings(std::move(settings));
}

namespace {
std::shared_ptr<rt::MovieClip> firstClipContaining(const rt::DisplayObjectContainer& parent, const std::string& tag) {
  for (const auto& c : parent.children())
    if (c->asMovieClip() && c->name().find(tag) != std::string::npos) return std::static_pointer_cast<rt::MovieClip>(c);
  return nullptr;
}
}  // namespace

void StepUnit::init() {
  // Set-up happens once. A second run would replace the cursor and brain and send the body back to
  // frame 1.
  if (_setUp) return;
  _setUp = true;
  auto& handler = SettingsHandler::singleton();
  // A body supplied by the settings wins over the search by name. The same order holds for the
  // button group, which may stay null, while the body may not.
  _body = handler.body() ? handler.body() : firstClipContaining(*this, NC::BODY_TAG);
  if (!_body) er::GameError::throwError(ErrorNoChildContaining(this, NC::BODY_TAG));
  _buttonGroup = handler.buttGroup() ? handler.buttGroup() : firstClipContaining(*this, NC::BUTTON_GROUP_TAG);
  _cursor = handler.setupMouse();
  _cursor->initializeMouse(NC::MOUSE_TAG, this);
  // The cursor is initialised with this unit before it is published through the handler.
  handler.setMouse(_cursor);
  _brain = std::make_shared<actions_brain::ActionBrain>();
  handler.setBody(_body);
  _body->gotoAndStop(1);
  if (_startImmediately) {
    // Set before the first step so that a later startStepUnit call does nothing.
    _started = true;
    startNextStep();
  }
}

void StepUnit::destroy() {
  // Cleared first, so that a frame event still arriving makes onStepCheck return without touching
  // the brain.
  _checking = false;
  if (_brain) _brain->shutdown();
  if (_cursor) _cursor->shutdown();
  Unit::destroy();
}

void StepUnit::startStepUnit(bool withArgs) {
  if (_started) return;
  // The flag goes up before startNextStep because that call runs overridable hooks, and one of
  // them could call startStepUnit again.
  _started = true;
  _startImmediately = true;
  startNextStep();
  if (withArgs) showAllFromButtonGroup();
}

void StepUnit::startNextStep() {
  // Frames without actions pass in the same call; a loop keeps the stack flat however many.
  while (true) {
    // The trigger runs before the increment, so it receives the step just done. With a three-frame
    // body it gets 0, 1, 2 and 3; after 3 the counter becomes 4, exceeds totalFrames and the
    // finish trigger runs.
    onStepDoneTrigger(_currentStep);
    ++_currentStep;
    if (_cursor) _cursor->nextStep();
    if (_currentStep > _body->totalFrames()) {
      if (_cursor) _cursor->setMouse(false);
      onStepsFinishedTrigger();
      return;
    }
    // The body has to stand on the new frame before readStep, which reads the clips from it.
    _body->gotoAndStop(_currentStep);
    readStep();
    // A frame with actions ends the loop here; onStepCheck resumes the walk when the brain is
    // done.
    if (!_step.actions.empty()) return;
  }
}

void StepUnit::readStep() {
  // The callback switches off the tool buttons it is handed, so they start the step disabled.
  _step.read(*_body, _buttonGroup.get(), [](game_engine::buttons::MovieButton& button) {
    button.setEnabled(false);
    button.setMouseChildren(false);
  });
  // A frame without actions skips the naming check and the brain, and startNextStep goes on to the
  // next one.
  if (_step.actions.empty()) return;
  checkFrame();
  _brain->initBrain(_step.actions, _step.hints, _step.zones, _step.props, _step.buttons, _step.sounds, _step.bars,
                    _cursor);
  // The flag pairs with the frame listener, so that one listener at a time is registered for the
  // check.
  if (!_checking) {
    _checking = true;
    listenWhileVisible(this, rt::Event::ENTER_FRAME, rt::Listener(this, &StepUnit::onStepCheck));
  }
}

void StepUnit::checkFrame() {
  std::vector<step_utils::StepRules::FrameClip> clips;
  for (const auto& c : _body->children()) {
    auto* clip = c->asMovieClip();
    if (!clip) continue;
    // The flag tells whether the clip's lowest child is a drawn shape. The child count is tested
    // first because an empty clip has no child at index 0.
    bool shape = clip->numChildren() > 0 && dynamic_cast<rt::Shape*>(clip->getChildAt(0)) != nullptr;
    clips.push_back({clip->name(), shape});
  }
  std::vector<std::string> buttons;
  for (const auto& b : _step.buttons) buttons.push_back(b->obj()->name());
  auto faults = step_utils::StepRules::checkFrame(clips, buttons, false);
  // Only the first fault is raised; others on the same frame show up after it has been corrected.
  if (!faults.empty())
    er::GameError::throwError(ErrorStepContent(this, _currentStep, faults.front().clip, faults.front().reason));
}

void StepUnit::onStepCheck(rt::Event&) {
  if (!_checking || !_brain->brainFinished()) return;
  // The flag and the listener are cleared before the next step starts, because readStep registers
  // again only when _checking is false. In the other order the new step would lose its check.
  _checking = false;
  stopListening(this, rt::Event::ENTER_FRAME, rt::Listener(this, &StepUnit::onStepCheck));
  // Holds the unit alive through startNextStep, whose triggers may release the last outside
  // reference to it.
  auto keep = self<StepUnit>();
  startNextStep();
}

void StepUnit::onStepDoneTrigger(int) {}

void StepUnit::onStepsFinishedTrigger() { rt::trace("All steps done"); }

void StepUnit::hideAllFromButtonGroup(const std::vector<GroupMatch>& args) {
  _storedArgs = args;
  setGroupVisibility(args, false);
}

void StepUnit::showAllFromButtonGroup(const std::vector<GroupMatch>& args) { setGroupVisibility(args, true); }

void StepUnit::setGroupVisibility(const std::vector<GroupMatch>& args, bool visible) {
  if (!_buttonGroup) return;
  for (const auto& c : _buttonGroup->children()) {
    // Tool buttons are left as they are; this sets the other children of the group only.
    if (dynamic_cast<game_engine::buttons::MovieButton*>(c.get())) continue;
    // A child is spared only when it matches every argument.
    bool matchesAll = !args.empty();
    // With the arguments "pre" and "TOOL", "pre_saw_TOOL" is spared and "pre_saw" is changed.
    // Without arguments no child is spared. A pointer argument matches one child, so two different
    // pointers together spare none.
    for (const auto& a : args) {
      bool m = std::holds_alternative<std::string>(a) ? c->name().find(std::get<std::string>(a)) != std::string::npos
                                                      : std::get<const rt::DisplayObject*>(a) == c.get();
      if (!m) matchesAll = false;
    }
    if (!matchesAll) c->setVisible(visible);
  }
}

}  // namespace units::steps

RT_DEFINE_CLASS(units::steps::ErrorStepContent, "units.steps::ErrorStepContent")
RT_DEFINE_CLASS(units::steps::ErrorNoChildContaining, "units.steps::ErrorNoChildContaining")
RT_DEFINE_CLASS(units::steps::StepUnit, "units.steps::StepUnit", {
  b.note(
      "A treatment: one step per frame of its body, played from the first to the last (docs/steps.md names the "
      "clips of a frame). The body is the first child clip whose name holds \"body\"; a unit without one is a "
      "content fault (code 105). A frame whose clips break the naming rules is a content fault (code 104) naming "
      "the frame and the clip.");
  b.mayHaveChild<rt::MovieClip>(units::steps::NameConvention::BUTTON_GROUP_TAG,
                                "the tool bar (the first child clip whose name holds it): its buttons are the tools, "
                                "\"pre_..._TOOL\" and \"post_..._TOOL\" their companions");
  b.mayHaveChild<rt::MovieClip>(units::steps::NameConvention::MOUSE_TAG,
                                "the step cursor, which follows the pointer and shows the tool in hand; without it "
                                "the system pointer stays");
})
