/*
 * Runs the two circle actions, in which sweeping with the button held shows or hides circles lying
 * in a clip shared through the settings. Two preparations may finish in either order: arm() files
 * the circles into grid cells, and the tool click starts the stage listeners. After both, a press
 * lets onSweep() take circles out of the grid and pass them to reach(), which counts them and
 * schedules endAction() once when enough are reached.
 */
#include "units/steps/action_types/button_actions/CirclesPlacerB.h"
#include <cmath>
#include "funcs/drawing/ErrorDrawingContent.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Stage.h"
#include "units/steps/step_settings/SettingsHandler.h"
#include "units/steps/step_settings/StepMouse.h"
#include "units/steps/step_utils/ProgressByValue.h"

namespace units::steps::action_types::button_actions {

using step_settings::SettingsHandler;
using step_settings::StepMouse;
using MB = game_engine::buttons::MovieButton;

CirclesPlacerB::CirclesPlacerB() = default;
CirclesPlacerB::~CirclesPlacerB() = default;

// The flag turns reach() from showing to hiding. If the circles clip already exists, it is shown
// here, before the tool click, so the circles to be removed are in view from the start.
CirclesRemoverB::CirclesRemoverB() {
  _add = false;
  if (auto& c = SettingsHandler::singleton().circlesMc()) c->setVisible(true);
}

void CirclesPlacerB::atStepInit(MB*, rt::MovieClip* pre, rt::MovieClip* post, rt::MovieClip* clip, const ClipList&,
                                const ClipList&, const ClipList&) {
  hideMeasuredAction(pre, post, clip);
}

void CirclesPlacerB::preActionButton(rt::MovieClip* pre, rt::MovieClip* post, MB*) {
  armToolButton(pre, post);
  handleMouse(StepMouse::PRE_BUTTON_CLICK);
}

void CirclesPlacerB::onActionInit(rt::MovieClip* clip, const ClipList&, const ClipList&, const ClipList&,
                                  const std::optional<std::string>&) {
  if (!SettingsHandler::singleton().circlesMc())
    funcs::drawing::drawingFault(clip, "circles", "a circle action needs the circles of a circle set-up");
  if (auto* bar = progressBarMc()) bar->setVisible(false);
  // The circles are made some ticks after the set-up: the action is armed once they exist.
  if (SettingsHandler::singleton().circlesReady())
    arm();
  else
    listenWhileVisible(clip, rt::Event::ENTER_FRAME, rt::Listener(this, &CirclesPlacerB::onWaitTick));
}

void CirclesPlacerB::onWaitTick(rt::Event&) {
  if (!SettingsHandler::singleton().circlesReady()) return;
  // Stops waiting before arming, so that arm() runs once. A second run would file circles already
  // reached again while _completion kept its old count.
  stopListening(actionClip(), rt::Event::ENTER_FRAME, rt::Listener(this, &CirclesPlacerB::onWaitTick));
  arm();
}

void CirclesPlacerB::arm() {
  auto* clip = actionClip();
  _action = SettingsHandler::singleton().circlesMc();
  if (auto* parent = clip->parent()) {
    // The circles take the action clip's index and position; the clip itself is then hidden and
    // closed to the mouse, so it cannot catch the moves meant for them.
    parent->addChildAt(_action, parent->getChildIndex(clip));
    _action->setX(clip->x());
    _action->setY(clip->y());
  }
  clip->setVisible(false);
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  _bubbles.clear();
  _totalNrOfBubbles = 0;
  for (int i = 0; i < _action->numChildren(); ++i) {
    auto child = _action->sharedChildAt(i);
    if (!child->asMovieClip()) continue;
    // Floor, not a plain cast, keeps cells even below zero: a circle at (130, -10) goes to cell
    // (2, -1), where a cast would give (2, 0). onSweep() must use the same rule.
    _bubbles[{int(std::floor(child->x() / CELL)), int(std::floor(child->y() / CELL))}].push_back(child);
    ++_totalNrOfBubbles;
  }
  if (auto* bar = progressBarMc()) bar->setVisible(false);
  _armed = true;
  // The click came before the circles existed, so what onButtonClick() could not show yet is shown
  // now.
  if (_clicked) {
    _action->setVisible(true);
    if (auto* bar = progressBarMc()) bar->setVisible(true);
  }
}

void CirclesPlacerB::onButtonClick(rt::MouseEvent&) {
  disarmToolButton();
  handleMouse(StepMouse::PRE_ACTION, false);
  showHints();
  _clicked = true;
  if (_action) _action->setVisible(true);
  if (auto* bar = progressBarMc()) bar->setVisible(_armed);
  _eventDispatcher = actionClip()->stage();
  if (!_eventDispatcher) return;
  // Listening on the stage means that a release outside the circles also ends the sweep.
  listenWhileVisible(_eventDispatcher, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &CirclesPlacerB::onDown));
  listenWhileVisible(_eventDispatcher, rt::MouseEvent::MOUSE_UP, rt::Listener(this, &CirclesPlacerB::onUp));
}

void CirclesPlacerB::onDown(rt::Event&) {
  // Before arm() there is no _action to listen on, so a button already held at that time has to be
  // pressed again.
  if (!_armed || _sweeping) return;
  _sweeping = true;
  listenWhileVisible(_action.get(), rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &CirclesPlacerB::onSweep));
}

