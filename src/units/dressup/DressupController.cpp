/*
 * Turns the item clips of a body into a sorted list of items, then keeps their visibility, type
 * and layer in step with the choices it is given. The constructor fixes the item list; categories
 * are built on positions in it, and defaults and exclusions are resolved against the categories,
 * so createCategories has to run before those two. A choice enters through handleItem, which
 * updates the category, the excluded categories and the item, and then re-evaluates the defaults.
 * Stack items add a second way in: a press raises them, and a drop ends in handleItem as well.
 */
#include "units/dressup/DressupController.h"
#include <algorithm>
#include "game_engine/body/Body.h"
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/error/GameError.h"
#include "game_engine/items/Item.h"
#include "runtime/display/MouseEvent.h"
#include "units/dressup/CustomEvent.h"
#include "units/dressup/MyUtil.h"

namespace units::dressup {

using game_engine::error::ErrorInvalidComponentParameter;
using game_engine::error::GameError;
using game_engine::items::Item;

namespace {
/// The id by which items are sorted: the second piece of the first element's name.
int sortId(const CharItem& item) {
  auto* first = item.firstElement();
  // An item without elements sorts as 0, ahead of positive ids.
  if (!first) return 0;
  auto piece = MyUtil::getID(*first, 1);
  return piece ? MyUtil::pieceToInt(*piece) : 0;
}
}  // namespace

DressupController::DressupController(std::shared_ptr<game_engine::body::Body> body) : _body(std::move(body)) {
  if (!_body) return;
  // The two vectors run in parallel: the elements in groups[k] share the id groupIds[k]. Thus
  // "item_7_1_1" and "item_7_2_1" both start with the number 7 and end up in one CharItem.
  std::vector<std::vector<CharItem::ElementPtr>> groups;
  std::vector<int> groupIds;
  for (const auto& child : _body->children()) {
    auto element = std::dynamic_pointer_cast<Item>(child);
    if (!element || element->name().rfind(ITEM_PREFIX, 0) != 0) continue;
    element->setVisible(false);
    element->setMouseChildren(false);
    auto ids = MyUtil::getIDArray(*element);
    int iid = ids.empty() ? 0 : ids.front();
    auto at = std::find(groupIds.begin(), groupIds.end(), iid);
    if (at == groupIds.end()) {
      groupIds.push_back(iid);
      groups.push_back({element});
    } else {
      groups[static_cast<size_t>(at - groupIds.begin())].push_back(element);
    }
  }
  for (auto& g : groups) {
    _items.push_back(std::make_unique<CharItem>(std::move(g)));
    _items.back()->sortElements();
  }
  // A strict order and a stable sort: items of equal ids keep the order of first appearance.
  std::stable_sort(
      _items.begin(), _items.end(),
      [](const std::unique_ptr<CharItem>& a, const std::unique_ptr<CharItem>& b) { return sortId(*a) < sortId(*b); });
  // Entry i holds the category number of _items[i], with 0 for none. The item list is not changed
  // after this point, so positions and raw CharItem pointers stay valid for the controller's life.
  _categoryOf.assign(_items.size(), 0);
}

DressupController::~DressupController() = default;

void DressupController::badPosition(int position, const char* table) const {
  GameError::throwError(ErrorInvalidComponentParameter(
      this, std::string(table) + " position " + std::to_string(position) + " of " + std::to_string(_items.size()) +
                " items of the body \"" + (_body ? _body->name() : std::string()) + "\""));
}

// badPosition does not return, so callers can use the result without a null check.
CharItem* DressupController::requireAt(int position, const char* table) const {
  CharItem* item = itemAt(position);
  if (!item) badPosition(position, table);
  return item;
}

CharCategory* DressupController::requireCategory(int cid) const {
  if (cid < 1 || static_cast<size_t>(cid) > _categories.size())
    GameError::throwError(ErrorInvalidComponentParameter(this, "category " + std::to_string(cid)));
  return _categories[static_cast<size_t>(cid) - 1].get();
}

CharItem* DressupController::itemAt(int position) const {
  // Zero has to be caught by the first test: it would pass the size test, and the subtraction
  // below would wrap to a huge index.
  if (position < 1 || static_cast<size_t>(position) > _items.size()) return nullptr;
  return _items[static_cast<size_t>(position) - 1].get();
}

int DressupController::positionOfId(unsigned iid) const {
  for (size_t i = 0; i < _items.size(); ++i)
    if (_items[i]->iid() == iid) return static_cast<int>(i) + 1;
  return 0;
}

unsigned DressupController::categoryOf(int position) const {
  if (position < 1 || static_cast<size_t>(position) > _categoryOf.size()) return 0;
  return _categoryOf[static_cast<size_t>(position) - 1];
}

CharCategory* DressupController::categoryOfItem(const CharItem* item) const {
  for (size_t i = 0; i < _items.size(); ++i)
    if (_items[i].get() == item) {
      // The number is one more than the index into _categories, which leaves 0 free for items in
      // no category.
      unsigned cid = _categoryOf[i];
      return cid ? _categories[cid - 1].get() : nullptr;
    }
  return nullptr;
}

void DressupController::createCategories(const std::vector<std::vector<int>>& categories) {
  _categories.clear();
  _categoryOf.assign(_items.size(), 0);
  unsigned cid = 0;
  for (const auto& list : categories) {
    ++cid;
    std::vector<CharItem*> members;
    for (int p : list) {
      // requireAt rejects bad positions first, so the index p - 1 on the next line is in range. A
      // position listed in two categories stays a member of both, while _categoryOf keeps just the
      // last number.
      members.push_back(requireAt(p, "category"));
      _categoryOf[static_cast<size_t>(p) - 1] = cid;
    }
    _categories.push_back(std::make_unique<CharCategory>(std::move(members), cid));
  }
  _categoriesCreated = true;
}

void DressupController::setDefaultElements(const std::vector<std::vector<int>>& tuples) {
  for (const auto& t : tuples) {
    if (t.empty()) continue;
    DefaultEntry entry{requireAt(t[0], "default"), {}};
    // Flattens the named categories into one watch list: the tuple {41, 2} makes item 41 watch the
    // items of category 2. The default itself is left out, since once shown it would count as worn
    // and be hidden by the next applyDefaults.
    for (size_t i = 1; i < t.size(); ++i)
      for (auto* item : requireCategory(t[i])->itemArray())
        if (item != entry.item) entry.watch.push_back(item);
    _defaults.push_back(std::move(entry));
  }
  applyDefaults();
}

void DressupController::applyDefaults() {
  for (auto& d : _defaults) {
    // Visibility is read entry by entry, so a default shown or hidden here can affect a later
    // entry that watches it.
    bool worn = std::any_of(d.watch.begin(), d.watch.end(), [](CharItem* i) { return i->itemVisibility(); });
    d.item->changeVisibilityTo(!worn);
  }
}

void DressupController::categoryExclusion(const std::vector<std::array<std::vector<int>, 2>>& pairs) {
  // Exclusions are kept as category numbers, with 0 when no category matches, so the categories
  // must exist before this is called. Only the first id of a list is looked at.
  auto categoryOfList = [this](const std::vector<int>& ids) -> unsigned {
    if (ids.empty()) return 0;
    for (auto& c : _categories)
      if (c->firstItem() && c->firstItem()->iid() == static_cast<unsigned>(ids.front())) return c->cid();
    return 0;
  };
  for (const auto& p : pairs) _exclusions.push_back({categoryOfList(p[0]), categoryOfList(p[1])});
}

void DressupController::setItemTypeDefault(const std::vector<std::vector<int>>& entries) {
  for (const auto& e : entries) {
    if (e.empty()) continue;
    CharItem* item = requireAt(e[0], "type default");
    item->setHasDefault(true);
    item->changeType(CharItem::DEFAULT_TYPE);
  }
}

void DressupController::handleItem(const std::vector<int>& ids) {
  // An empty choice becomes position 0, which requireAt reports as a fault. A missing, zero or
  // negative type falls back to DEFAULT_TYPE.
  int position = ids.empty() ? 0 : ids[0];
  unsigned tid = ids.size() > 1 && ids[1] > 0 ? static_cast<unsigned>(ids[1]) : CharItem::DEFAULT_TYPE;
  CharItem* item = requireAt(position, "chosen");
  CharCategory* category = nullptr;
  if (_categoriesCreated) {
    category = categoryOfItem(item);
    if (!category) {
      auto* first = item->firstElement();
      GameError::throwError(
          ErrorInvalidComponentParameter(this, first ? first->name() : "item " + std::to_string(position)));
    }
    category->activeItem(item);
    for (const auto& pair : _exclusions) {
      // Finds the partner whichever side the chosen category is on. With category 3 chosen, {3, 5}
      // and {5, 3} both give 5, and {1, 2} gives 0. An unresolved side is also 0 and is skipped,
      // as is a pair that names one category twice.
      unsigned other = pair[0] == category->cid() ? pair[1] : pair[1] == category->cid() ? pair[0] : 0;
      if (other != 0 && other != category->cid()) _categories[other - 1]->activeItem(nullptr);
    }
  }
  if (tid == item->type()) {
    if (item->itemVisibility()) {
      item->changeVisibilityTo(false);
      if (category) category->activeItem(nullptr);
    } else {
      item->changeVisibilityTo(true);
    }
    // If type 2 is current and shown, choosing type 2 again hides the item and this resets it to
    // DEFAULT_TYPE. The next choice of type 2 then differs from the current type and takes the
    // other branch.
    if (item->typeLength() > 0 && item->hasDefault()) {
      item->changeType(CharItem::DEFAULT_TYPE);
      item->setType(CharItem::DEFAULT_TYPE);
    }
  } else {
    item->changeType(tid);
    item->setType(tid);
  }
  _active = item;
  // Has to follow the changes above, because the defaults are decided from what is visible now.
  applyDefaults();
  if (isStackItem(item)) relayer(item);
}

// --- stacks --------------------------------------------------------------------------------

void DressupController::createStack(const std::vector<std::vector<int>>& stack) { _stacks.push_back(stack); }

bool DressupController::isStackItem(const CharItem* item) const {
  return std::find(_stackItems.begin(), _stackItems.end(), item) != _stackItems.end();
}

void DressupController::processStacks() {
  // _stacksDone remembers how far earlier calls got, so a repeated call handles only the stacks
  // added since.
  for (; _stacksDone < _stacks.size(); ++_stacksDone) {
    for (const auto& entry : _stacks[_stacksDone])
      for (int id : entry) {
        CharItem* found = nullptr;
        // The id is matched against the items of the categories first. If none has it, it is read
        // as a position, which also reaches items that belong to no category.
        for (auto& c : _categories) {
          for (auto* i : c->itemArray())
            if (i->iid() == static_cast<unsigned>(id)) {
              found = i;
              break;
            }
          if (found) break;
        }
        if (!found) found = itemAt(id);
        if (!found) badPosition(id, "stack");
        if (!isStackItem(found)) _stackItems.push_back(found);
      }
    std::stable_sort(_stackItems.begin(), _stackItems.end(),
                     [](const CharItem* a, const CharItem* b) { return a->iid() < b->iid(); });
    // Sorting may have moved items from earlier stacks, and limits and offsets follow that order,
    // so they are rebuilt for the whole list.
    computeLimits();
    std::shared_ptr<rt::DisplayObject> zone;
    if (_body && _body->parent())
      if (auto* z = _body->parent()->getChildByName(DROP_ZONE_NAME)) zone = z->self<rt::DisplayObject>();
    for (auto* item : _stackItems) {
      // Each stack item is set up once, however many stacks name it.
      if (std::find(_stackSetUp.begin(), _stackSetUp.end(), item) != _stackSetUp.end()) continue;
      _stackSetUp.push_back(item);
      item->initGlow();
      item->addListener(rt::MouseEvent::MOUSE_DOWN,
                        rt::Listener::bound(this, [this, item](rt::Event&) { onStackPress(item); }));
      // The callback captures a raw this; the token makes it do nothing if the element outlives
      // the controller.
      auto life = lifeToken();
      item->initDrag(zone, [this, life](Item& element) {
        if (!life.expired()) onStackDrop(element);
      });
    }
  }
}

void DressupController::computeLimits() {
  _limits.clear();
  _offsets.clear();
  if (!_body) return;
  int last = _body->numChildren() - 1;
  for (auto* item : _stackItems) {
    // _limits is flat: if the first stack item has two elements and the second three, their
    // offsets are 0 and 2, and the second item's last element is at index 4.
    _offsets.push_back(static_cast<int>(_limits.size()));
    for (auto& element : item->elementArray()) {
      // Walks up from the element's own layer to the first child that is no stack item. With stack
      // items on layers 1 to 3 and something else on 4, the elements on 1, 2 and 3 all get limit
      // 3. If nothing ends the run, the limit is the top layer.
      int limit = last;
      for (int j = _body->getChildIndex(element.get()); j >= 0 && j <= last; ++j) {
        auto* child = _body->getChildAt(j);
        bool inStack = false;
        if (child && child->asMovieClip()) {
          auto piece = MyUtil::getID(*child, 1);
          unsigned iid = piece ? static_cast<unsigned>(std::max(0, MyUtil::pieceToInt(*piece))) : 0;
          inStack =
              std::any_of(_stackItems.begin(), _stackItems.end(), [iid](const CharItem* s) { return s->iid() == iid; });
        }
        if (!inStack) {
          limit = j - 1;
          break;
        }
      }
      _limits.push_back(limit);
    }
  }
}

int DressupController::layerOffset(const CharItem* item) const {
  for (size_t i = 0; i < _stackItems.size() && i < _offsets.size(); ++i)
    if (_stackItems[i] == item) return _offsets[i];
  return -1;
}

void DressupController::relayer(CharItem* item) {
  int offset = layerOffset(item);
  if (offset < 0 || !_body) return;
  const auto& elements = item->elementArray();
  for (size_t e = 0; e < elements.size(); ++e) {
    size_t at = static_cast<size_t>(offset) + e;
    // An element with another parent is skipped, since it has no layer in the body. Passing this
    // test also means that the body has at least one child, so the clamp range below is not empty.
    if (at >= _limits.size() || elements[e]->parent() != _body.get()) continue;
    int limit = std::clamp(_limits[at], 0, _body->numChildren() - 1);
    // When elements of the item share a limit, each move pushes the one placed before it down a
    // layer, so later elements end up on top.
    _body->setChildIndex(elements[e].get(), limit);
  }
}

void DressupController::onStackPress(CharItem* item) {
  _active = item;
  relayer(item);
}

void DressupController::onStackDrop(Item& element) {
  // The unit is told first, so its listeners run before the choice changes the item.
  if (auto* unit = _body ? _body->parent() : nullptr) {
    CustomEvent e(ITEM_DROP, std::static_pointer_cast<rt::DisplayObject>(element.self<rt::DisplayObject>()));
    unit->dispatchEvent(e);
  }
  auto ids = MyUtil::getIDArray(element);
  // The element names the item by id; choices go by position.
  int position = ids.empty() ? 0 : positionOfId(static_cast<unsigned>(ids[0]));
  // If the element's type is the item's current one, this takes the toggle branch and hides the
  // shown item. An id that no item has gives position 0 and ends in the fault raised by requireAt.
  handleItem({position, static_cast<int>(CharItem::elementType(element))});
  _active = nullptr;
}

}  // namespace units::dressup

RT_DEFINE_CLASS(units::dressup::DressupController, "units.dressup::DressupController")
