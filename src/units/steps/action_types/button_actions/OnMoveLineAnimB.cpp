/*
 * Recognises a stroke drawn with the mouse held from the top of a zone to its bottom, then plays
 * the action clip. setUpStroke measures the zone and attaches stage listeners, either after the
 * tool click or, in the no-button variant, straight from onActionInit. Press and release keep
 * _pressed, while onMove judges the position and keeps _started. strokeComplete detaches the
 * listeners, locks the other actions and starts the countdown to the finish.
 */
#include "units/steps/action_types/button_actions/OnMoveLineAnimB.h"
#include <cmath>
#include "funcs/drawing/DrawingFuncitonality.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "units/steps/step_settings/StepMouse.h"

namespace units::steps::action_types::button_actions {

using step_settings::StepMouse;
using MB = game_engine::buttons::MovieButton;

namespace {
double dist(rt::Point a, rt::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
// Cross product whose sign tells on which side of the line a-b the point lies; 0 means on the
// line.
double side(rt::Point a, rt::Point b, rt::Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
}  // namespace

OnMoveLineAnimB::OnMoveLineAnimB() : OnMoveLineAnimB(true) {}

OnMoveLineAnimB::OnMoveLineAnimB(bool withButton) : _withButton(withButton) { _unlockAtEnd = true; }

OnMoveLineAnimB::~OnMoveLineAnimB() = default;

void OnMoveLineAnimB::atStepInit(MB*, rt::MovieClip* pre, rt::MovieClip* post, rt::MovieClip* actionClip,
                                 const ClipList&, const ClipList&, const ClipList&) {
  actionClip->gotoAndStop(1);
  actionClip->setVisible(false);
  if (pre) pre->setVisible(false);
  if (post) post->setVisible(false);
  hideZones();
  hideHints();
}

void OnMoveLineAnimB::preActionButton(rt::MovieClip* pre, rt::MovieClip* post, MB*) {
  if (!_withButton) return;
  armToolButton(pre, post);
  handleMouse(StepMouse::PRE_BUTTON_CLICK);
}

void OnMoveLineAnimB::onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList&, const ClipList&,
                                   const std::optional<std::string>&) {
  // Only the first zone takes part in the stroke; null here makes setUpStroke stop after showing
  // the hints.
  _mainZone = zones.empty() ? nullptr : zones.front();
  actionClip->gotoAndStop(1);
  if (!_withButton) {
    setUpStroke();
    handleMouse(StepMouse::PRE_ACTION);
  }
}

void OnMoveLineAnimB::onButtonClick(rt::MouseEvent&) {
  disarmToolButton();
  handleMouse(StepMouse::PRE_ACTION, false);
  setUpStroke();
}

void OnMoveLineAnimB::setUpStroke() {
  showHints();
  if (!_mainZone) return;  // the step unit refuses such a frame before it runs
  _mainZone->setButtonMode(true);
  auto* shape = _mainZone->numChildren() > 0 ? _mainZone->getChildAt(0) : nullptr;
  // Bounds are taken in the main zone's own coordinates, the same space in which onMove reads the
  // mouse, so the two can be compared directly.
  _rect = shape ? shape->getBounds(_mainZone.get()) : rt::Rectangle{};
  double mid = _rect.x + _rect.width / 2;
  _topMiddle = {mid, _rect.y};
  _bottomMiddle = {mid, _rect.y + _rect.height};
  _topLeft = {_rect.x, _rect.y};
  _topRight = {_rect.x + _rect.width, _rect.y};
  _bottomLeft = {_rect.x, _rect.y + _rect.height};
  _bottomRight = {_rect.x + _rect.width, _rect.y + _rect.height};
  _stage = _mainZone->stage();
  if (!_stage) return;
  // The drawer is built on the first hint clip, so without hints the line must be switched off
  // before front() is reached.
  if (hintClips().empty()) _completionHint = false;
  if (_completionHint) {
    _drawer = std::make_shared<funcs::drawing::DrawingFuncitonality>(hintClips().front(), _completionColor,
                                                                     _completionThikness, _stage);
    _drawer->start();
  }
  // Moves go through the lock listeners, press and release through listenWhileVisible;
  // strokeComplete has to undo each with its own counterpart.
  addLockListener(_stage, rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &OnMoveLineAnimB::onMove));
  listenWhileVisible(_stage, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &OnMoveLineAnimB::onPress));
  listenWhileVisible(_stage, rt::MouseEvent::MOUSE_UP, rt::Listener(this, &OnMoveLineAnimB::onRelease));
  _listening = true;
}

