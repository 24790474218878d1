#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "runtime/display/Object.h"

namespace rt {
class DisplayObject;
class MovieClip;
}  // namespace rt
namespace game_engine::entity {
class Entity;
}
namespace game_engine::buttons {
class BaseButton;
}
namespace game_engine::items {
class Item;
}

namespace units::dressup {

/// What the two item button controllers share: the panel ("item_btns", whose frames each hold
/// the item buttons of one category), the category buttons on the unit, the item buttons and
/// draggable entries of the panel's current frame, the optional drop zone, and the current
/// button whose name says what was chosen.
///
/// A subclass finishes its construction with setUp(), which runs the steps in their order:
/// the panel stops on frame 1, the category buttons are wired, the subclass's own children are
/// set up, then the drop zone, then the panel.
class ItemButtonsController : public rt::Object {
  RT_CLASS(ItemButtonsController, rt::Object)

  /// The registry entry set by the first controller made in a run.
  static constexpr const char* HIDDEN_ARRAY = "hidden_array";
  /// The unit's optional drop zone for draggable entries.
  static constexpr const char* DROP_ZONE_NAME = "hair_dropzone";
  /// The tag of type buttons.
  static constexpr const char* TYPE_TAG = "type";
  /// The sound of item and category clicks.
  static constexpr const char* CLICK_SOUND = "clickitem";

  ~ItemButtonsController() override;

  /// The function called for every choice.
  void setClickFunc(std::function<void()> fn) { _clickFunc = std::move(fn); }
  /// The numbers of the current button's name: [0, type] for a type button, else its non-zero
  /// numbers ([item position, type id] for an item button); empty without a current button.
  std::vector<int> buttonID() const;
  /// Shows again every hidden entry whose item id equals the element's.
  void checkButtons(const rt::DisplayObject& element);

  const std::string& itemTag() const { return _itemTag; }
  const std::string& categoryTag() const { return _categoryTag; }
  game_engine::entity::Entity* panel() const { return _panel.get(); }
  /// The unit: the panel's parent.
  rt::MovieClip* unit() const;
  rt::DisplayObject* currentButton() const { return _current.lock().get(); }
  /// The panel's entries found by the last wiring (names containing the item tag).
  std::vector<rt::MovieClip*> entries() const;
  rt::DisplayObject* dropZone() const { return _dropZone.lock().get(); }
  const std::vector<std::weak_ptr<rt::DisplayObject>>& hidden() const { return _hidden; }

 protected:
  ItemButtonsController(std::shared_ptr<game_engine::entity::Entity> panel, std::string itemTag,
                        std::string categoryTag);

  /// The construction steps, in their order (see the class comment).
  void setUp();
  /// Hook: the subclass's own children (back button, or masks, doors and hint).
  virtual void setUpOwn() = 0;
  /// Hook: a category button was clicked.
  virtual void categoryClicked(game_engine::buttons::BaseButton& button) = 0;
  /// Hook: before the click function of a choice, with the current button's name.
  virtual void beforeChoice(const std::string& buttonName) { (void)buttonName; }

  /// Wires the entries of the panel's current frame.
  void wirePanel();
  /// Plays the click sound.
  static void playClick();
  /// Wraps a method call so that it does nothing once this controller is gone.
  std::function<void()> guarded(void (ItemButtonsController::*method)());

  std::shared_ptr<game_engine::entity::Entity> _panel;
  std::string _itemTag, _categoryTag;

 private:
  void setUpDropZone();
  void itemClicked(const std::weak_ptr<rt::DisplayObject>& button);
  void entryDropped(game_engine::items::Item& entry);
  void choose();

  std::function<void()> _clickFunc;
  std::weak_ptr<rt::DisplayObject> _current;
  std::vector<std::weak_ptr<rt::MovieClip>> _entries;
  std::weak_ptr<rt::DisplayObject> _dropZone;
  std::vector<std::weak_ptr<rt::DisplayObject>> _hidden;
};

}  // namespace units::dressup
