/*
 * Runs the actions in which the user paints over a clip until enough of its pattern is revealed or
 * erased. ColoringActionB holds the whole course: the tool click makes the counter and starts the
 * drawing and the listeners, pointer moves measure the share, and passing the threshold schedules
 * finish(). The subclasses supply the drawing side by casting the action clip to their drawing
 * class and forwarding calls to it. A set _coloringCount marks that drawing has begun and is not
 * yet released, which shutdown() relies on.
 */
#include "units/steps/action_types/button_actions/ColoringBasicB.h"
#include "funcs/drawing/ColoringCount.h"
#include "funcs/drawing/ErrorDrawingContent.h"
#include "funcs/drawing/PatternDrawing.h"
#include "funcs/drawing/PatternErasing.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Stage.h"
#include "units/steps/step_settings/StepMouse.h"
#include "units/steps/step_utils/ProgressByValue.h"

namespace units::steps::action_types::button_actions {

using step_settings::StepMouse;
using MB = game_engine::buttons::MovieButton;

// With removing set, the end test and the bar work on a falling share; barWhilePressed limits bar
// updates to moves made with the button down.
ColoringActionB::ColoringActionB(double finishSeconds, bool removing, bool barWhilePressed)
    : _finishSeconds(finishSeconds), _removing(removing), _barWhilePressed(barWhilePressed) {}

ColoringActionB::~ColoringActionB() = default;

// The counter takes a shared pointer while actionClip() gives a raw one. shared_from_this() joins
// the existing ownership; a new shared_ptr built from the raw pointer would delete the clip a
// second time.
std::shared_ptr<rt::MovieClip> ColoringActionB::actionShared() const {
  return actionClip() ? std::dynamic_pointer_cast<rt::MovieClip>(actionClip()->shared_from_this()) : nullptr;
}

void ColoringActionB::atStepInit(MB*, rt::MovieClip* pre, rt::MovieClip* post, rt::MovieClip* clip, const ClipList&,
                                 const ClipList&, const ClipList&) {
  hideMeasuredAction(pre, post, clip);
}

void ColoringActionB::preActionButton(rt::MovieClip* pre, rt::MovieClip* post, MB*) {
  armToolButton(pre, post);
  handleMouse(StepMouse::PRE_BUTTON_CLICK);
}

void ColoringActionB::onActionInit(rt::MovieClip* clip, const ClipList&, const ClipList&, const ClipList&,
                                   const std::optional<std::string>&) {
  clip->setVisible(false);
  clip->gotoAndStop(1);
  if (auto* bar = progressBarMc()) bar->setVisible(false);
}

void ColoringActionB::onButtonClick(rt::MouseEvent&) {
  disarmToolButton();
  handleMouse(StepMouse::PRE_ACTION, false);
  showHints();
  actionClip()->setVisible(true);
  if (auto* bar = progressBarMc()) bar->setVisible(true);
  // The counter first: the pattern is measured whole, before any mask or stroke exists.
  _coloringCount = std::make_shared<funcs::drawing::ColoringCount>(actionShared());
  startDrawing();
  // Through this call the counter learns which area the strokes changed since its last count.
  _coloringCount->setDirtySource(rt::lifeBound(this, [](ColoringActionB& self) { return self.dirtyArea(); }));
  addLockListener(actionClip(), rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &ColoringActionB::onCheck));
  // Not a lock listener: the brush sounds until the end, also after the threshold.
  if (hasBlockSound())
    listenWhileVisible(actionClip(), rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &ColoringActionB::onStroke));
  listenWhileVisible(actionClip(), rt::Event::ENTER_FRAME, rt::Listener(this, &ColoringActionB::onTick));
  _stage = actionClip()->stage();
  // _mouseDown matters only to the bar, so without a bar the stage is not listened to. Listening
  // on the stage also catches a release outside the clip.
  if (progressBar() && _stage) {
    listenWhileVisible(_stage, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &ColoringActionB::onDown));
    listenWhileVisible(_stage, rt::MouseEvent::MOUSE_UP, rt::Listener(this, &ColoringActionB::onUp));
  }
}