void OnMoveLineAnimB::onPress(rt::MouseEvent&) { _pressed = true; }

// The stroke must be made in one hold: letting go forgets the start and wipes the line, so the
// next attempt begins at the top again.
void OnMoveLineAnimB::onRelease(rt::MouseEvent&) {
  _pressed = false;
  _started = false;
  resetLine();
}

void OnMoveLineAnimB::resetLine() {
  if (_completionHint && _drawer) _drawer->reset();
}

// Compares the point's side of the left edge with its side of the right edge. For a zone from x 0
// to 100 and 200 high, x 50 at mid-height gives -10000 and +10000, so it is between; x 150 gives
// -30000 and -10000, so it is not. The edges count as endless lines, so points above or below the
// zone can pass too.
bool OnMoveLineAnimB::betweenSides(rt::Point p) const {
  auto sign = [](double v) { return (v > 0) - (v < 0); };
  // On a side line counts as between; a zone of width 0 has no point between its lines.
  return sign(side(_topLeft, _bottomLeft, p)) != sign(side(_topRight, _bottomRight, p));
}

void OnMoveLineAnimB::onMove(rt::MouseEvent&) {
  if (!_pressed || !_mainZone) return;
  rt::Point p{_mainZone->mouseX(), _mainZone->mouseY()};
  if (!betweenSides(p)) {
    _started = false;
    resetLine();
    return;
  }
  // The allowed area is an ellipse around the two middle points. With height 200 and _error 50 the
  // distances may add up to 250, which allows 75 units sideways at mid-height and 25 beyond either
  // end. Leaving it wipes the line but keeps _started.
  bool outsideBulge = dist(p, _topMiddle) + dist(p, _bottomMiddle) > _rect.height + _error;
  if (!_started || outsideBulge) resetLine();
  // The press itself may happen elsewhere; the stroke starts once a held move comes within _error
  // of the top middle. Returning here means the same move can't also complete it.
  if (!_started && dist(p, _topMiddle) < _error) {
    _started = true;
    return;
  }
  if (_started && dist(p, _bottomMiddle) < _error) strokeComplete();
}

// Listeners come off first, so that further mouse movement can't complete the stroke again while
// the clip plays.
void OnMoveLineAnimB::strokeComplete() {
  removeLockListener(_stage, rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &OnMoveLineAnimB::onMove));
  stopListening(_stage, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &OnMoveLineAnimB::onPress));
  stopListening(_stage, rt::MouseEvent::MOUSE_UP, rt::Listener(this, &OnMoveLineAnimB::onRelease));
  _listening = false;
  // The drawn line stays; later presses draw no more.
  if (_drawer) _drawer->stop();
  if (_mainZone) _mainZone->setButtonMode(false);
  lockOtherActions();
  actionClip()->setVisible(true);
  callActionManager();
  actionClip()->gotoAndPlay(1);
  if (_withButton)
    handleMouse(StepMouse::ON_ACTION, false, true);
  else
    handleMouse(StepMouse::ON_ACTION);
  hideHints();
  startCountdown(actionClip()->totalFrames() + _finishDelay, false);
}

void OnMoveLineAnimB::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  playActionDoneSound();
  playActionDoneAnimation();
  handleMouse(StepMouse::AFTER_ACTION);
}

void OnMoveLineAnimB::postActionButton(rt::MovieClip* post, MB*) {
  if (_withButton) showPost(post);
}

// The drawer is null if no line was set up, and may already have been stopped by strokeComplete.
// It is stopped before the base class shuts down.
void OnMoveLineAnimB::shutdown() {
  if (_drawer) _drawer->stop();
  ActionType::shutdown();
}

}  // namespace units::steps::action_types::button_actions

RT_DEFINE_CLASS(units::steps::action_types::button_actions::OnMoveLineAnimB,
                "units.steps.action_types.button_actions::OnMoveLineAnimB")
