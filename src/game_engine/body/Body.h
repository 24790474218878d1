#pragma once
#include <memory>
#include <string>
#include <vector>
#include "game_engine/entity/Entity.h"

namespace rt {
class MovieClip;
class DisplayObject;
}  // namespace rt

namespace game_engine::body {

/// The clip of a character that the player works on. A unit hands its body to the navigator
/// when it finishes; later screens show that very object in place of their placeholders
/// (ReplaceableBody), unchanged and inert. Stops on its first frame when made.
///
/// Items are the direct child clips whose instance names contain ITEM_TAG anywhere.
class Body : public entity::Entity {
  RT_CLASS(Body, entity::Entity)

  /// Marks the children that are items (a substring of their names).
  static constexpr const char* ITEM_TAG = "item";
  /// Separates the parts of the names that bodies build.
  static constexpr const char* NAME_SEP = "_";

  Body();

  /// Puts this body in the place of `stageBody`: when its parent is an Entity, that parent's
  /// replaceChild does it (position and scale taken, not created again); otherwise nothing.
  void replaceBody(rt::DisplayObject* stageBody);
  /// The direct children that are items, in child order.
  std::vector<rt::MovieClip*> getItems() const;
  /// Stops every direct child item.
  void stopItems();
  /// Every direct child, clip or not, whose name contains `name`, in child order.
  std::vector<rt::DisplayObject*> getElementsByName(const std::string& name) const;
  /// The direct child named exactly by the parts joined with "_", or null.
  template <class... Parts>
  rt::DisplayObject* grab(const Parts&... parts) const {
    return container.grab(parts...);
  }
  /// The parts turned into text and joined with "_" (no parts: "").
  template <class... Parts>
  static std::string constructName(const Parts&... parts) {
    return entity::Container::constructName(parts...);
  }

 protected:
  /// Makes every direct child item fully transparent and stops it.
  void hideItems();
};

}  // namespace game_engine::body
