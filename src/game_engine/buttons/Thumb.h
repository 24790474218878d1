#pragma once
#include <optional>
#include <string>
#include "game_engine/buttons/BaseButton.h"

namespace game_engine::buttons {

/// A thumbnail that opens the game portal: a click sends `thumb_name` (or, when that is "",
/// the zone the button learned) and `location` to the portal link service.
class Thumb : public BaseButton {
  RT_CLASS(Thumb, BaseButton)

  Thumb();
  ~Thumb() override;

  /// Instance property: the zone to send; "" sends the learned zone.
  std::string thumb_name;
  /// Instance property: the location inside the portal page; absent by default.
  std::optional<std::string> location;

 private:
  void openPortal(rt::MouseEvent& e);
};

}  // namespace game_engine::buttons
