/*
 * Implements four actions that begin with the user picking a tool and differ in what happens next.
 * In each, atStepInit hides the clips, preActionButton arms the tool button and onButtonClick
 * disarms it. OnClickZoneAnimB and OnClickAnimB then wait for a second click, on a zone or on the
 * clip, before they play; AnimB plays at once; OnClickNextB waits for a click on the clip but
 * plays nothing. The three that play end through a countdown based on the clip's length, while
 * OnClickNextB ends itself inside the click. The two that lock the other actions set _unlockAtEnd
 * in their constructors.
 */
#include "units/steps/action_types/button_actions/OnClickZoneAnimB.h"
#include "units/steps/step_settings/StepMouse.h"

namespace units::steps::action_types::button_actions {

using step_settings::StepMouse;
using MB = game_engine::buttons::MovieButton;

namespace {
// Common starting state: the clip is rewound to frame 1 as well as hidden. pre and post may be
// null, but clip is dereferenced unchecked and must exist.
void resetHidden(rt::MovieClip* clip, rt::MovieClip* pre, rt::MovieClip* post) {
  clip->gotoAndStop(1);
  clip->setVisible(false);
  if (pre) pre->setVisible(false);
  if (post) post->setVisible(false);
}
void setHand(rt::MovieClip* clip, bool on) { clip->setButtonMode(on); }
}  // namespace

// --- OnClickZoneAnimB ------------------------------------------------------------------------------

OnClickZoneAnimB::OnClickZoneAnimB() { _unlockAtEnd = true; }
OnClickZoneAnimB::~OnClickZoneAnimB() = default;

void OnClickZoneAnimB::atStepInit(MB*, rt::MovieClip* pre, rt::MovieClip* post, rt::MovieClip* actionClip,
                                  const ClipList&, const ClipList&, const ClipList&) {
  resetHidden(actionClip, pre, post);
  hideZones();
  hideHints();
}

void OnClickZoneAnimB::preActionButton(rt::MovieClip* pre, rt::MovieClip* post, MB*) {
  armToolButton(pre, post);
  handleMouse(StepMouse::PRE_BUTTON_CLICK);
}

void OnClickZoneAnimB::onActionInit(rt::MovieClip* actionClip, const ClipList&, const ClipList&, const ClipList&,
                                    const std::optional<std::string>&) {
  // The clip stays hidden until a zone is clicked, because the zones are the click targets here,
  // not the clip.
  actionClip->setVisible(false);
  actionClip->gotoAndStop(1);
}

// Moves from the tool pick to the zone pick. The tool button is disarmed first, so the zones
// become clickable only once the tool stage is over.
void OnClickZoneAnimB::onButtonClick(rt::MouseEvent&) {
  disarmToolButton();
  handleMouse(StepMouse::PRE_ACTION, false);
  showHints();
  for (auto& z : zoneClips()) {
    setHand(z.get(), true);
    // The same handler goes on each zone, so whichever is clicked first starts the action.
    addLockListener(z.get(), rt::MouseEvent::CLICK, rt::Listener(this, &OnClickZoneAnimB::onZoneClick));
  }
}

// Starts the animation after a click on any zone. The event is ignored, so which zone was hit
// makes no difference.
void OnClickZoneAnimB::onZoneClick(rt::MouseEvent&) {
  // Disarm all the zones, not just the clicked one; otherwise a click on another zone during
  // playback would restart the clip and the countdown. The listener must name the same object and
  // method as the one added in onButtonClick.
  for (auto& z : zoneClips()) {
    setHand(z.get(), false);
    removeLockListener(z.get(), rt::MouseEvent::CLICK, rt::Listener(this, &OnClickZoneAnimB::onZoneClick));
  }
  // This lock goes with _unlockAtEnd, set in the constructor. Keep the two together if either is
  // changed.
  lockOtherActions();
  actionClip()->setVisible(true);
  callActionManager();
  actionClip()->gotoAndPlay(1);
  handleMouse(StepMouse::ON_ACTION, false, true);
  hideHints();
  // The delay is added to the clip's length: a 40-frame clip with _finishDelay 5 counts from 45.
  // The no-button actions use their delay in place of the length.
  startCountdown(actionClip()->totalFrames() + _finishDelay, false);
}

void OnClickZoneAnimB::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  playActionDoneSound();
  playActionDoneAnimation();
  handleMouse(StepMouse::AFTER_ACTION);
}

