#pragma once
#include <memory>
#include <optional>
#include <string>
#include "runtime/geom/Rectangle.h"

namespace rt {
class DisplayObject;
}

namespace game_engine::items {

/// Decides whether a released item lies on its drop zone, by one of three rules on the two
/// rectangles (without strokes, in the item's parent's coordinates).
class ItemDroper {
 public:
  static constexpr const char* DROP_FROM_ABOVE = "DROP_FROM_ABOVE";
  static constexpr const char* DROP_MIDDLE_IN = "DROP_MIDDLE_IN";
  static constexpr const char* DROP_TOUCH = "DROP_TOUCH";
  static constexpr const char* DEFAULT_MODE = DROP_MIDDLE_IN;

  /// The zone is held weakly: a zone that has gone never takes a drop.
  ItemDroper(const std::shared_ptr<rt::DisplayObject>& zone, rt::DisplayObject* item,
             std::optional<std::string> mode = std::nullopt);

  /// True when the item lies on the zone by the mode's rule; false without a zone or for an
  /// unknown mode.
  bool checkDrop() const;
  /// The rule itself, on rectangles I (item) and Z (zone); all comparisons include equality.
  static bool fits(const std::string& mode, const rt::Rectangle& i, const rt::Rectangle& z);

  const std::string& mode() const { return _mode; }

 private:
  std::weak_ptr<rt::DisplayObject> _zone;
  rt::DisplayObject* _item;
  std::string _mode;
};

}  // namespace game_engine::items
