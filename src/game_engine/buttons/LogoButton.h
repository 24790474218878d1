#pragma once
#include "game_engine/buttons/MovieButton.h"

namespace game_engine::buttons {

/// The game logo: a three-look button that opens the portal's "logo_button" zone.
class LogoButton : public MovieButton {
  RT_CLASS(LogoButton, MovieButton)

  /// The zone sent by the logo (also used by the screens' logo buttons).
  static constexpr const char* LOGO_ZONE = "logo_button";

  LogoButton();
  ~LogoButton() override;

 private:
  void openPortal(rt::MouseEvent& e);
};

}  // namespace game_engine::buttons
