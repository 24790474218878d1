#pragma once
#include <vector>

namespace units::dressup {

class CharItem;

/// A group of items of which at most one is worn.
class CharCategory {
 public:
  /// The items (owned by the controller) in the order given, and the category number.
  CharCategory(std::vector<CharItem*> items, unsigned cid);

  /// Makes the item the active one and hides every other item of the category; with null,
  /// hides every item of the category.
  void activeItem(CharItem* item);
  CharItem* activeItem() const { return _active; }

  const std::vector<CharItem*>& itemArray() const { return _items; }
  unsigned length() const { return static_cast<unsigned>(_items.size()); }
  CharItem* getItemAt(unsigned i) const { return i < _items.size() ? _items[i] : nullptr; }
  CharItem* firstItem() const { return getItemAt(0); }
  bool hasActiveItem() const { return _active != nullptr; }
  bool contains(const CharItem* item) const;
  unsigned cid() const { return _cid; }

 private:
  std::vector<CharItem*> _items;
  unsigned _cid;
  CharItem* _active = nullptr;
};

}  // namespace units::dressup
