#pragma once
#include "units/dressup/Dressup_2.h"

namespace fclass::MakeoverDressUpDoll {

/// The game's dress-up screen (portal zone "dressup"): the dress-up body "char", the panel
/// "item_btns", category buttons "fat_1" to "fat_5" and the "doors" animation.
class NewDressUp_2 : public units::dressup::Dressup_2 {
  RT_CLASS(NewDressUp_2, units::dressup::Dressup_2)
  static constexpr const char* ZONE = "dressup";
  NewDressUp_2();
};

}  // namespace fclass::MakeoverDressUpDoll
