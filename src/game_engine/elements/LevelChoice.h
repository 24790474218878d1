#pragma once
#include <functional>
#include "game_engine/entity/Entity.h"
#include "game_engine/events/GameEventParameter.h"
#include "runtime/display/MouseEvent.h"

namespace game_engine::elements {

/// One level on the level select. Frame 1 shows it active (with a button), frame 2 locked.
/// It may show a body: a Body child or a child named "n_body", directly or inside its button,
/// is replaced by the remembered body that it is given.
class LevelChoice : public entity::Entity {
  RT_CLASS(LevelChoice, entity::Entity)

  static constexpr int FRAME_ACTIVE = 1;                    ///< the frame of an active choice
  static constexpr int FRAME_LOCKED = 2;                    ///< the frame of a locked choice
  static constexpr const char* CHILD_BODY_NAME = "n_body";  ///< the body placeholder's name

  /// Called with the level index (id - 1) when the choice is clicked.
  using ChooseHandler = std::function<void(int)>;

  /// A choice; it shows its locked frame once created.
  LevelChoice();
  ~LevelChoice() override;

  /// Instance property: the level's number, from 1.
  int id = 0;
  /// Instance property: the navigator frame whose remembered body the choice shows; 0: the body
  /// remembered at the end of its level; negative (the default): no body.
  int body_frame = -1;

  /// Set once the choice has been activated.
  bool active() const { return _active; }

  /// Only the first time: marks the choice active, keeps the handler, shows frame 1, puts the
  /// body in, and makes its button's click call the handler with id - 1. A choice without a
  /// button child is a content fault.
  virtual void activate(ChooseHandler handler, events::BodyPtr body = nullptr);
  /// Puts the body in; the choice stays on its locked frame.
  virtual void lock(events::BodyPtr body = nullptr);

 protected:
  /// Shows the locked frame.
  void create() override;
  /// Puts a body in place of the first placeholder that takes it; false when none did.
  bool putBody(const events::BodyPtr& body);

 private:
  void onChoose(rt::MouseEvent& event);

  bool _active = false;
  ChooseHandler _handler;
};

}  // namespace game_engine::elements
