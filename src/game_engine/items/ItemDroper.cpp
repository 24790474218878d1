/*
 * Compares the rectangles of an item and a zone under a named rule: checkDrop() measures both and
 * leaves the verdict to fits().
 */
#include "game_engine/items/ItemDroper.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace game_engine::items {

ItemDroper::ItemDroper(const std::shared_ptr<rt::DisplayObject>& zone, rt::DisplayObject* item,
                       std::optional<std::string> mode)
    : _zone(zone), _item(item), _mode(mode ? *mode : DEFAULT_MODE) {}

bool ItemDroper::fits(const std::string& mode, const rt::Rectangle& i, const rt::Rectangle& z) {
  // Up to half the item's width may overhang either side: with an item 40 wide and a zone from 100
  // to 300, i.x may run from 80 to 280.
  bool horizontal = z.x - i.width / 2 <= i.x && i.x + i.width <= z.x + z.width + i.width / 2;
  if (mode == DROP_FROM_ABOVE)
    return horizontal && z.y <= i.y + i.height && i.y + i.height <= z.y + z.height + i.height / 2;
  if (mode == DROP_MIDDLE_IN)
    return horizontal && z.y <= i.y + i.height / 2 && i.y + i.height <= z.y + z.height + i.height / 2;
  if (mode == DROP_TOUCH)
    return z.x - i.width <= i.x && i.x <= z.x + z.width && z.y <= i.y + i.height && i.y <= z.y + z.height;
  return false;
}

bool ItemDroper::checkDrop() const {
  auto zone = _zone.lock();
  if (!zone || !_item) return false;
  // Both rectangles must be in one space to be comparable; an item without a parent serves as that
  // space itself.
  const rt::DisplayObject* space = _item->parent();
  if (!space) space = _item;
  return fits(_mode, _item->getRect(space), zone->getRect(space));
}

}  // namespace game_engine::items
