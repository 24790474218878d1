/*
 * Plays a series of nested steps inside one action, one step per frame of the action clip.
 * atStepInit makes the brain and stores the clip, so it must run before onActionInit. From there
 * nextStep moves the clip, setUpStep hands the frame's objects to the brain, and onBrainTick polls
 * the brain and calls nextStep again once it has finished. Running past the last frame ends the
 * action.
 */
#include "units/steps/action_types/special_actions/Drawer.h"
#include "game_engine/buttons/MovieButton.h"
#include "game_engine/util/Util.h"
#include "runtime/display/Trace.h"
#include "units/steps/NameConvention.h"
#include "units/steps/StepUnit.h"
#include "units/steps/actions_brain/ActionBrain.h"
#include "units/steps/step_objects/ButtonS.h"
#include "units/steps/step_settings/SettingsHandler.h"

namespace units::steps::action_types::special_actions {

using step_settings::SettingsHandler;
using MB = game_engine::buttons::MovieButton;

Drawer::Drawer() = default;
Drawer::~Drawer() = default;

void Drawer::onDrawerStepDone(int) {}

// The action's endType is called here alone, so an override has to call this version or endType
// itself.
void Drawer::onDrawerFinished() {
  rt::trace("Drawer Done");
  _brain.reset();
  _step.clear();
  endType();
}

void Drawer::atStepInit(MB* button, rt::MovieClip*, rt::MovieClip*, rt::MovieClip* clip, const ClipList&,
                        const ClipList&, const ClipList&) {
  auto& handler = SettingsHandler::singleton();
  _body = handler.body();
  _mouse = handler.mouse();
  _buttonGroup = handler.buttGroup();
  // Without a group from the settings, the first direct child clip of the enclosing step unit
  // whose name contains the tag is taken. If there is none, the nested steps are read without
  // buttons.
  if (!_buttonGroup) {
    auto* unit = game_engine::util::Util::findAncestorOfClass(clip, StepUnit::staticClass());
    if (auto* container = unit ? unit->asContainer() : nullptr)
      for (const auto& c : container->children()) {
        auto m = std::dynamic_pointer_cast<rt::MovieClip>(c);
        if (m && m->name().find(NameConvention::BUTTON_GROUP_TAG) != std::string::npos) {
          _buttonGroup = m;
          break;
        }
      }
  }
  // One brain serves all the nested steps; setUpStep starts it afresh for each of them.
  _brain = std::make_shared<actions_brain::ActionBrain>();
  _drawerBody = std::dynamic_pointer_cast<rt::MovieClip>(clip->shared_from_this());
  _drawerBody->gotoAndStop(1);
  _mainButton = button;
}

void Drawer::onActionInit(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&,
                          const std::optional<std::string>&) {
  rt::trace("Drawer Starts: ");
  nextStep();
}

// With three frames and actions on 1 and 3, the first call stops at frame 1, the second passes
// frame 2 and stops at 3, and the third counts to 4, which is past the end, and finishes.
void Drawer::nextStep() {
  // Frames without actions pass in the same call; a loop keeps the stack flat.
  while (_drawerBody && !_finishedDrawer) {
    onDrawerStepDone(_drawerStepNr);
    ++_drawerStepNr;
    if (_drawerStepNr > _drawerBody->totalFrames()) {
      _finishedDrawer = true;
      onDrawerFinished();
      return;
    }
    _drawerBody->gotoAndStop(_drawerStepNr);
    setUpStep();
    if (!_step.actions.empty()) return;
  }
}

void Drawer::setUpStep() {
  // Only the block's own tool button takes the pointer during the nested steps.
  _step.read(*_drawerBody, _buttonGroup.get(), [main = _mainButton](MB& button) {
    // Compared by address; with a null _mainButton all the tool buttons lose the mouse.
    if (&button == main) return;
    button.setMouseEnabled(false);
    button.setMouseChildren(false);
  });
  if (_step.actions.empty()) return;
  _brain->initBrain(_step.actions, _step.hints, _step.zones, _step.props, _step.buttons, _step.sounds, _step.bars,
                    _mouse);
  if (!_watching) {
    _watching = true;
    listenWhileVisible(_drawerBody.get(), rt::Event::ENTER_FRAME, rt::Listener(this, &Drawer::onBrainTick));
  }
}

void Drawer::onBrainTick(rt::Event&) {
  if (!_brain || !_brain->brainFinished()) return;
  // Both lines must come before nextStep: setUpStep registers the tick only while _watching is
  // false, and a later stopListening would remove the new registration and leave the drawer
  // waiting forever.
  _watching = false;
  stopListening(_drawerBody.get(), rt::Event::ENTER_FRAME, rt::Listener(this, &Drawer::onBrainTick));
  nextStep();
}

// The nested actions belong to the drawer's own brain, so the drawer has to stop them itself.
void Drawer::shutdown() {
  if (_brain) _brain->shutdown();
  ActionType::shutdown();
}

}  // namespace units::steps::action_types::special_actions

RT_DEFINE_CLASS(units::steps::action_types::special_actions::Drawer, "units.steps.action_types.special_actions::Drawer")
