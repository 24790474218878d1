#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "game_engine/items/ItemDroper.h"
#include "game_engine/items/ItemFunctionality.h"

namespace rt {
class DisplayObject;
}

namespace game_engine::items {

/// Dropping onto a zone. Works through the item's IFDrag, which must be attached first: on
/// binding it appends its release handler to the drag's stop callbacks and installs its
/// reposition test. Unbinding (when replaced) takes both out again.
class IFDrop : public ItemFunctionality {
  RT_CLASS(IFDrop, ItemFunctionality)

  static constexpr const char* TYPE = "drop";

  explicit IFDrop(std::shared_ptr<rt::DisplayObject> zone = nullptr,
                  std::optional<std::string> drop_mode = std::nullopt);
  ~IFDrop() override;

  /// Called with the item on a hit.
  std::function<void(Item&)> cb_drop;
  /// Move back also after a hit.
  bool reposition = false;

  /// True when the last release was a hit.
  bool hit() const { return _hit; }
  /// The drop test (null before binding).
  const ItemDroper* droper() const { return _droper.get(); }

  void unbind() override;

 protected:
  void init() override;

 private:
  void onStopDrag(Item& item, bool edge);
  bool repositionTest() const;

  std::weak_ptr<rt::DisplayObject> _zone;
  std::optional<std::string> _mode;
  std::unique_ptr<ItemDroper> _droper;
  bool _hit = false;
};

}  // namespace game_engine::items
