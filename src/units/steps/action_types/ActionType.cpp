/*
 * Base for the behaviour of one action within a step. initAtNewStep takes the block and fills the
 * clip and the zone, hint and prop lists; initType makes the action current, and endType closes it
 * and raises the shared finish counter. Each phase calls a hook that is empty here, then applies
 * the visibility flags from the name. Subclasses also get services for sounds, animations,
 * listener locking and a tick countdown that ends the action. initAtNewStep must come first, since
 * the later phases use the clip it stores. shutdown stops whatever is still pending.
 */
#include "units/steps/action_types/ActionType.h"
#include "game_engine/sound/SoundList.h"
#include "runtime/display/Runtime.h"
#include "units/steps/execution_stack/ExecutionStack.h"
#include "units/steps/step_settings/SettingsHandler.h"
#include "units/steps/step_settings/StepMouse.h"
#include "units/steps/step_utils/ProgressByValue.h"

namespace units::steps::action_types {

using step_objects::Action;
using step_settings::SettingsHandler;

namespace {
// Counts from 1 and is shared by all instances, so the keys run "actionType1", "actionType2" and
// so on.
uint64_t nextKey() {
  static uint64_t n = 0;
  return ++n;
}
// Gives 0 while the object has no runtime; a countdown then sees no later tick and does not
// advance.
uint64_t nowTick(const rt::DisplayObject& o) {
  auto* r = o.runtime();
  return r ? r->tickCount() : 0;
}
}  // namespace

// The key identifies this action in the execution stack, where its listeners are registered and
// locked, and so it must be unique.
ActionType::ActionType() : _key("actionType" + std::to_string(nextKey())) { setName(_key); }

ActionType::~ActionType() {
  for (auto& d : _delayed) d.kill();
}

const std::string& ActionType::nameId() const {
  // The result is a reference, so the fallback has to outlive the call.
  static const std::string none;
  return _block && _block->mainAction ? _block->mainAction->nameId : none;
}

void ActionType::initAtNewStep(std::shared_ptr<actions_brain::ActionBlock> block) {
  _block = std::move(block);
  _actionClip = _block->mainAction->obj;
  // The lists are emptied first so that clips of an earlier block do not remain when the object is
  // initialised again.
  _zones.clear();
  _hints.clear();
  _props.clear();
  if (_block->zones)
    for (auto& z : *_block->zones) _zones.push_back(z->obj);
  if (_block->hints)
    for (auto& h : *_block->hints) _hints.push_back(h->obj);
  if (_block->props)
    for (auto& p : *_block->props) _props.push_back(p->obj);
  if (_block->sound) _soundName = _block->sound->soundName;
  if (auto* b = toolButton()) {
    // Click handlers are dropped before the hook runs, so a handler that the hook adds survives.
    b->resetClickFunctions();
    atStepInit(b->obj().get(), b->preAction().get(), b->postAction().get(), _actionClip.get(), _zones, _hints, _props);
  } else {
    atStepInit(nullptr, nullptr, nullptr, _actionClip.get(), _zones, _hints, _props);
  }
  // Runs after the hook, so a start flag in the name overrides what atStepInit did to the clip.
  decideStartVisibility();
}

// Any other flag value leaves the visibility as it is. The pre, post and next flags work in the
// same way.
void ActionType::decideStartVisibility() {
  int v = _block->mainAction->start_visible;
  if (v == Action::VISIBLE_START_ACTION) _actionClip->setVisible(true);
  if (v == Action::INVISIBLE_START_ACTION) _actionClip->setVisible(false);
}

void ActionType::initType(std::shared_ptr<actions_brain::ActionBlock> block, std::shared_ptr<int> finishCounter,
                          std::shared_ptr<step_settings::StepMouse> cursor) {
  // A null block keeps the one from initAtNewStep. A new block replaces only _block; the clip and
  // the lists stay as they were stored.
  if (block) _block = std::move(block);
  _cursor = std::move(cursor);
  _finishCounter = std::move(finishCounter);
  // The key is announced to the stack before the hooks below, which may add lock listeners under
  // it.
  if (_execStack) _execStack->addAction(_key);
  if (_cursor) _cursor->setMouse(false);
  if (auto* b = toolButton()) {
    b->addClickFunction(rt::Listener(this, &ActionType::onButtonClick));
    preActionButton(b->preAction().get(), b->postAction().get(), b->obj().get());
  } else {
    preActionButton(nullptr, nullptr, nullptr);
  }
  // The button hook has already run at this point, and the pre flags follow, so the flags have the
  // last word on the action clip.
  onActionInit(_actionClip.get(), _zones, _hints, _props, _soundName);
  int v = _block->mainAction->pre_visible;
  if (v == Action::VISIBLE_PRE_ACTION) _actionClip->setVisible(true);
  if (v == Action::INVISIBLE_PRE_ACTION) _actionClip->setVisible(false);
  if (SettingsHandler::singleton().invButtonMode())
    if (auto* b = toolButton()) b->preVisibility();
}

void ActionType::endType() {
  // Ending twice would count the action twice and repeat the hooks, so later calls do nothing.
  if (_finished) return;
  _finished = true;
  onActionFinished(_actionClip.get(), _zones, _hints, _props);
  // false marks the end of the action; the member callActionManager passes true.
  SettingsHandler::singleton().callActionManager(false, _actionClip.get(), nameId());
  if (auto* b = toolButton()) {
    postActionButton(b->postAction().get(), b->obj().get());
    b->resetClickFunctions();
  } else {
    postActionButton(nullptr, nullptr);
  }
  int v = _block->mainAction->post_visible;
  if (v == Action::VISIBLE_POST_ACTION) _actionClip->setVisible(true);
  if (v == Action::INVISIBLE_POST_ACTION) _actionClip->setVisible(false);
  // The counter is shared with the caller and rises last, after the hooks and the visibility
  // changes of this action are done.
  if (_finishCounter) ++*_finishCounter;
}

void ActionType::decideNextVisibility() {
  int v = _block->mainAction->next_visible;
  if (v == Action::VISIBLE_NEXT_ACTION) _actionClip->setVisible(true);
  if (v == Action::INVISIBLE_NEXT_ACTION) _actionClip->setVisible(false);
}

game_engine::progress_bar::ProgressBar* ActionType::progressBar() const {
  return _block && _block->progressBar ? _block->progressBar->obj.get() : nullptr;
}

rt::MovieClip* ActionType::progressBarMc() const {
  return _block && _block->progressBar ? _block->progressBar->mc.get() : nullptr;
}

// --- hooks: empty here ----------------------------------------------------------------------------

void ActionType::atStepInit(game_engine::buttons::MovieButton*, rt::MovieClip*, rt::MovieClip*, rt::MovieClip*,
                            const ClipList&, const ClipList&, const ClipList&) {}
// The hooks get null for the button and its companion clips when the action has no tool button, so
// an override must test them.
void ActionType::preActionButton(rt::MovieClip*, rt::MovieClip*, game_engine::buttons::MovieButton*) {}
void ActionType::onActionInit(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&,
                              const std::optional<std::string>&) {}
void ActionType::onButtonClick(rt::MouseEvent&) {}
void ActionType::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {}
void ActionType::postActionButton(rt::MovieClip*, game_engine::buttons::MovieButton*) {}

// --- services ----------------------------------------------------------------------------------

void ActionType::playSound(const std::string& soundName) {
  if (soundName.empty()) return;
  auto& sounds = game_engine::sound::SoundList::singleton();
  auto track = sounds.getSound(soundName);
  // A track that is already playing is left to run on and is not restarted.
  if (!track || track->isPlaying) return;
  // The delay belongs to the block's own sound. Another sound, such as the action-done sound,
  // starts at once unless it has the same name.
  if (_block && _block->sound && _block->sound->soundName == soundName && _block->sound->delay > 0) {
    // One delayed start at a time: asked again while it waits, the sound is not queued twice.
    if (_soundWait.active()) return;
    // The waiting call holds the track weakly, so it does not keep it alive and does nothing once
    // the track is gone.
    std::weak_ptr<game_engine::sound::SoundTrack> weak = track;
    _soundWait = requireRuntime().tweens().delayedCall(*this, _block->sound->delay, [weak] {
      if (auto t = weak.lock()) t->play();
    });
    // Also kept in _delayed so that shutdown and the destructor can cancel it.
    _delayed.push_back(_soundWait);
    return;
  }
  track->play();
}

void ActionType::playStrokeSound() {
  if (_soundName) playSound(*_soundName);
}

void ActionType::playActionDoneSound() {
  auto& handler = SettingsHandler::singleton();
  if (handler.hasActionDoneSound(nameId())) playSound(handler.settings()->actionDoneSound());
}

void ActionType::playActionDoneAnimation(rt::MovieClip* over) {
  auto& handler = SettingsHandler::singleton();
  if (!handler.hasActionDoneAnim(nameId())) return;
  auto anim = handler.actionDoneAnimation();
  if (!anim) return;
  rt::MovieClip* target = over ? over : _actionClip.get();
  // The positioner gets the first chance to place the animation. If it declines, the animation is
  // centred on the target, in the coordinates of the target's parent: bounds with x 10 and width
  // 40 give x 30.
  if (!handler.callEndAnimPositioner(anim.get(), nameId(), _actionClip.get()) && target) {
    rt::Rectangle r = target->getBounds(target->parent());
    anim->setX(r.x + r.width / 2);
    anim->setY(r.y + r.height / 2);
  }
  if (anim->totalFrames() <= 1) {
    // Its first frame is its last: it is done at once and stays there (there is no frame 2).
    anim->setVisible(false);
    anim->gotoAndStop(1);
    return;
  }
  anim->setVisible(true);
  // The clip stores this script, so a strong pointer in it would make the clip own itself and
  // never be freed.
  std::weak_ptr<rt::MovieClip> weak = anim;
  anim->addFrameScript(anim->totalFrames(), [weak] {
    if (auto a = weak.lock()) {
      a->setVisible(false);
      a->gotoAndStop(2);
    }
  });
  // Started after the last-frame script is in place, so the script is there when playback reaches
  // that frame.
  anim->gotoAndPlay(1);
}

void ActionType::addLockListener(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                                 bool useCapture, int priority, bool weakReference) {
  // Without an execution stack the listener is not registered at all; there is no fallback to a
  // direct registration.
  if (!_execStack) return;
  _execStack->addStackObject(std::make_shared<execution_stack::StackObject>(_key, dispatcher, type, listener,
                                                                            useCapture, priority, weakReference));
}

void ActionType::removeLockListener(rt::EventDispatcher* dispatcher, const std::string& type,
                                    const rt::Listener& listener, bool useCapture) {
  // Removal goes by key, dispatcher, type, listener and useCapture, so pass the same values as
  // when adding.
  if (_execStack) _execStack->removeStackObject(_key, dispatcher, type, listener, useCapture);
}

void ActionType::lockOtherActions() {
  if (_execStack) _execStack->lockExceptCurrent(_key);
}

void ActionType::unlockAllActions() {
  if (_execStack) _execStack->unlockAll();
}

void ActionType::hideHints() {
  // A block without hints has a null list. _block itself must be set, so call this after
  // initAtNewStep.
  if (!_block->hints) return;
  for (auto& h : *_block->hints) h->makeInvisible(*_actionClip);
}

void ActionType::showHints() {
  if (!_block->hints) return;
  for (auto& h : *_block->hints) h->makeVisible(*_actionClip);
}

void ActionType::hideZones() {
  // Only the alpha changes; the zones keep their visible flag.
  for (auto& z : _zones) z->setAlpha(0);
}

void ActionType::hideMeasuredAction(rt::MovieClip* pre, rt::MovieClip* post, rt::MovieClip* clip) {
  clip->gotoAndStop(1);
  clip->setVisible(false);
  if (pre) pre->setVisible(false);
  if (post) post->setVisible(false);
  hideZones();
  hideHints();
  if (auto* bar = progressBarMc()) bar->setVisible(false);
  // The cast gives null for a missing bar or one of another class, and the limit is then left
  // alone.
  if (auto* bar = dynamic_cast<step_utils::ProgressByValue*>(progressBar())) bar->setMaxValue(0.9);
}

void ActionType::callActionManager() {
  SettingsHandler::singleton().callActionManager(true, _actionClip.get(), nameId());
}

void ActionType::handleMouse(int eventCode, bool doNothing, bool hide) {
  if (_cursor) _cursor->updateMouse(eventCode, nameId(), _block->orderNumber, hide, doNothing);
}

// --- shared pieces ---------------------------------------------------------------------------------

void ActionType::armToolButton(rt::MovieClip* pre, rt::MovieClip* post) {
  if (auto* b = toolButton()) {
    // The dispatcher is installed before the button is armed. Pre is then shown playing, while
    // post is hidden and rewound for showPost.
    b->installDispatcher();
    b->setArmed(true);
  }
  if (pre) {
    pre->setVisible(true);
    pre->play();
  }
  if (post) {
    post->setVisible(false);
    post->gotoAndStop(1);
  }
}

void ActionType::disarmToolButton() {
  if (auto* b = toolButton()) {
    b->setArmed(false);
    // Only the pre clip is hidden here; the post clip is left for showPost.
    if (b->preAction()) b->preAction()->setVisible(false);
  }
}

void ActionType::showPost(rt::MovieClip* post) {
  if (!post) return;
  post->setVisible(true);
  post->gotoAndPlay(1);
}

// With ticks 3, an inclusive countdown ends on the third counted tick, when the value reaches 0,
// and an exclusive one on the fourth, when it falls to -1. With 2.5 both end on the third.
void ActionType::startCountdown(double ticks, bool inclusive) {
  _countdown = ticks;
  _inclusive = inclusive;
  _countStartTick = nowTick(*this);
  // Calling this during a countdown restarts the count and keeps the single listener.
  if (!_counting) addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ActionType::onCountTick));
  _counting = true;
}

void ActionType::onCountTick(rt::Event&) {
  // A countdown started during a tick counts from the next one.
  if (!_counting || nowTick(*this) <= _countStartTick) return;
  _countdown -= 1;
  if (_countdown < 0 || (_inclusive && _countdown <= 0)) {
    // Stopped before countdownDone, so an override may start a new countdown there without having
    // it cancelled.
    stopCountdown();
    countdownDone();
  }
}

void ActionType::stopCountdown() {
  if (!_counting) return;
  _counting = false;
  removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ActionType::onCountTick));
}

void ActionType::countdownDone() {
  // The action is finished, and counted as such, before the other actions are unlocked.
  endType();
  if (_unlockAtEnd) unlockAllActions();
}

// Stops pending work without calling endType, so the finish counter does not rise and the end
// hooks do not run. Repeated calls are harmless, as the countdown test and the emptied list show.
void ActionType::shutdown() {
  stopCountdown();
  for (auto& d : _delayed) d.kill();
  _delayed.clear();
  removeAllListeners();
}

}  // namespace units::steps::action_types

RT_DEFINE_CLASS(units::steps::action_types::ActionType, "units.steps.action_types::ActionType")
