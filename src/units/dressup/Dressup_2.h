#pragma once
#include <vector>
#include "units/dressup/DressupUnit.h"

namespace units::dressup {

/// The dress-up unit: hair styles, dresses, coats and three winter and two everyday accessory
/// categories, with hair style 1 and the plain outfit (position 41) as defaults.
class Dressup_2 : public DressupUnit {
  RT_CLASS(Dressup_2, DressupUnit)

  Dressup_2();
  ~Dressup_2() override;

  std::vector<int> hair;
  std::vector<int> dresses;
  std::vector<int> paltoane;  ///< the coats
  std::vector<int> acces_winter_1;
  std::vector<int> acces_winter_2;
  std::vector<int> acces_winter_3;
  std::vector<int> acces_normal_1;
  std::vector<int> acces_normal_2;
  /// The plain outfit, shown while no dress is worn; in no category and without a button.
  static constexpr int OUTFIT_DEFAULT = 41;

  std::vector<std::vector<int>> categoryTable() const override;
  std::vector<std::vector<int>> defaultTable() const override;
  std::string itemTag() const override;

 protected:
  std::shared_ptr<ItemButtonsController> makeButtonsController(
      std::shared_ptr<game_engine::entity::Entity> panel) override;
};

}  // namespace units::dressup
