#pragma once
#include "game_engine/buttons/BaseButton.h"

namespace game_engine::buttons {

/// A three-look button: frame 1 normal, 2 hover, 3 pressed, with the "Hover" sound on roll-over
/// and the "Click" sound on press. It clicks only when the press began on it and the pointer
/// never left it before the release. Its children take no mouse events.
class MovieButton : public BaseButton {
  RT_CLASS(MovieButton, BaseButton)

  static constexpr int NORMAL_FRAME = 1;                    ///< look while the pointer is outside
  static constexpr int ROLL_FRAME = 2;                      ///< look while the pointer is over it
  static constexpr int CLICK_FRAME = 3;                     ///< look while pressed
  static constexpr const char* HOVER_SOUND_NAME = "Hover";  ///< played on roll-over
  static constexpr const char* CLICK_SOUND_NAME = "Click";  ///< played on press

  MovieButton();
  ~MovieButton() override;

  /// Called with the event after a roll-over has shown the hover look; empty: none.
  ClickFunction roll_over_function;
  /// Called with the event after a roll-out has shown the normal look; empty: none.
  ClickFunction roll_out_function;

  /// Takes roll_over_function off.
  void removeRollOverFunction() { roll_over_function = {}; }
  /// Takes roll_out_function off.
  void removeRollOutFunction() { roll_out_function = {}; }
  /// Disabling also shows the normal look.
  void setEnabled(bool value) override;
  /// True while the pointer is over the button.
  bool inside() const { return _inside; }

 protected:
  /// Listens for press, release, roll-over and roll-out, then shows hover when already under the pointer.
  void init() override;
  /// Hover look when the pointer's stage position hits the drawn shape.
  void insideTest();

  bool _inside = false;

 private:
  void onMouseDown(rt::MouseEvent& e);
  void onMouseUp(rt::MouseEvent& e);
  void onRollOver(rt::MouseEvent& e);
  void onRollOut(rt::MouseEvent& e);
};

}  // namespace game_engine::buttons
