#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include "game_engine/entity/Entity.h"

namespace units::steps::step_settings {

/// The step cursor: drives the unit's clip "mouse", which follows the pointer and shows the
/// tool in hand. Never on the display tree itself. Actions report to it through updateMouse;
/// the cursor changes at most once per group (the first report of an order number wins).
class StepMouse : public game_engine::entity::Entity {
  RT_CLASS(StepMouse, game_engine::entity::Entity)

  static constexpr int PRE_BUTTON_CLICK = 1;  ///< a button action waits for its tool
  static constexpr int PRE_ACTION = 2;        ///< the tool was picked, or a no-button action is ready
  static constexpr int ON_ACTION = 3;         ///< the action's work starts
  static constexpr int AFTER_ACTION = 4;      ///< the action has finished
  /// First component of the clip in a cursor frame that lists the ids for that frame.
  static constexpr const char* CURSOR_TAG = "cursor";

  StepMouse();
  ~StepMouse() override;

  /// Finds the unit's child named exactly `tag`, stops it at frame 1, hides it, takes its mouse
  /// input, builds the frames-by-id table (user-defined cursors) and starts following the
  /// pointer. Without such a child every cursor operation does nothing.
  void initializeMouse(const std::string& tag, rt::DisplayObjectContainer* unit);
  /// Shows the cursor clip and hides the system pointer, or the reverse. A cursor whose present
  /// frame holds nothing is not shown: the system pointer stays, so the player never loses it.
  void setMouse(bool show);
  /// The one entry through which actions report (see the class comment).
  virtual void updateMouse(int type, const std::string& actionId, int orderNumber, bool hide, bool doNothing);
  /// Forgets the last order number and the registered ids (at every change of step).
  void nextStep();
  /// Stops following the pointer and gives the system pointer back (the unit left the stage).
  void shutdown();

  const std::shared_ptr<rt::MovieClip>& cursorClip() const { return _cursor; }
  const std::set<std::string>& registeredIds() const { return _registered; }
  const std::map<std::string, int>& framesById() const { return _framesById; }
  bool following() const { return _following; }

 private:
  void onTick(rt::Event&);

  std::shared_ptr<rt::MovieClip> _cursor;
  rt::DisplayObjectContainer* _unit = nullptr;
  std::weak_ptr<const void> _unitLife;
  std::optional<int> _lastOrder;
  bool _userDefined = false;
  bool _following = false;
  std::set<std::string> _registered;
  std::map<std::string, int> _framesById;
};

}  // namespace units::steps::step_settings
