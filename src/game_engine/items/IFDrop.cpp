/*
 * Turns the end of a drag into a hit or a miss on a zone. Binding hooks two functions into the
 * item's IFDrag: the stop handler stores the outcome in _hit, and the reposition test reads it.
 */
#include "game_engine/items/IFDrop.h"
#include "game_engine/items/IFDrag.h"
#include "game_engine/items/Item.h"
#include "runtime/display/LifeBound.h"

namespace game_engine::items {

IFDrop::IFDrop(std::shared_ptr<rt::DisplayObject> zone, std::optional<std::string> drop_mode)
    : ItemFunctionality(TYPE), _zone(zone), _mode(std::move(drop_mode)) {}

IFDrop::~IFDrop() = default;

void IFDrop::init() {
  _droper = std::make_unique<ItemDroper>(_zone.lock(), _item, _mode);
  auto* drag = dynamic_cast<IFDrag*>(_item->getFuncByType(IFDrag::TYPE));
  if (!drag) return;  // without a drag first, releases never reach the test
  auto life = lifeToken();
  drag->cb_stop_drag.push_back({rt::lifeBound(this, &IFDrop::onStopDrag), this});
  // The lambda holds a plain this, so the life token is asked first; once it has expired the
  // answer is true and no member is read.
  drag->cb_to_reposition = [this, life] { return life.expired() || repositionTest(); };
}

void IFDrop::unbind() {
  if (!_item) return;
  if (auto* drag = dynamic_cast<IFDrag*>(_item->getFuncByType(IFDrag::TYPE))) drag->removeCallbacksOf(this, true);
}

void IFDrop::onStopDrag(Item& item, bool edge) {
  if (!_active) return;
  if (!edge && _droper && _droper->checkDrop()) {
    // Set before cb_drop runs, so a callback that asks hit() gets this release's result.
    _hit = true;
    if (cb_drop) cb_drop(item);
    return;
  }
  _hit = false;
}

bool IFDrop::repositionTest() const { return !_active || reposition || !_hit; }

}  // namespace game_engine::items

RT_DEFINE_CLASS(game_engine::items::IFDrop, "game_engine.items::IFDrop")