void ColoringActionB::onTick(rt::Event&) { _newFrame = true; }

void ColoringActionB::onStroke(rt::Event& e) {
  auto* move = dynamic_cast<rt::MouseEvent*>(&e);
  // The button state comes from the event itself, because _mouseDown is not tracked for an action
  // without a bar. Hovering stays silent.
  if (move && move->buttonDown()) playStrokeSound();
}
void ColoringActionB::onDown(rt::Event&) { _mouseDown = true; }
void ColoringActionB::onUp(rt::Event&) { _mouseDown = false; }

void ColoringActionB::onCheck(rt::Event&) {
  // Several moves can arrive within one tick, and only the first is measured. The flag starts
  // true, so the first move need not wait for a tick.
  if (!_newFrame || !_coloringCount || !drawingReady()) return;
  _newFrame = false;
  _completionCount = _coloringCount->getCompletion();
  // When removing, the count falls from the whole pattern towards nothing, so the bar gets the
  // opposite: 0.3 left is shown as 0.7.
  double shown = _removing ? 1 - _completionCount : _completionCount;
  if (!_barWhilePressed || _mouseDown)
    if (auto* bar = dynamic_cast<step_utils::ProgressByValue*>(progressBar())) bar->updateTo(shown);
  // Both limits are strict: a share of exactly 0.9 when revealing, or 0.1 when removing, does not
  // end the action.
  bool done = _removing ? _completionCount < 0.1 : _completionCount > 0.9;
  if (!done) return;
  // Without this, the next measured move could pass the threshold again and schedule a second
  // finish().
  removeLockListener(actionClip(), rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &ColoringActionB::onCheck));
  if (_dropTickAtThreshold)
    Entity::stopListening(actionClip(), rt::Event::ENTER_FRAME, rt::Listener(this, &ColoringActionB::onTick));
  _actionDone = true;
  // The drawing is not stopped here but in finish(), so it stays on through the delay. The handle
  // is kept for shutdown() to kill.
  _ends.push_back(
      requireRuntime().tweens().delayedCall(*this, _finishSeconds, rt::lifeBound(this, &ColoringActionB::finish)));
  unlockAllActions();
  playActionDoneAnimation();
}

// This name hides Entity::stopListening, so calls to the base version inside the class must name
// Entity.
void ColoringActionB::stopListening() {
  if (!actionClip()) return;
  removeLockListener(actionClip(), rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &ColoringActionB::onCheck));
  Entity::stopListening(actionClip(), rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &ColoringActionB::onStroke));
  Entity::stopListening(actionClip(), rt::Event::ENTER_FRAME, rt::Listener(this, &ColoringActionB::onTick));
  if (_stage) {
    Entity::stopListening(_stage, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &ColoringActionB::onDown));
    Entity::stopListening(_stage, rt::MouseEvent::MOUSE_UP, rt::Listener(this, &ColoringActionB::onUp));
  }
}

// The order matters: drawing and input stop first, endType() runs the finishing hooks while the
// drawing still has its resources, and only then are they released. Clearing the counter tells a
// later shutdown() that no drawing is left to stop.
void ColoringActionB::finish() {
  stopDrawing();
  stopListening();
  endType();
  releaseDrawing();
  _coloringCount.reset();
}

void ColoringActionB::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  hideHints();
  if (auto* bar = progressBarMc()) bar->setVisible(false);
  playActionDoneSound();
  playActionDoneAnimation();
  handleMouse(StepMouse::AFTER_ACTION, false, true);
}

void ColoringActionB::postActionButton(rt::MovieClip* post, MB*) { showPost(post); }

void ColoringActionB::shutdown() {
  // Pending ends are killed first, so finish() cannot run on an action already taken down.
  for (auto& e : _ends) e.kill();
  _ends.clear();
  // Before the tool click there is no counter and nothing was started; after finish() everything
  // is already released. The listeners are left to the base shutdown.
  if (actionClip() && _coloringCount) {
    stopDrawing();
    releaseDrawing();
  }
  _coloringCount.reset();
  ActionType::shutdown();
}

