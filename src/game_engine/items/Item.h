#pragma once
#include <memory>
#include <string>
#include <vector>
#include "game_engine/entity/Entity.h"

namespace game_engine::items {

class ItemFunctionality;

/// A clip that takes behaviours at run time (functionalities): being dragged, dropped on a
/// zone, glowing under the pointer. At most one functionality per type, in the order added.
/// Stops on its current frame when made.
///
/// Each time the item comes back to the stage its active functionalities subscribe again (the
/// entity drops its listeners when it leaves), and each time it leaves they let go of what
/// they hold outside the item (the stage-wide release of a drag, a running drag).
class Item : public entity::Entity {
  RT_CLASS(Item, entity::Entity)

  Item();
  ~Item() override;

  /// Instance property: give the item an invisible hit rectangle over its whole bounds.
  bool bounding_box = false;

  /// The attached functionality of that type, or null.
  ItemFunctionality* getFuncByType(const std::string& type) const;
  /// Attaches `func` (replacing, at its place in the list, one of the same type, which is
  /// deactivated and unbound first), binds it to this item and, with `active`, activates it:
  /// at once when the item is created, else right after its creation.
  void addFunctionality(std::shared_ptr<ItemFunctionality> func, bool active = true);
  /// Activates or deactivates the functionality of that type, when attached.
  void activateFunctionality(const std::string& type);
  void deActivateFunctionality(const std::string& type);
  /// The same for all, in list order.
  void activateAllFunctionalities();
  void deActivateAllFunctionalities();
  /// Adds, as the topmost child, a filled rectangle of alpha 0 over the item's bounds in its
  /// own coordinates, so that the pointer hits the whole area (also when the item is scaled
  /// or turned).
  void applyBoundingBox();
  /// The attached functionalities, in list order.
  const std::vector<std::shared_ptr<ItemFunctionality>>& functionalities() const { return _functionalities; }

  /// Instance name of the invisible hit rectangle.
  static constexpr const char* BOUNDING_BOX_NAME = "bounding_box";

 protected:
  void create() override;
  void destroy() override;
  /// Hook for subclasses, at the end of each creation.
  virtual void init() {}

 private:
  std::vector<std::shared_ptr<ItemFunctionality>> _functionalities;
};

}  // namespace game_engine::items
