#pragma once
#include "units/dressup/ItemButtonsController.h"

namespace units::dressup {

/// The make-up screen's button controller: item buttons "item_<position>_<type>", category
/// buttons "cat_<frame>" on the unit, and the back button "subclickbut" that returns the panel
/// to frame 1 and shows the category buttons again.
class ButtonsController : public ItemButtonsController {
  RT_CLASS(ButtonsController, ItemButtonsController)

  static constexpr const char* ITEM_TAG = "item";
  static constexpr const char* CATEGORY_TAG = "cat";
  static constexpr const char* BACK_BUTTON = "subclickbut";
  /// The back button's scale while a category is open.
  static constexpr double BACK_SCALE = 0.7;

  /// The panel must be a child of its unit; a unit without "subclickbut" is a content fault.
  explicit ButtonsController(std::shared_ptr<game_engine::entity::Entity> panel);
  ~ButtonsController() override;

  rt::DisplayObject* backButton() const { return _back; }

 protected:
  void setUpOwn() override;
  void categoryClicked(game_engine::buttons::BaseButton& button) override;

 private:
  void backClicked();
  void scaleCategoryChildren(double scale);
  rt::DisplayObject* _back = nullptr;
};

}  // namespace units::dressup