void OnClickZoneAnimB::postActionButton(rt::MovieClip* post, MB*) { showPost(post); }

// --- OnClickAnimB ---------------------------------------------------------------------------------

OnClickAnimB::OnClickAnimB() { _unlockAtEnd = true; }
OnClickAnimB::~OnClickAnimB() = default;

void OnClickAnimB::atStepInit(MB*, rt::MovieClip* pre, rt::MovieClip* post, rt::MovieClip* actionClip, const ClipList&,
                              const ClipList&, const ClipList&) {
  resetHidden(actionClip, pre, post);
  hideHints();
}

void OnClickAnimB::preActionButton(rt::MovieClip* pre, rt::MovieClip* post, MB*) {
  armToolButton(pre, post);
  handleMouse(StepMouse::PRE_BUTTON_CLICK);
}

void OnClickAnimB::onActionInit(rt::MovieClip* actionClip, const ClipList&, const ClipList&, const ClipList&,
                                const std::optional<std::string>&) {
  // Unlike the zone variant, the clip must be visible on its first frame before the tool is
  // picked, as it is the thing to be clicked. This undoes the hiding done in atStepInit.
  actionClip->setVisible(true);
  actionClip->gotoAndStop(1);
}

// Disarms the tool and makes the clip itself the click target. The clip is already visible, so
// only the hand cursor and the listener are added.
void OnClickAnimB::onButtonClick(rt::MouseEvent&) {
  disarmToolButton();
  handleMouse(StepMouse::PRE_ACTION, false);
  showHints();
  setHand(actionClip(), true);
  addLockListener(actionClip(), rt::MouseEvent::CLICK, rt::Listener(this, &OnClickAnimB::onClipClick));
}

// Starts the clip on its first click. Removing the listener before playback keeps further clicks
// on the moving clip from rewinding it and starting another countdown.
void OnClickAnimB::onClipClick(rt::MouseEvent&) {
  removeLockListener(actionClip(), rt::MouseEvent::CLICK, rt::Listener(this, &OnClickAnimB::onClipClick));
  setHand(actionClip(), false);
  lockOtherActions();
  callActionManager();
  actionClip()->gotoAndPlay(1);
  handleMouse(StepMouse::ON_ACTION, false, true);
  hideHints();
  startCountdown(actionClip()->totalFrames() + _finishDelay, false);
}

void OnClickAnimB::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  playActionDoneSound();
  playActionDoneAnimation();
  handleMouse(StepMouse::AFTER_ACTION);
}

void OnClickAnimB::postActionButton(rt::MovieClip* post, MB*) { showPost(post); }

// --- AnimB ----------------------------------------------------------------------------------------

AnimB::AnimB() = default;
AnimB::~AnimB() = default;

void AnimB::atStepInit(MB*, rt::MovieClip* pre, rt::MovieClip* post, rt::MovieClip* actionClip, const ClipList&,
                       const ClipList&, const ClipList&) {
  resetHidden(actionClip, pre, post);
}

void AnimB::preActionButton(rt::MovieClip* pre, rt::MovieClip* post, MB*) {
  armToolButton(pre, post);
  handleMouse(StepMouse::PRE_BUTTON_CLICK);
}

void AnimB::onActionInit(rt::MovieClip* actionClip, const ClipList&, const ClipList&, const ClipList&,
                         const std::optional<std::string>&) {
  // Only hides; the rewind to frame 1 was done by resetHidden in atStepInit, and onButtonClick
  // plays from frame 1 anyway.
  actionClip->setVisible(false);
}

