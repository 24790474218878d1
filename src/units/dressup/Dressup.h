#pragma once
#include <vector>
#include "units/dressup/DressupUnit.h"

namespace units::dressup {

/// The make-up unit: lipstick, mascara, eye colour, eyeliner and eyeshadow, blush, with the
/// bare lips (position 31), the first mascara and the first eye colour as defaults.
class Dressup : public DressupUnit {
  RT_CLASS(Dressup, DressupUnit)

  Dressup();
  ~Dressup() override;

  std::vector<int> lipstick;
  std::vector<int> mascara;
  std::vector<int> eye_color;
  std::vector<int> eyeliner_eyeshadow;
  std::vector<int> blush;
  /// The bare lips, shown while no lipstick is worn.
  static constexpr int LIPS_DEFAULT = 31;

  std::vector<std::vector<int>> categoryTable() const override;
  std::vector<std::vector<int>> defaultTable() const override;
  std::string itemTag() const override;

 protected:
  std::shared_ptr<ItemButtonsController> makeButtonsController(
      std::shared_ptr<game_engine::entity::Entity> panel) override;
};

}  // namespace units::dressup
