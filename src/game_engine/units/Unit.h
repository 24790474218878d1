#pragma once
#include "game_engine/units/GameFrame.h"

namespace game_engine::units {

/// A screen that the player finishes: adds "next_button" (one-time, goNext) and
/// "replay_button" (one-time, goReplay), and reports a rejected next frame as a content fault.
class Unit : public GameFrame {
  RT_CLASS(Unit, GameFrame)

  static constexpr const char* NEXT_BUTTON = "next_button";      ///< one-time: goNext without body
  static constexpr const char* REPLAY_BUTTON = "replay_button";  ///< one-time: goReplay

  /// Wires "next_button" and "replay_button" and listens for "UNIT_ERROR".
  Unit();
  ~Unit() override;

  /// Instance property: the navigator frame that follows this unit (0: none).
  unsigned next_frame = 0;
  /// Instance property: whether the way to next_frame passes through the level select.
  bool through_LS = true;

 protected:
  /// Finishes the unit: hands `body` (may be null) to the navigator and moves to
  /// `otherNextFrame` when it is not 0, else to next_frame.
  void goNext(events::BodyPtr body = nullptr, unsigned otherNextFrame = 0);
  /// Shows this screen anew (behind the transition unless told otherwise).
  void goReplay(bool withTransition = true);

  /// "next_button": goNext without body. Units with a body override it to pass theirs.
  virtual void clickNext(rt::MouseEvent& event);
  /// "replay_button": goReplay with transition.
  virtual void clickReplay(rt::MouseEvent& event);

 private:
  void onUnitError(events::GameEvent& event);
};

}  // namespace game_engine::units