// The tool pick is the only input, so this does what the other variants leave to their second
// click: show, play and count down. It takes no lock, and there are no hints or PRE_ACTION stage
// because nothing is awaited in between.
void AnimB::onButtonClick(rt::MouseEvent&) {
  disarmToolButton();
  actionClip()->setVisible(true);
  callActionManager();
  actionClip()->gotoAndPlay(1);
  handleMouse(StepMouse::ON_ACTION);
  startCountdown(actionClip()->totalFrames() + _finishDelay, false);
}

void AnimB::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  playActionDoneSound();
  playActionDoneAnimation();
  handleMouse(StepMouse::AFTER_ACTION);
}

void AnimB::postActionButton(rt::MovieClip* post, MB*) { showPost(post); }

// --- OnClickNextB ---------------------------------------------------------------------------------

OnClickNextB::OnClickNextB() = default;
OnClickNextB::~OnClickNextB() = default;

void OnClickNextB::atStepInit(MB*, rt::MovieClip* pre, rt::MovieClip* post, rt::MovieClip* actionClip, const ClipList&,
                              const ClipList&, const ClipList&) {
  resetHidden(actionClip, pre, post);
  hideHints();
}

void OnClickNextB::preActionButton(rt::MovieClip* pre, rt::MovieClip* post, MB*) {
  armToolButton(pre, post);
  handleMouse(StepMouse::PRE_BUTTON_CLICK);
}

void OnClickNextB::onActionInit(rt::MovieClip* actionClip, const ClipList&, const ClipList&, const ClipList&,
                                const std::optional<std::string>&) {
  // Shown from the start, since the user has to click it; it disappears again in onClipClick.
  actionClip->setVisible(true);
}

void OnClickNextB::onButtonClick(rt::MouseEvent&) {
  disarmToolButton();
  handleMouse(StepMouse::PRE_ACTION, false);
  showHints();
  // The action manager is called here and again in onClipClick, so one run of this action calls it
  // twice, whereas the other three variants call it once.
  callActionManager();
  setHand(actionClip(), true);
  addLockListener(actionClip(), rt::MouseEvent::CLICK, rt::Listener(this, &OnClickNextB::onClipClick));
}

// Hides the clip and ends the action in the same call. With no animation to wait for, there is no
// countdown and _finishDelay isn't used.
void OnClickNextB::onClipClick(rt::MouseEvent&) {
  removeLockListener(actionClip(), rt::MouseEvent::CLICK, rt::Listener(this, &OnClickNextB::onClipClick));
  setHand(actionClip(), false);
  actionClip()->setVisible(false);
  callActionManager();
  handleMouse(StepMouse::ON_ACTION, false, true);
  hideHints();
  // Kept last, so that the listener, cursor and hints are already cleared when the action ends.
  endType();
}

// Unlike the other three, this sets no AFTER_ACTION mouse state; the last one set is ON_ACTION,
// from the click.
void OnClickNextB::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  playActionDoneSound();
  playActionDoneAnimation();
}

void OnClickNextB::postActionButton(rt::MovieClip* post, MB*) { showPost(post); }

}  // namespace units::steps::action_types::button_actions

RT_DEFINE_CLASS(units::steps::action_types::button_actions::OnClickZoneAnimB,
                "units.steps.action_types.button_actions::OnClickZoneAnimB")
RT_DEFINE_CLASS(units::steps::action_types::button_actions::OnClickAnimB,
                "units.steps.action_types.button_actions::OnClickAnimB")
RT_DEFINE_CLASS(units::steps::action_types::button_actions::AnimB, "units.steps.action_types.button_actions::AnimB")
RT_DEFINE_CLASS(units::steps::action_types::button_actions::OnClickNextB,
                "units.steps.action_types.button_actions::OnClickNextB")
