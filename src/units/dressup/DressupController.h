#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>
#include "runtime/display/Object.h"
#include "units/dressup/CharCategory.h"
#include "units/dressup/CharItem.h"

namespace game_engine::body {
class Body;
}
namespace game_engine::items {
class Item;
}

namespace units::dressup {

/// Finds the item clips of a body by their names, groups them into items and the items into
/// categories, and applies the player's choices: a chosen item is shown and the others of its
/// category hidden, choosing a shown item again takes it off, and a default item is shown
/// whenever nothing that hides it is worn.
///
/// Tables address items by position in the item list (sorted by id), counted from 1. A
/// position out of range, or a chosen item in no category once categories exist, is a content
/// fault (code 103) naming the position or the item.
class DressupController : public rt::Object {
  RT_CLASS(DressupController, rt::Object)

  /// The prefix of item clip names.
  static constexpr const char* ITEM_PREFIX = "item";
  /// The body's sibling that takes dropped stack items (the button panel).
  static constexpr const char* DROP_ZONE_NAME = "item_btns";
  /// The event the unit receives when a stack item is dropped on the panel.
  static constexpr const char* ITEM_DROP = "ITEM_DROP";

  /// Discovers the items of the body's current frame and hides them.
  explicit DressupController(std::shared_ptr<game_engine::body::Body> body);
  ~DressupController() override;

  /// The k-th list (k from 1) becomes category k with the items at those positions; an item
  /// listed twice belongs to the later category.
  void createCategories(const std::vector<std::vector<int>>& categories);
  /// Tuples [default position, category, category, ...]; then applies the default rule.
  void setDefaultElements(const std::vector<std::vector<int>>& tuples);
  /// Applies a choice: [item position, type id] (type 1 when not given).
  void handleItem(const std::vector<int>& ids);
  /// Pairs of lists of item ids; each list stands for the category whose first item has the
  /// list's first id. Choosing in one category of a pair clears the other.
  void categoryExclusion(const std::vector<std::array<std::vector<int>, 2>>& pairs);
  /// For each entry, the item at the entry's first position is reset to type 1 after toggles.
  void setItemTypeDefault(const std::vector<std::vector<int>>& entries);
  /// Stores a stack: each entry is one item id or a list of them.
  void createStack(const std::vector<std::vector<int>>& stack);
  /// Handles the stored stacks: their items glow, drag, take off by a drop on the panel and
  /// are drawn above the others of their stack when chosen. Each item is set up once.
  void processStacks();

  /// Shows each default item unless something of its watch list is visible.
  void applyDefaults();

  // --- reading -----------------------------------------------------------------------------
  game_engine::body::Body* body() const { return _body.get(); }
  const std::vector<std::unique_ptr<CharItem>>& items() const { return _items; }
  /// The item at that position (from 1), null out of range.
  CharItem* itemAt(int position) const;
  /// The position (from 1) of the item with that id, 0 when none has it.
  int positionOfId(unsigned iid) const;
  bool hasCategories() const { return _categoriesCreated; }
  const std::vector<std::unique_ptr<CharCategory>>& categories() const { return _categories; }
  /// The category number of the item at that position (0: none).
  unsigned categoryOf(int position) const;
  CharCategory* categoryOfItem(const CharItem* item) const;
  CharItem* activeItem() const { return _active; }
  const std::vector<CharItem*>& stackItems() const { return _stackItems; }
  /// The layer limits, in stack-item then element order, and each stack item's offset.
  const std::vector<int>& layerLimits() const { return _limits; }
  int layerOffset(const CharItem* item) const;
  /// Moves the item's elements to their layer limits (stack items only).
  void relayer(CharItem* item);

 private:
  struct DefaultEntry {
    CharItem* item;
    std::vector<CharItem*> watch;
  };
  [[noreturn]] void badPosition(int position, const char* table) const;
  CharItem* requireAt(int position, const char* table) const;
  CharCategory* requireCategory(int cid) const;
  void computeLimits();
  void onStackPress(CharItem* item);
  void onStackDrop(game_engine::items::Item& element);
  bool isStackItem(const CharItem* item) const;

  std::shared_ptr<game_engine::body::Body> _body;
  std::vector<std::unique_ptr<CharItem>> _items;
  std::vector<std::unique_ptr<CharCategory>> _categories;
  bool _categoriesCreated = false;
  std::vector<unsigned> _categoryOf;
  std::vector<DefaultEntry> _defaults;
  std::vector<std::array<unsigned, 2>> _exclusions;
  std::vector<std::vector<std::vector<int>>> _stacks;
  size_t _stacksDone = 0;
  std::vector<CharItem*> _stackItems;
  std::vector<CharItem*> _stackSetUp;
  std::vector<int> _limits;
  std::vector<int> _offsets;
  CharItem* _active = nullptr;
};

}  // namespace units::dressup
