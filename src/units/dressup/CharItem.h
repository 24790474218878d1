#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "runtime/display/Listener.h"

namespace rt {
class DisplayObject;
}
namespace game_engine::items {
class Item;
}

namespace units::dressup {

/// One item of a body: its element clips ("item_<id>_<type>_<element>"), its current type,
/// and whether a toggle resets it to type 1.
class CharItem {
 public:
  using ElementPtr = std::shared_ptr<game_engine::items::Item>;

  /// From the element clips in any order; call sortElements() once discovery is done.
  explicit CharItem(std::vector<ElementPtr> elements);

  /// The type of an element: the second number of its name (1 when it has none).
  static unsigned elementType(const rt::DisplayObject& element);
  /// The element id of an element: the third number of its name (0 when it has none).
  static unsigned elementId(const rt::DisplayObject& element);

  /// Orders the elements by element id (a stable sort: equal ids keep their child order).
  void sortElements();

  /// Shows or hides the elements of the current type; the others are not touched.
  void changeVisibilityTo(bool visible);
  /// A type other than the current: shows its elements and hides all others. The current
  /// type: shows the elements of the default type. The current type itself is not changed.
  void changeType(unsigned tid = 1);
  /// True when any element, of any type, is visible.
  bool itemVisibility() const;
  /// The number of elements whose type is not 1.
  unsigned typeLength() const;
  /// Subscribes the listener to that event on every element.
  void addListener(const std::string& type, const rt::Listener& listener);
  /// Gives every element an active glow with these values.
  void initGlow(uint32_t color = 0xFFFFFF, double blur = 10, double alpha = 1);
  /// Gives every element an active drag (ending at the stage's edge) and then an active drop
  /// on `zone` that moves back after a hit and calls `dropFn`, when given.
  void initDrag(const std::shared_ptr<rt::DisplayObject>& zone,
                std::function<void(game_engine::items::Item&)> dropFn = nullptr);

  game_engine::items::Item* getElementAt(unsigned i) const;
  game_engine::items::Item* firstElement() const { return getElementAt(0); }
  const std::vector<ElementPtr>& elementArray() const { return _elements; }
  unsigned length() const { return static_cast<unsigned>(_elements.size()); }
  /// Child index of the first element in its parent (-1 without one).
  int itemIndex() const;
  unsigned iid() const { return _iid; }
  unsigned type() const { return _type; }
  void setType(unsigned t) { _type = t; }
  bool hasDefault() const { return _hasDefault; }
  void setHasDefault(bool v) { _hasDefault = v; }

  static constexpr unsigned DEFAULT_TYPE = 1;

 private:
  std::vector<ElementPtr> _elements;
  unsigned _iid = 0;
  unsigned _type = 1;
  bool _hasDefault = false;
};

}  // namespace units::dressup
