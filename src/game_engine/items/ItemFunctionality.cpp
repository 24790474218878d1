/*
 * Binds a behaviour to its item and runs activate() again on a reload or a new creation of the
 * item, which renews the subscriptions of an active behaviour.
 */
#include "game_engine/items/ItemFunctionality.h"
#include "game_engine/items/Item.h"

namespace game_engine::items {

ItemFunctionality::~ItemFunctionality() = default;

void ItemFunctionality::setItem(Item* item) {
  _item = item;
  if (item) init();
}

void ItemFunctionality::reload() {
  if (!_active) return;
  deActivate();
  activate();
}

void ItemFunctionality::itemCreated() {
  if (_active) activate();
}

}  // namespace game_engine::items

RT_DEFINE_CLASS(game_engine::items::ItemFunctionality, "game_engine.items::ItemFunctionality")
