/*
 * Turns the end or the replay of a screen into events for the navigator. Button clicks and direct
 * calls meet in goNext and goReplay, which pack the request and throw it; the unit does not change
 * the screen itself. A refused next frame comes back as UNIT_ERROR and is raised as a content
 * fault.
 */
#include "game_engine/units/Unit.h"
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/error/GameError.h"

namespace game_engine::units {

using events::GameEvent;
using events::GameEventUnitDoneParameter;

Unit::Unit() {
  // clickNext and clickReplay are virtual, so a call through these pointers reaches a subclass's
  // override.
  wireButton(NEXT_BUTTON, &Unit::clickNext, true);
  wireButton(REPLAY_BUTTON, &Unit::clickReplay, true);
  listenEvent(GameEvent::UNIT_ERROR, rt::Listener(this, &Unit::onUnitError));
}

Unit::~Unit() = default;

void Unit::goNext(events::BodyPtr body, unsigned otherNextFrame) {
  auto p = buildUnitDoneEventParam(GameEventUnitDoneParameter::TYPE_NEXT);
  p->body = std::move(body);
  // 0 means no override: with next_frame 5, passing 7 sends 7, while passing 0 sends 5. A caller
  // therefore cannot ask for the level select this way.
  p->next_frame = otherNextFrame != 0 ? otherNextFrame : next_frame;
  p->through_LS = through_LS;
  throwEvent(GameEvent::UNIT_DONE, p);
}

void Unit::goReplay(bool withTransition) {
  auto p = std::make_shared<events::GameEventUnitReplayParameter>(events::GameEventUnitReplayParameter::TYPE_REPLAY);
  p->with_transition = withTransition;
  throwEvent(GameEvent::UNIT_REPLAY, p);
}

void Unit::clickNext(rt::MouseEvent&) { goNext(); }
void Unit::clickReplay(rt::MouseEvent&) { goReplay(true); }

void Unit::onUnitError(GameEvent& event) {
  if (event.paramType() != events::GameEventUnitErrorParameter::TYPE_NEXT_FRAME) return;
  error::GameError::throwError(error::ErrorUnitInvalidParameter(this, "next_frame"));
}

}  // namespace game_engine::units

RT_DEFINE_CLASS(game_engine::units::Unit, "game_engine.units::Unit", {
  b.property("next_frame", &game_engine::units::Unit::next_frame);
  b.property("through_LS", &game_engine::units::Unit::through_LS);
  b.describe("next_frame",
             "the navigator frame that follows this unit; 0 (the default): the level select. A frame the navigator "
             "refuses is a code 104 fault");
  b.describe("through_LS", "whether the way to `next_frame` passes through the level select; default true");
})
