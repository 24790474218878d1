#pragma once
#include "units/dressup/Dressup.h"

namespace fclass::MakeoverDressUpDoll {

/// The game's make-up screen (portal zone "makeup"): a make-over body "char", the panel
/// "item_btns", category buttons "cat_2" to "cat_6" and the back button "subclickbut".
class NewDressUp : public units::dressup::Dressup {
  RT_CLASS(NewDressUp, units::dressup::Dressup)
  static constexpr const char* ZONE = "makeup";
  NewDressUp();
};

}  // namespace fclass::MakeoverDressUpDoll
