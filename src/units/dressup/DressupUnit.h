#pragma once
#include <memory>
#include <string>
#include <vector>
#include "game_engine/units/Unit.h"

namespace game_engine::body {
class Body;
}

namespace units::dressup {

class DressupController;
class ItemButtonsController;

/// What the two dress-up units share: the body "char" and its dress-up controller with the
/// unit's categories and defaults, the panel "item_btns" with the unit's button controller,
/// every item click passed on as a choice, and the body handed on with "next".
class DressupUnit : public game_engine::units::Unit {
  RT_CLASS(DressupUnit, game_engine::units::Unit)

  static constexpr const char* CHARACTER_TAG = "char";
  static constexpr const char* ITEM_HOLDER_TAG = "item_btns";

  ~DressupUnit() override;

  /// The unit's category table (lists of item positions) and its default tuples.
  virtual std::vector<std::vector<int>> categoryTable() const = 0;
  virtual std::vector<std::vector<int>> defaultTable() const = 0;
  /// The name tag of the item buttons of the unit's panel ("item" or "ftem").
  virtual std::string itemTag() const = 0;

  DressupController* dressupController() const { return _dressup.get(); }
  ItemButtonsController* buttonsController() const { return _buttons.get(); }
  game_engine::body::Body* body() const { return _body.get(); }

 protected:
  DressupUnit();
  /// Builds both controllers, once.
  void init() override;
  /// "next_button": hands the body on, to the unit's own next frame.
  void clickNext(rt::MouseEvent& event) override;
  /// The body (guarded lookup, code 100), its controller, categories and defaults.
  virtual void initDressupController();
  /// The panel (guarded lookup) and the unit's button controller, wired to the choice.
  virtual void initButtonsController();
  /// Makes the unit's button controller on the panel.
  virtual std::shared_ptr<ItemButtonsController> makeButtonsController(
      std::shared_ptr<game_engine::entity::Entity> panel) = 0;
  /// A choice: the button controller's buttonID passed to the dress-up controller.
  void onChoice();

  std::shared_ptr<game_engine::body::Body> _body;
  std::shared_ptr<DressupController> _dressup;
  std::shared_ptr<ItemButtonsController> _buttons;
};

}  // namespace units::dressup
