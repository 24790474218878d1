#pragma once
#include <memory>
#include "game_engine/entity/Entity.h"
#include "game_engine/units/GameState.h"

namespace game_engine::events {
class GameEvent;
class GameEventParameter;
}  // namespace game_engine::events
namespace game_engine::elements {
class Transition;
}

namespace game_engine::units {

/// The unit navigator: a clip whose every frame holds one screen. Screens never call it: they
/// dispatch bubbling GameEvents, and it answers with GameEvents dispatched on itself (not
/// bubbling), which the screen on the stage hears through a listener on its parent. Answers
/// arrive during the dispatch of the query.
///
/// Moving to another screen plays the first half of a transition, changes frame while the old
/// screen is covered, plays the second half in the next tick and then announces "TRANSITION"
/// done. The title screen is shown first, without a transition and without that notice.
class Game : public entity::Entity {
  RT_CLASS(Game, entity::Entity)

  /// The title screen; the navigator starts on it.
  static constexpr unsigned TITLE_SCREEN_FRAME = 1;
  /// The credits screen.
  static constexpr unsigned CREDITS_FRAME = 2;
  /// The level select.
  static constexpr unsigned LEVEL_SELECT_FRAME = 3;
  /// File name of pictures saved for screens when no game info record names the game.
  static constexpr const char* DEFAULT_PICTURE_NAME = "picture";

  /// Stops its timeline on the title frame, makes the history, listens on itself for the
  /// screens' events and finds its Transition child (a content fault without one).
  Game();
  ~Game() override;

  /// Shows `frame` behind the current transition (or none), making its screen anew; see the
  /// class comment for the order of what happens.
  void startUnit(unsigned frame, bool noTransition = false);

  /// The navigation history.
  const GameState& state() const { return _state; }
  /// The transition number of the last unit-done event (0 at first).
  unsigned transitionNumber() const { return transition_no_; }
  /// True from the start of a screen change until its "TRANSITION" notice.
  bool inTransition() const { return _inTransition; }

 protected:
  /// Hook, empty: called once, as soon as the navigator is fully made (when it is put into its
  /// parent, or at its first tick if it never is), before any screen event.
  virtual void init() {}
  void create() override;
  void childrenCreated() override;

 private:
  void onUnitDone(events::GameEvent& e);
  void onUnitSelect(events::GameEvent& e);
  void onUnitMemory(events::GameEvent& e);
  void onUnitOutput(events::GameEvent& e);
  void onUnitReplay(events::GameEvent& e);
  void onAdded(rt::Event& e);
  void stopParent();
  void runInit();
  /// Tells the runtime which screen shows (for frame reports).
  void nameScene();
  void firstHalfDone(unsigned frame);
  void secondHalf();
  void secondHalfDone();
  void notify(const char* type, std::shared_ptr<events::GameEventParameter> params);

  GameState _state{TITLE_SCREEN_FRAME};
  elements::Transition* _transition = nullptr;
  unsigned transition_no_ = 0;
  bool _inTransition = false;
  std::shared_ptr<const void> _busy;  ///< held from a screen change's start to its notice
  bool _inited = false;
};

}  // namespace game_engine::units
