/*
 * Handles the element clips of one item as a group, reading the item id, type and element id from
 * the numbers in their names. Showing and hiding depend on the type, while glow, drag, drop and
 * listeners go to every element. The first element stands for the whole item: it gives the id on
 * construction and the child index later, so sortElements() can change which clip itemIndex()
 * looks at.
 */
#include "units/dressup/CharItem.h"
#include <algorithm>
#include "game_engine/items/IFDrag.h"
#include "game_engine/items/IFDrop.h"
#include "game_engine/items/IFGlow.h"
#include "game_engine/items/Item.h"
#include "units/dressup/MyUtil.h"

namespace units::dressup {

using game_engine::items::Item;

CharItem::CharItem(std::vector<ElementPtr> elements) : _elements(std::move(elements)) {
  if (!_elements.empty()) {
    auto ids = MyUtil::getIDArray(*_elements.front());
    // The test for a positive number comes before the cast, which would turn a negative one into a
    // huge id; without a usable number the id stays 0.
    if (!ids.empty() && ids.front() > 0) _iid = static_cast<unsigned>(ids.front());
  }
}

unsigned CharItem::elementType(const rt::DisplayObject& element) {
  auto ids = MyUtil::getIDArray(element);
  // The numbers of "item_5_2_1" are 5, 2 and 1, so its type is 2.
  return ids.size() > 1 && ids[1] > 0 ? static_cast<unsigned>(ids[1]) : DEFAULT_TYPE;
}

unsigned CharItem::elementId(const rt::DisplayObject& element) {
  auto ids = MyUtil::getIDArray(element);
  return ids.size() > 2 && ids[2] > 0 ? static_cast<unsigned>(ids[2]) : 0;
}

void CharItem::sortElements() {
  std::stable_sort(_elements.begin(), _elements.end(),
                   [](const ElementPtr& a, const ElementPtr& b) { return elementId(*a) < elementId(*b); });
}

void CharItem::changeVisibilityTo(bool visible) {
  // After setType() this acts on the new type only, and elements of the old type keep the
  // visibility they had.
  for (auto& e : _elements)
    if (elementType(*e) == _type) e->setVisible(visible);
}

void CharItem::changeType(unsigned tid) {
  // With _type 1, changeType(2) shows the elements of type 2 and hides the rest, but _type stays 1
  // until setType() is called.
  if (tid != _type) {
    for (auto& e : _elements) e->setVisible(elementType(*e) == tid);
    return;
  }
  for (auto& e : _elements)
    if (elementType(*e) == DEFAULT_TYPE) e->setVisible(true);
}

bool CharItem::itemVisibility() const {
  return std::any_of(_elements.begin(), _elements.end(), [](const ElementPtr& e) { return e->visible(); });
}

unsigned CharItem::typeLength() const {
  return static_cast<unsigned>(
      std::count_if(_elements.begin(), _elements.end(), [](const ElementPtr& e) { return elementType(*e) != 1; }));
}

void CharItem::addListener(const std::string& type, const rt::Listener& listener) {
  for (auto& e : _elements) e->addEventListener(type, listener);
}

void CharItem::initGlow(uint32_t color, double blur, double alpha) {
  for (auto& e : _elements) e->addFunctionality(std::make_shared<game_engine::items::IFGlow>(color, blur, alpha));
}

void CharItem::initDrag(const std::shared_ptr<rt::DisplayObject>& zone, std::function<void(Item&)> dropFn) {
  for (auto& e : _elements) {
    // Each element gets its own drag and drop objects, so they share no state; only the zone is
    // common to them.
    auto drag = std::make_shared<game_engine::items::IFDrag>();
    drag->reposition_on_edge = true;
    e->addFunctionality(drag);
    auto drop = std::make_shared<game_engine::items::IFDrop>(zone);
    drop->reposition = true;
    if (dropFn) drop->cb_drop = dropFn;
    e->addFunctionality(drop);
  }
}

Item* CharItem::getElementAt(unsigned i) const { return i < _elements.size() ? _elements[i].get() : nullptr; }

int CharItem::itemIndex() const {
  auto* first = firstElement();
  if (!first || !first->parent()) return -1;
  return first->parent()->getChildIndex(first);
}

}  // namespace units::dressup
