#pragma once
#include "game_engine/buttons/BaseButton.h"

namespace game_engine::buttons {

/// A switch of the sound list: frame 1 shows the switch on, frame 2 off, and a click flips it.
/// The art of each state is a clip whose frame 1 is the normal look and frame 2 the hover look,
/// shown while the pointer is over the switch. The switch clicks on any release over it, as a
/// base button does, and its own handler cannot be replaced through setClickFunction.
class SwitchButton : public BaseButton {
  RT_CLASS(SwitchButton, BaseButton)

  static constexpr int ON_FRAME = 1;     ///< the switch is on
  static constexpr int OFF_FRAME = 2;    ///< the switch is off
  static constexpr int NORMAL_LOOK = 1;  ///< frame of the state art while the pointer is elsewhere
  static constexpr int HOVER_LOOK = 2;   ///< frame of the state art while the pointer is over it

  /// Which switch of the sound list a button drives.
  enum class Kind { Music, Sounds };

  explicit SwitchButton(Kind kind);
  ~SwitchButton() override;

  /// Accepts a handler only while none is set, so the toggle cannot be replaced.
  void setClickFunction(ClickFunction func) override;
  /// True while the pointer is over the switch.
  bool inside() const { return _inside; }

 protected:
  /// Click on release, the look of the current switch, and the hover look when the pointer is
  /// already over it.
  void init() override;

 private:
  bool switchIsOn() const;
  void toggle(rt::MouseEvent& e);
  void onRollOver(rt::MouseEvent& e);
  void onRollOut(rt::MouseEvent& e);
  /// Puts the state art (the clips of the current frame) on the normal or the hover look.
  void showLook();

  Kind _kind;
  bool _inside = false;
};

}  // namespace game_engine::buttons
