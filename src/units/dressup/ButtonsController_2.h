#pragma once
#include "units/dressup/ItemButtonsController.h"

namespace units::dressup {

/// The dress-up screen's button controller: item buttons "ftem_<position>_<type>", category
/// buttons "fat_<frame>" on the unit, whose panel frame changes behind the "doors" animation
/// (on its 8th frame), a sparkle hint beside the chosen category button, and the body's mask
/// clips that follow the coat and the hair accessory worn.
class ButtonsController_2 : public ItemButtonsController {
  RT_CLASS(ButtonsController_2, ItemButtonsController)

  static constexpr const char* ITEM_TAG = "ftem";
  static constexpr const char* CATEGORY_TAG = "fat";
  static constexpr const char* CHARACTER_NAME = "char";
  static constexpr const char* DOORS_NAME = "doors";
  static constexpr const char* MASKS_NAME = "masks";
  static constexpr const char* MASKS_HAIR_NAME = "masks_hair";
  static constexpr const char* MASKS_HAIR_2_NAME = "masks_hair_2";
  /// The library symbol of the sparkle hint.
  static constexpr const char* SPARKLE_SYMBOL = "SparkleHint";
  /// The doors' frame on which the panel changes behind them.
  static constexpr int DOORS_CHANGE_FRAME = 8;
  /// Horizontal offset of the sparkle hint from the category button.
  static constexpr double SPARKLE_OFFSET_X = -10;
  /// Positions of the coats (mask frame = position - COAT_MASK_OFFSET) and the hair accessories.
  static constexpr int FIRST_COAT = 17;
  static constexpr int LAST_COAT = 24;
  static constexpr int COAT_MASK_OFFSET = 15;
  static constexpr int HAIR_FREE_ACCESSORY = 27;
  static constexpr int HAIR_ACCESSORY_FRAME_3 = 28;
  static constexpr int HAIR_ACCESSORY_FRAME_2 = 29;

  /// Requires "char" with "masks", "masks_hair", "masks_hair_2", and "doors" on the unit.
  explicit ButtonsController_2(std::shared_ptr<game_engine::entity::Entity> panel);
  ~ButtonsController_2() override;

  rt::MovieClip* doors() const { return _doors; }
  rt::MovieClip* masks() const { return _masks; }
  rt::MovieClip* masksHair() const { return _masksHair; }
  rt::MovieClip* masksHair2() const { return _masksHair2; }
  rt::DisplayObject* sparkleHint() const { return _sparkle.get(); }
  int previousCoat() const { return _prevCoat; }
  int previousAccessory() const { return _prevAccessory; }

 protected:
  void setUpOwn() override;
  void categoryClicked(game_engine::buttons::BaseButton& button) override;
  void beforeChoice(const std::string& buttonName) override;

 private:
  void doorsFrame();
  void hairMasksTo(int frame);

  rt::MovieClip* _doors = nullptr;
  rt::MovieClip* _masks = nullptr;
  rt::MovieClip* _masksHair = nullptr;
  rt::MovieClip* _masksHair2 = nullptr;
  std::shared_ptr<rt::DisplayObject> _sparkle;
  std::weak_ptr<rt::DisplayObject> _category;
  int _prevCoat = 0;
  int _prevAccessory = 0;
};

}  // namespace units::dressup
