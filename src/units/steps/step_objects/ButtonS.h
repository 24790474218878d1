#pragma once
#include <memory>
#include <string>
#include <vector>
#include "game_engine/buttons/MovieButton.h"

namespace units::steps::step_objects {

/// A tool button of the step unit's button group, wrapped for one step: the ids of the actions
/// it serves ("dus_dus1_dus2" is the button "dus" for "dus1" and "dus2"), its "pre" and "post"
/// companions, and the click handlers of the actions that wait for the tool. Never on the
/// display tree; it acts on the placed button.
class ButtonS : public game_engine::buttons::MovieButton {
  RT_CLASS(ButtonS, game_engine::buttons::MovieButton)

  /// Wraps a placed button of the group: takes over its click function, finds and hides the
  /// companions, and in invisible-button mode (defaultVisible off) hides the button.
  ButtonS(std::shared_ptr<game_engine::buttons::MovieButton> button, rt::DisplayObjectContainer* group);
  ~ButtonS() override;

  /// False for "next_button" and "more_games_button", which are never tool buttons.
  static bool validButton(const std::string& name);

  /// True when a component from the second on equals the id (no "all" for buttons).
  bool hasId(const std::string& id) const;
  void addClickFunction(ClickFunction handler);
  void resetClickFunctions();
  size_t clickFunctionCount() const { return _clickFunctions.size(); }
  /// Shows the button and tells the button-effects hook.
  void preVisibility();
  /// Hides the button.
  void postVisibility();
  /// Installs this wrapper's dispatcher as the placed button's click function again, so that
  /// a button wrapped anew elsewhere (nested steps) still reaches the action arming it now.
  void installDispatcher();

  /// Gives the placed button mouse input and the hand pointer (arm) or takes them (disarm).
  void setArmed(bool armed);

  const std::shared_ptr<game_engine::buttons::MovieButton>& obj() const { return _obj; }
  const std::string& nameId() const { return _nameId; }
  const std::vector<std::string>& nameArray() const { return _nameArray; }
  const std::shared_ptr<rt::MovieClip>& preAction() const { return _preAction; }
  const std::shared_ptr<rt::MovieClip>& postAction() const { return _postAction; }

 private:
  void dispatchClick(rt::MouseEvent& event);

  std::shared_ptr<game_engine::buttons::MovieButton> _obj;
  std::string _nameId;
  std::vector<std::string> _nameArray;
  std::shared_ptr<rt::MovieClip> _preAction, _postAction;
  std::vector<ClickFunction> _clickFunctions;
};

}  // namespace units::steps::step_objects
