#pragma once
#include <functional>
#include <string>
#include <vector>
#include "runtime/display/Object.h"

namespace game_engine::items {

class Item;

/// A function in one of the callback lists of a functionality, with the object that put it
/// there (null: nobody in particular), so that the object can take its own out again.
template <class... Args>
struct ItemCallback {
  std::function<void(Item&, Args...)> fn;
  const void* owner = nullptr;
};

/// The base of the behaviours an Item carries. The item owns its functionalities; a
/// functionality keeps a plain pointer back to its item, set by binding.
class ItemFunctionality : public rt::Object {
  RT_CLASS(ItemFunctionality, rt::Object)

  ~ItemFunctionality() override;

  /// Binds the functionality to an item (null unbinds) and runs init().
  void setItem(Item* item);
  /// The item it is bound to, or null.
  Item* item() const { return _item; }
  /// The behaviour's type name.
  const std::string& type() const { return _type; }
  /// Whether the behaviour is switched on.
  bool active() const { return _active; }

  /// Switches the behaviour on; subclasses add their subscriptions.
  virtual void activate() { _active = true; }
  /// Switches the behaviour off; subclasses drop their subscriptions.
  virtual void deActivate() { _active = false; }
  /// When active: deActivate() then activate().
  void reload();

  /// The item came back to the stage: an active behaviour subscribes again.
  virtual void itemCreated();
  /// The item left the stage: let go of what is held outside the item.
  virtual void itemLeft() {}
  /// The functionality leaves its item (replaced): remove what it installed elsewhere.
  virtual void unbind() {}

 protected:
  explicit ItemFunctionality(std::string type) : _type(std::move(type)) {}
  /// Hook: the functionality has just been bound to an item.
  virtual void init() {}

  /// Calls every function of the list in order with the item and the given values.
  template <class List, class... Args>
  void callBack(const List& fns, Args... args) {
    if (!_item) return;
    auto copy = fns;  // a callback may change the list
    for (auto& f : copy)
      if (f.fn) f.fn(*_item, args...);
  }

  std::string _type;
  bool _active = false;
  Item* _item = nullptr;
};

}  // namespace game_engine::items
