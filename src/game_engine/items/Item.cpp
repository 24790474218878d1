/*
 * Carries a list of functionalities and passes the item's comings and goings on to them. create()
 * lays the hit rectangle, lets active functionalities subscribe again and then runs init();
 * destroy() tells them the item has left. Adding one binds it here, after detaching a predecessor
 * of the same type.
 */
#include "game_engine/items/Item.h"
#include "game_engine/items/ItemFunctionality.h"
#include "runtime/display/Shape.h"

namespace game_engine::items {

Item::Item() { stop(); }

Item::~Item() {
  // The functionalities keep a plain pointer back to us.
  for (auto& f : _functionalities) f->setItem(nullptr);
}

void Item::create() {
  if (bounding_box) applyBoundingBox();
  // Loops over a copy, since a functionality may change the list while it runs; the copy also
  // keeps a replaced one alive until the loop ends.
  for (auto& f : std::vector(_functionalities)) f->itemCreated();
  init();
}

void Item::destroy() {
  for (auto& f : std::vector(_functionalities)) f->itemLeft();
}

ItemFunctionality* Item::getFuncByType(const std::string& type) const {
  for (auto& f : _functionalities)
    if (f->type() == type) return f.get();
  return nullptr;
}

void Item::addFunctionality(std::shared_ptr<ItemFunctionality> func, bool active) {
  if (!func) return;
  bool placed = false;
  for (auto& f : _functionalities) {
    if (f->type() != func->type()) continue;
    // The one replaced must not keep listening or leave its callbacks in others.
    auto old = f;
    f = func;
    // These two calls still need the item: IFGlow::deActivate() and IFDrop::unbind() return early
    // without it and would leave listeners or callbacks behind. The pointer is therefore cleared
    // last.
    old->deActivate();
    old->unbind();
    old->setItem(nullptr);
    placed = true;
    break;
  }
  if (!placed) _functionalities.push_back(func);
  func->setItem(this);
  if (!active) return;
  if (created()) {
    func->activate();
    return;
  }
  std::weak_ptr<ItemFunctionality> weak = func;
  // By the time this runs, func may have been destroyed, or replaced, which clears its item;
  // either way it is skipped.
  execAfterCreate([weak, this] {
    auto f = weak.lock();
    if (f && f->item() == this) f->activate();
  });
}

void Item::activateFunctionality(const std::string& type) {
  if (auto* f = getFuncByType(type)) f->activate();
}

void Item::deActivateFunctionality(const std::string& type) {
  if (auto* f = getFuncByType(type)) f->deActivate();
}

void Item::activateAllFunctionalities() {
  for (auto& f : std::vector(_functionalities)) f->activate();
}

void Item::deActivateAllFunctionalities() {
  for (auto& f : std::vector(_functionalities)) f->deActivate();
}

void Item::applyBoundingBox() {
  // Removed before measuring, or the old rectangle would count in the new bounds.
  if (auto* old = getChildByName(BOUNDING_BOX_NAME)) removeChild(old);
  // Own coordinates: the rectangle covers the drawing however the item is scaled or turned.
  rt::Rectangle b = getBounds(this);
  auto box = std::make_shared<rt::Shape>();
  box->setName(BOUNDING_BOX_NAME);
  box->graphics().beginFill(0xFF0000, 0);
  box->graphics().drawRect(b.x, b.y, b.width, b.height);
  box->graphics().endFill();
  addChild(box);
}

}  // namespace game_engine::items

RT_DEFINE_CLASS(game_engine::items::Item, "game_engine.items::Item", {
  b.property("bounding_box", &game_engine::items::Item::bounding_box);
  b.describe("bounding_box", "an invisible hit rectangle over the item's whole bounds; default false");
})
