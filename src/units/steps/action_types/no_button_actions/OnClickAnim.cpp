/*
 * Implements three actions that need no tool button. OnClickAnim waits for a press on the clip and
 * OnClickZoneAnim for a click on a zone, while OnNextAnim plays as soon as it is initialised. Once
 * triggered, they call the action manager, play the clip from frame 1 and start a countdown to the
 * finish. The two that wait for the mouse also lock the other actions and set _unlockAtEnd for
 * that reason.
 */
#include "units/steps/action_types/no_button_actions/OnClickAnim.h"
#include "units/steps/step_settings/StepMouse.h"

namespace units::steps::action_types::no_button_actions {

using step_settings::StepMouse;
using MB = game_engine::buttons::MovieButton;

// --- OnClickAnim -----------------------------------------------------------------------------------

OnClickAnim::OnClickAnim() { _unlockAtEnd = true; }
OnClickAnim::~OnClickAnim() = default;

void OnClickAnim::atStepInit(MB*, rt::MovieClip*, rt::MovieClip*, rt::MovieClip* actionClip, const ClipList&,
                             const ClipList&, const ClipList&) {
  // The clip is rewound but not hidden, since it is itself the target of the press.
  actionClip->gotoAndStop(1);
  hideHints();
}

void OnClickAnim::onActionInit(rt::MovieClip* actionClip, const ClipList&, const ClipList&, const ClipList&,
                               const std::optional<std::string>&) {
  actionClip->gotoAndStop(1);
  actionClip->setButtonMode(true);
  showHints();
  handleMouse(StepMouse::PRE_ACTION);
  // Listens for MOUSE_DOWN, not CLICK, so the action starts as the button goes down, without
  // waiting for the release.
  addLockListener(actionClip, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &OnClickAnim::onPress));
}

// Takes its own listener off before playing, so a second press can't rewind the clip or start
// another countdown.
void OnClickAnim::onPress(rt::MouseEvent&) {
  removeLockListener(actionClip(), rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &OnClickAnim::onPress));
  actionClip()->setButtonMode(false);
  lockOtherActions();
  callActionManager();
  actionClip()->gotoAndPlay(1);
  handleMouse(StepMouse::ON_ACTION);
  hideHints();
  // A delay that was set replaces the clip's length and isn't added to it: with 40 frames and a
  // delay of 10 the count is 10, not 50. The separate flag lets an explicit 0 count as set.
  startCountdown(_finishDelaySet ? _finishDelay : actionClip()->totalFrames(), false);
}

void OnClickAnim::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  playActionDoneSound();
  playActionDoneAnimation();
  handleMouse(StepMouse::AFTER_ACTION, false);
}

// --- OnClickZoneAnim -------------------------------------------------------------------------------

OnClickZoneAnim::OnClickZoneAnim() { _unlockAtEnd = true; }
OnClickZoneAnim::~OnClickZoneAnim() = default;

void OnClickZoneAnim::atStepInit(MB*, rt::MovieClip*, rt::MovieClip*, rt::MovieClip* actionClip, const ClipList&,
                                 const ClipList&, const ClipList&) {
  actionClip->gotoAndStop(1);
  hideZones();
  hideHints();
}

// Arms the zones at once, as there is no tool click to wait for. With an empty zone list no
// listener is added, so nothing here can start the clip.
void OnClickZoneAnim::onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList&, const ClipList&,
                                   const std::optional<std::string>&) {
  actionClip->gotoAndStop(1);
  showHints();
  for (auto& z : zones) {
    z->setButtonMode(true);
    addLockListener(z.get(), rt::MouseEvent::CLICK, rt::Listener(this, &OnClickZoneAnim::onZoneClick));
  }
  handleMouse(StepMouse::PRE_ACTION);
}

void OnClickZoneAnim::onZoneClick(rt::MouseEvent&) {
  // The first click disarms all the zones, so clicking another one during playback has no effect.
  for (auto& z : zoneClips()) {
    z->setButtonMode(false);
    removeLockListener(z.get(), rt::MouseEvent::CLICK, rt::Listener(this, &OnClickZoneAnim::onZoneClick));
  }
  lockOtherActions();
  callActionManager();
  actionClip()->gotoAndPlay(1);
  handleMouse(StepMouse::ON_ACTION);
  hideHints();
  // Same choice of length as in OnClickAnim, but the second argument is true here and false in the
  // other two classes; keep that difference when copying code between them.
  startCountdown(_finishDelaySet ? _finishDelay : actionClip()->totalFrames(), true);
}

void OnClickZoneAnim::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  playActionDoneSound();
  playActionDoneAnimation();
  handleMouse(StepMouse::AFTER_ACTION, false);
}

// --- OnNextAnim ------------------------------------------------------------------------------------

OnNextAnim::OnNextAnim() = default;
OnNextAnim::~OnNextAnim() = default;

void OnNextAnim::atStepInit(MB*, rt::MovieClip*, rt::MovieClip*, rt::MovieClip* actionClip, const ClipList&,
                            const ClipList&, const ClipList&) {
  actionClip->gotoAndStop(1);
}

// Does the whole job without user input: shows the clip, plays it and starts the countdown. No
// lock is taken, which is why the constructor leaves _unlockAtEnd alone.
void OnNextAnim::onActionInit(rt::MovieClip* actionClip, const ClipList&, const ClipList&, const ClipList&,
                              const std::optional<std::string>& soundName) {
  actionClip->setVisible(true);
  actionClip->gotoAndPlay(1);
  callActionManager();
  // The sound is optional; the other two actions ignore this argument.
  if (soundName) playSound(*soundName);
  startCountdown(_finishDelaySet ? _finishDelay : actionClip->totalFrames(), false);
}

// Sets no mouse state, just as onActionInit sets none, because this action never asks for the
// mouse.
void OnNextAnim::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  playActionDoneSound();
  playActionDoneAnimation();
}

}  // namespace units::steps::action_types::no_button_actions

RT_DEFINE_CLASS(units::steps::action_types::no_button_actions::OnClickAnim,
                "units.steps.action_types.no_button_actions::OnClickAnim")
RT_DEFINE_CLASS(units::steps::action_types::no_button_actions::OnClickZoneAnim,
                "units.steps.action_types.no_button_actions::OnClickZoneAnim")
RT_DEFINE_CLASS(units::steps::action_types::no_button_actions::OnNextAnim,
                "units.steps.action_types.no_button_actions::OnNextAnim")