// --- "colorBasic" ----------------------------------------------------------------------------------

namespace {
// Used where a drawing starts, so a clip of the wrong class is reported there with its key and the
// class expected. The other methods cast quietly and do nothing on a mismatch.
template <class T>
T* drawingOf(rt::MovieClip* clip, const char* key, const char* cls) {
  auto* d = dynamic_cast<T*>(clip);
  if (!d) funcs::drawing::drawingFault(clip, key, std::string("a \"") + key + "\" action clip must be a " + cls);
  return d;
}
}  // namespace

// The end follows 1.5 seconds after the threshold, the share counts upwards, and the bar follows
// measured moves whether or not the button is held.
ColoringBasicB::ColoringBasicB() : ColoringActionB(1.5, false, false) {}

void ColoringBasicB::startDrawing() {
  auto* d = drawingOf<funcs::drawing::PatternDrawing>(actionClip(), "colorBasic", "funcs.drawing::PatternDrawing");
  d->giveBlur(8, 8, 1);
  d->startPattern();
}

void ColoringBasicB::stopDrawing() {
  if (auto* d = dynamic_cast<funcs::drawing::PatternDrawing*>(actionClip())) d->stopPattern();
}

std::optional<rt::Rectangle> ColoringBasicB::dirtyArea() {
  auto* d = dynamic_cast<funcs::drawing::PatternDrawing*>(actionClip());
  // No area means that anything may have changed, so a failed cast claims no limit on what to
  // count.
  return d ? d->takeDirtyArea() : std::nullopt;
}

void ColoringBasicB::releaseDrawing() {
  if (auto* d = dynamic_cast<funcs::drawing::PatternDrawing*>(actionClip())) d->dispose();
}

bool ColoringBasicB::drawingReady() const {
  auto* d = dynamic_cast<funcs::drawing::PatternDrawing*>(actionClip());
  // A clip of another class never counts as ready, so onCheck() does not measure it.
  return d && d->ready();
}

// --- "colorErase" ----------------------------------------------------------------------------------

ColoringEraseB::ColoringEraseB() : ColoringActionB(1.5, true, false) { _dropTickAtThreshold = true; }

void ColoringEraseB::startDrawing() {
  auto* d = drawingOf<funcs::drawing::PatternErasing>(actionClip(), "colorErase", "funcs.drawing::PatternErasing");
  // Unlike the revealing action, this one sets bitmap caching on the clip, before the pattern
  // starts, and gives no blur.
  actionClip()->setCacheAsBitmap(true);
  d->startPattern();
}

void ColoringEraseB::stopDrawing() {
  if (auto* d = dynamic_cast<funcs::drawing::PatternErasing*>(actionClip())) d->stopPattern();
}

std::optional<rt::Rectangle> ColoringEraseB::dirtyArea() {
  auto* d = dynamic_cast<funcs::drawing::PatternErasing*>(actionClip());
  return d ? d->takeDirtyArea() : std::nullopt;
}

void ColoringEraseB::releaseDrawing() {
  if (auto* d = dynamic_cast<funcs::drawing::PatternErasing*>(actionClip())) d->dispose();
}

// While this is false, onCheck() returns before clearing _newFrame, so the first move after the
// set-up can be measured without waiting for another tick.
bool ColoringEraseB::drawingReady() const {
  auto* d = dynamic_cast<funcs::drawing::PatternErasing*>(actionClip());
  return d && d->ready();
}

}  // namespace units::steps::action_types::button_actions

RT_DEFINE_CLASS(units::steps::action_types::button_actions::ColoringActionB,
                "units.steps.action_types.button_actions::ColoringActionB")
RT_DEFINE_CLASS(units::steps::action_types::button_actions::ColoringBasicB,
                "units.steps.action_types.button_actions::ColoringBasicB")
RT_DEFINE_CLASS(units::steps::action_types::button_actions::ColoringEraseB,
                "units.steps.action_types.button_actions::ColoringEraseB")
