/*
 * Keeps at most one item of a group shown by hiding the others; the item pointers are borrowed.
 */
#include "units/dressup/CharCategory.h"
#include <algorithm>
#include "units/dressup/CharItem.h"

namespace units::dressup {

CharCategory::CharCategory(std::vector<CharItem*> items, unsigned cid) : _items(std::move(items)), _cid(cid) {}

void CharCategory::activeItem(CharItem* item) {
  _active = item;
  // This only hides; showing the chosen item is left to the caller.
  for (auto* other : _items)
    if (other != item) other->changeVisibilityTo(false);
}

bool CharCategory::contains(const CharItem* item) const {
  return std::find(_items.begin(), _items.end(), item) != _items.end();
}

}  // namespace units::dressup
