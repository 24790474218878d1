/*
 * Runs a drag as a small state machine: a press sets _dragging and notes the start position, and
 * endDrag() clears it and either leaves the item in place or starts moveBack(), during which
 * _movingBack blocks new presses. Presses and ticks are heard on the item, but the release on the
 * stage, since the pointer may no longer be over the item. While the pointer is outside the stage,
 * onTick() either ends the drag or notes the item's position for onRelease().
 */
#include "game_engine/items/IFDrag.h"
#include <algorithm>
#include <cmath>
#include "game_engine/items/Item.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Stage.h"

namespace game_engine::items {

IFDrag::IFDrag(bool reposition_) : ItemFunctionality(TYPE), reposition(reposition_) {}

IFDrag::~IFDrag() {
  _tween.kill();
  unsubscribeStage();
}

void IFDrag::activate() {
  ItemFunctionality::activate();
  if (!_item) return;
  _item->listenWhileVisible(_item, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &IFDrag::onPress));
  _item->listenWhileVisible(_item, rt::Event::ENTER_FRAME, rt::Listener(this, &IFDrag::onTick));
  subscribeStage();
  _item->setButtonMode(true);
}

void IFDrag::deActivate() {
  ItemFunctionality::deActivate();
  if (!_item) return;
  _item->stopListening(_item, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &IFDrag::onPress));
  _item->stopListening(_item, rt::Event::ENTER_FRAME, rt::Listener(this, &IFDrag::onTick));
  unsubscribeStage();
  // A drag still running ends as a release would end it: the stop callbacks are called and the
  // move back may begin.
  if (_dragging) endDrag();
  _item->setButtonMode(false);
}

void IFDrag::itemLeft() {
  // The item's own listeners went with it; the stage's release must not outlive its stay.
  unsubscribeStage();
  // Ends the drag without endDrag(), so no stop callback is called and no move back starts.
  if (_dragging && _item) {
    _item->stopDrag();
    _dragging = false;
    _leftStage = false;
    _item->gotoAndStop(STATIC_FRAME);
  }
}

void IFDrag::subscribeStage() {
  rt::Stage* stage = _item ? _item->stage() : nullptr;
  // Also covers both being null. On a change of stage the old subscription goes before the new one
  // is made, so there is at most one.
  if (stage == _stageSubscribed) return;
  unsubscribeStage();
  if (!stage) return;
  stage->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &IFDrag::onRelease));
  _stageSubscribed = stage;
}

void IFDrag::unsubscribeStage() {
  if (!_stageSubscribed) return;
  _stageSubscribed->removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &IFDrag::onRelease));
  _stageSubscribed = nullptr;
}

void IFDrag::removeCallbacksOf(const void* owner, bool ownsReposition) {
  auto own = [owner](const auto& c) { return c.owner == owner; };
  std::erase_if(cb_start_drag, own);
  std::erase_if(cb_stop_drag, own);
  if (ownsReposition) cb_to_reposition = nullptr;
}

bool IFDrag::pointerOutside() const {
  const rt::Stage* stage = _stageSubscribed ? _stageSubscribed : (_item ? _item->stage() : nullptr);
  if (!stage) return false;
  rt::Point p = stage->pointer();
  // The edges count as inside: on a stage 800 wide, x = 800 is inside and x = 801 is outside.
  return p.x < 0 || p.x > stage->stageWidth() || p.y < 0 || p.y > stage->stageHeight();
}

void IFDrag::onPress(rt::MouseEvent&) {
  if (!_active || !_item || _movingBack || _dragging) return;
  _item->gotoAndStop(DRAG_FRAME);
  _item->startDrag(false);
  _startPos = rt::Point(_item->x(), _item->y());
  if (drag_index >= 0) {
    if (auto* parent = _item->parent()) {
      _indexBefore = parent->getChildIndex(_item);
      // With three children, a drag_index of 10 becomes 2, the topmost place.
      parent->setChildIndex(_item, std::min(drag_index, parent->numChildren() - 1));
    }
  }
  // Set before the callbacks, so that they already see dragging() as true.
  _dragging = true;
  callBack(cb_start_drag);
}

void IFDrag::onTick(rt::Event&) {
  if (!_dragging || !_item || !pointerOutside()) return;
  if (reposition_on_edge) {
    endDrag();
    return;
  }
  _exitPoint = rt::Point(_item->x(), _item->y());
  _leftStage = true;
}

void IFDrag::onRelease(rt::MouseEvent&) {
  if (!_dragging || !_item) return;
  // _leftStage stays set when the pointer comes back in, so the pointer is tested again: a release
  // inside keeps the item's current position.
  if (_leftStage && pointerOutside()) {
    // Stop following first, so the pointer's last move does not take the item away again.
    _item->stopDrag();
    _item->setX(_exitPoint.x);
    _item->setY(_exitPoint.y);
  }
  endDrag();
}

void IFDrag::endDrag() {
  if (!_item) return;
  _item->stopDrag();
  // Cleared before the callbacks, so that one which calls deActivate() does not end the same drag
  // twice.
  _dragging = false;
  _leftStage = false;
  bool edge = reposition && pointerOutside() && reposition_on_edge;
  callBack(cb_stop_drag, edge);
  if (!_item) return;  // a callback took the functionality off
  // The order matters: the reposition test is not called when the edge flag already sends an item
  // with a parent back, and an absent test means moving back.
  if ((_item->parent() && edge) || !cb_to_reposition || cb_to_reposition()) {
    moveBack();
    return;
  }
  _item->gotoAndStop(STATIC_FRAME);
  _indexBefore = -1;
}

void IFDrag::moveBack() {
  rt::Runtime* runtime = _item->runtime();
  double dist = std::hypot(_item->x() - _startPos.x, _item->y() - _startPos.y);
  _movingBack = true;
  // Without a runtime there is no tween to play, so the item jumps to its start and the cleanup
  // runs at once.
  if (!runtime) {
    _item->setX(_startPos.x);
    _item->setY(_startPos.y);
    restoreIndex();
    return;
  }
  rt::TweenOptions o;
  // A constant speed makes the time follow the distance: 360 across and 480 down is 600 pixels,
  // which takes 0.5 seconds.
  o.duration = dist / ITEM_DIST_PER_SECOND;
  o.onComplete = rt::lifeBound(this, &IFDrag::restoreIndex);
  _tween = runtime->tweens().to(*this, *_item, {{"x", _startPos.x}, {"y", _startPos.y}}, o);
}

void IFDrag::restoreIndex() {
  // Cleared ahead of the item test, so the flag does not stay set when the item was taken off
  // during the move.
  _movingBack = false;
  if (!_item) return;
  // Only while the item still has a parent: one that was taken away has no index to go back to.
  if (_indexBefore >= 0) {
    // Siblings may have gone meanwhile: a remembered index of 4 with three children left becomes
    // 2.
    if (auto* parent = _item->parent()) parent->setChildIndex(_item, std::min(_indexBefore, parent->numChildren() - 1));
  }
  _indexBefore = -1;
  _item->gotoAndStop(STATIC_FRAME);
}

}  // namespace game_engine::items

RT_DEFINE_CLASS(game_engine::items::IFDrag, "game_engine.items::IFDrag")
