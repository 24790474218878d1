/*
 * Supplies the tables and the button controller that DressupUnit asks for. The member lists hold
 * item positions, and their order in categoryTable gives the categories their numbers, on which
 * defaultTable relies.
 */
#include "units/dressup/Dressup_2.h"
#include "game_engine/util/Util.h"
#include "runtime/display/MovieClip.h"
#include "units/dressup/ButtonsController_2.h"

namespace units::dressup {

using game_engine::util::Util;

Dressup_2::Dressup_2()
    : hair(Util::getRangeInt(1, 8)),
      dresses(Util::getRangeInt(9, 16)),
      paltoane(Util::getRangeInt(17, 24)),
      acces_winter_1{25, 26, 30},
      acces_winter_2(Util::getRangeInt(27, 29)),
      acces_winter_3(Util::getRangeInt(31, 32)),
      acces_normal_1{33, 34, 35, 36, 37, 40},
      acces_normal_2(Util::getRangeInt(38, 39)) {}

Dressup_2::~Dressup_2() = default;

std::vector<std::vector<int>> Dressup_2::categoryTable() const {
  // The order is the numbering: hair becomes category 1, dresses 2, and so on up to acces_normal_2
  // as 8. Moving a list changes what the numbers in defaultTable refer to.
  return {hair, dresses, paltoane, acces_winter_1, acces_winter_2, acces_winter_3, acces_normal_1, acces_normal_2};
}

// A pair is a default position and the category it watches, so the first hair style shows while no
// other item of category 1 is visible.
std::vector<std::vector<int>> Dressup_2::defaultTable() const { return {{hair.front(), 1}, {OUTFIT_DEFAULT, 2}}; }

std::string Dressup_2::itemTag() const { return ButtonsController_2::ITEM_TAG; }

std::shared_ptr<ItemButtonsController> Dressup_2::makeButtonsController(
    std::shared_ptr<game_engine::entity::Entity> panel) {
  return std::make_shared<ButtonsController_2>(std::move(panel));
}

}  // namespace units::dressup

RT_DEFINE_CLASS(units::dressup::Dressup_2, "units.dressup::Dressup_2", {
  b.requiresChild<rt::MovieClip>(units::dressup::ButtonsController_2::DOORS_NAME,
                                 "code 100 fault (102 when it is not a clip) when the screen is created; at least 8 "
                                 "frames: the panel changes on frame 8, the last frame returns to frame 1");
})
