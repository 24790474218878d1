/*
 * Supplies the data of the make-up screen: five ranges of item positions, filled on construction,
 * from which both tables are built, together with the item tag and the controller that fit its
 * buttons.
 */
#include "units/dressup/Dressup.h"
#include "game_engine/util/Util.h"
#include "units/dressup/ButtonsController.h"

namespace units::dressup {

using game_engine::util::Util;

Dressup::Dressup()
    : lipstick(Util::getRangeInt(1, 6)),
      mascara(Util::getRangeInt(7, 12)),
      eye_color(Util::getRangeInt(13, 18)),
      eyeliner_eyeshadow(Util::getRangeInt(19, 24)),
      blush(Util::getRangeInt(25, 30)) {}

Dressup::~Dressup() = default;

std::vector<std::vector<int>> Dressup::categoryTable() const {
  // The order matters: DressupCheck numbers the lists from 1, so lipstick is category 1 and blush
  // is 5.
  return {lipstick, mascara, eye_color, eyeliner_eyeshadow, blush};
}

std::vector<std::vector<int>> Dressup::defaultTable() const {
  // Each row starts with a position; the second number matches the list's place in
  // categoryTable(), as in {31, 1} for lips.
  return {{LIPS_DEFAULT, 1}, {mascara.front(), 2}, {eye_color.front(), 3}};
}

std::string Dressup::itemTag() const { return ButtonsController::ITEM_TAG; }

std::shared_ptr<ItemButtonsController> Dressup::makeButtonsController(
    std::shared_ptr<game_engine::entity::Entity> panel) {
  return std::make_shared<ButtonsController>(std::move(panel));
}

}  // namespace units::dressup

RT_DEFINE_CLASS(units::dressup::Dressup, "units.dressup::Dressup", {
  b.requiresChild(units::dressup::ButtonsController::BACK_BUTTON,
                  "code 100 fault when the screen is created; the back button, shown while a category is open");
})