void CirclesPlacerB::onUp(rt::Event&) {
  if (!_sweeping) return;
  _sweeping = false;
  stopListening(_action.get(), rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &CirclesPlacerB::onSweep));
}

void CirclesPlacerB::onSweep(rt::Event&) {
  if (!_action) return;
  double px = std::trunc(_action->mouseX()), py = std::trunc(_action->mouseY());
  // Only cells touched by the square are searched. With thickness 50 and px 100 the span 50 to 150
  // gives columns 0 to 2; the strict test below then decides for each circle.
  int cx0 = int(std::floor((px - thickness) / CELL)), cx1 = int(std::floor((px + thickness) / CELL));
  int cy0 = int(std::floor((py - thickness) / CELL)), cy1 = int(std::floor((py + thickness) / CELL));
  std::vector<std::shared_ptr<rt::DisplayObject>> reached;
  for (int cy = cy0; cy <= cy1; ++cy)
    for (int cx = cx0; cx <= cx1; ++cx) {
      auto it = _bubbles.find({cx, cy});
      if (it == _bubbles.end()) continue;
      auto& list = it->second;
      for (size_t i = 0; i < list.size();) {
        auto& c = list[i];
        if (px - thickness < c->x() && c->x() < px + thickness && py - thickness < c->y() && c->y() < py + thickness) {
          reached.push_back(c);
          // Leaving the grid makes a circle count only once. The index stays, because the next
          // circle has moved into this slot.
          list.erase(list.begin() + long(i));
        } else {
          ++i;
        }
      }
      if (list.empty()) _bubbles.erase(it);
    }
  for (auto& c : reached) reach(c);
  // One sound for the move, not one per circle: a sweep over many circles gives no storm.
  if (!reached.empty()) playStrokeSound();
}

void CirclesPlacerB::reach(const std::shared_ptr<rt::DisplayObject>& circle) {
  if (_add) {
    // The full size is read before halving, as the tween's target: a circle 40 wide starts at 20
    // and grows back to 40.
    double w = circle->width(), h = circle->height();
    circle->setWidth(w / 2);
    circle->setHeight(h / 2);
    rt::TweenOptions o;
    o.duration = 0.4;
    _calls.push_back(requireRuntime().tweens().to(*this, *circle, {{"width", w}, {"height", h}}, o));
    _popping.push_back({circle, {w, h}});
    circle->setVisible(true);
  } else {
    circle->setVisible(false);
  }
  ++_completion;
  // The total cannot be zero here, since a circle comes from the grid and arm() counted each one
  // it filed.
  double share = double(_completion) / _totalNrOfBubbles;
  if (auto* bar = dynamic_cast<step_utils::ProgressByValue*>(progressBar())) bar->updateTo(share);
  // The placer needs strictly more than 0.9: of 20 circles, 18 are not enough and 19 are. The
  // remover looks at the share left.
  bool done = _add ? share > 0.9 : 1 - share < 0.1;
  // Sweeping goes on during the delay, so later circles still count and move the bar, but the end
  // is scheduled once.
  if (done && !_actionDone) {
    // This _finishDelay is the class's own, in seconds; it hides the base member of that name,
    // which counts frame ticks.
    _calls.push_back(
        requireRuntime().tweens().delayedCall(*this, _finishDelay, rt::lifeBound(this, &CirclesPlacerB::endAction)));
    _actionDone = true;
    playActionDoneAnimation();
  }
}

// Called from both endAction() and shutdown(). _action is null before arming and _eventDispatcher
// before the click, hence the checks.
void CirclesPlacerB::stopInput() {
  if (_action) stopListening(_action.get(), rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &CirclesPlacerB::onSweep));
  if (_eventDispatcher) {
    stopListening(_eventDispatcher, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &CirclesPlacerB::onDown));
    stopListening(_eventDispatcher, rt::MouseEvent::MOUSE_UP, rt::Listener(this, &CirclesPlacerB::onUp));
  }
  _sweeping = false;
}

void CirclesPlacerB::endAction() {
  stopInput();
  endType();
}

void CirclesPlacerB::onActionFinished(rt::MovieClip*, const ClipList&, const ClipList&, const ClipList&) {
  hideHints();
  if (auto* bar = progressBarMc()) bar->setVisible(false);
  playActionDoneSound();
  playActionDoneAnimation();
  // Puts the clip back into the settings, where arm() of a later circle action looks for it.
  if (_action) SettingsHandler::singleton().setCirclesMc(_action);
  handleMouse(StepMouse::AFTER_ACTION, false, true);
}

void CirclesPlacerB::postActionButton(rt::MovieClip* post, MB*) { showPost(post); }

void CirclesPlacerB::shutdown() {
  // The tweens go first, as one still running could overwrite the sizes restored below.
  for (auto& c : _calls) c.kill();
  _calls.clear();
  // A pop-up cut short ends at its full size.
  for (auto& [weak, size] : _popping)
    if (auto c = weak.lock()) {
      c->setWidth(size.first);
      c->setHeight(size.second);
    }
  _popping.clear();
  stopInput();
  _bubbles.clear();
  ActionType::shutdown();
}

}  // namespace units::steps::action_types::button_actions

RT_DEFINE_CLASS(units::steps::action_types::button_actions::CirclesPlacerB,
                "units.steps.action_types.button_actions::CirclesPlacerB")
RT_DEFINE_CLASS(units::steps::action_types::button_actions::CirclesRemoverB,
                "units.steps.action_types.button_actions::CirclesRemoverB")
