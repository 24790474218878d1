/*
 * Matches the level choices with the navigator's knowledge of opened levels through a single event
 * type, UNIT_SELECT. The start sorts the choices by id, then sends a query with their body frames;
 * the answer is handled while that query is still being dispatched and decides which choices are
 * activated or locked. A later choice goes out as a selection event. The choices must be collected
 * and the listener attached before the query is thrown.
 */
#include "game_engine/units/LevelSelect.h"
#include "game_engine/body/Body.h"
#include "runtime/display/LifeBound.h"
#include <string>
#include "game_engine/elements/LevelChoice.h"
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/error/GameError.h"
#include "runtime/display/Trace.h"

namespace game_engine::units {

using events::GameEvent;
using events::GameEventUnitSelectParameter;

LevelSelect::LevelSelect() { game_zone = ZONE; }

LevelSelect::~LevelSelect() = default;

void LevelSelect::init() { startLevelSelect(); }

void LevelSelect::collectLevels() {
  std::vector<std::shared_ptr<elements::LevelChoice>> choices;
  for (auto* child : container.getChildrenByType(elements::LevelChoice::staticClass()))
    if (auto c = child->self<elements::LevelChoice>()) choices.push_back(std::move(c));
  const size_t n = choices.size();
  _levels.assign(n, nullptr);
  _bodyFrames.assign(n, -1);
  // Ids are meant to be 1 to n, each once. A choice whose id breaks that takes the first free
  // place instead, with its id corrected, so that every level can still be chosen.
  std::vector<std::shared_ptr<elements::LevelChoice>> misplaced;
  // Well-placed choices go first, so a misplaced one cannot take a place that another claims
  // rightly. With ids 1, 1 and 5 the first keeps place 0, and the other two become levels 2 and 3.
  for (auto& c : choices) {
    if (c->id >= 1 && static_cast<size_t>(c->id) <= n && !_levels[c->id - 1])
      _levels[c->id - 1] = c;
    else
      misplaced.push_back(c);
  }
  // There are as many misplaced choices as empty places, so the search for a free one ends inside
  // the vector.
  size_t free = 0;
  for (auto& c : misplaced) {
    while (_levels[free]) ++free;
    // The message needs the faulty id, so it is built before the id is corrected.
    rt::trace(qualifiedClassName() + ": level choice \"" + c->name() + "\" has the id " + std::to_string(c->id) +
              ", but the ids of the " + std::to_string(n) + " choices must be 1 to " + std::to_string(n) +
              ", each once; it is taken as level " + std::to_string(free + 1));
    c->id = static_cast<int>(free) + 1;
    _levels[free] = c;
  }
  // Read only now that each place is filled; no entry is null here.
  for (size_t i = 0; i < n; ++i) _bodyFrames[i] = _levels[i]->body_frame;
}

void LevelSelect::startLevelSelect() {
  collectLevels();
  listenEvent(GameEvent::UNIT_SELECT, rt::Listener(this, &LevelSelect::onSelectAnswer));
  auto query = std::make_shared<GameEventUnitSelectParameter>(GameEventUnitSelectParameter::TYPE_QUERY);
  query->body_frames = _bodyFrames;
  // The answer arrives during this dispatch.
  _awaitingAnswer = true;
  throwEvent(GameEvent::UNIT_SELECT, query);
  _awaitingAnswer = false;
}

void LevelSelect::onSelectAnswer(GameEvent& event) {
  // Answers that do not belong to this screen's own query are dropped.
  if (!_awaitingAnswer) return;
  auto answer = event.paramsAs<GameEventUnitSelectParameter>();
  // Queries and selections travel under the same event name, so the type has to be checked.
  if (!answer || answer->type != GameEventUnitSelectParameter::TYPE_ANSWER) return;
  // Cleared before the answer is applied, so a second answer to the same query has no effect.
  _awaitingAnswer = false;
  const int n = static_cast<int>(_levels.size());
  // A body is one object and can be on one card only. A body that another card's body holds (the
  // made-up girl inside the dressed one) stays where it is: taking it out would leave the other
  // card's body without her.
  std::vector<events::BodyPtr> shown;
  // Without memory the list stays empty, and bodyOf then gives null for each choice.
  if (with_memory) shown = answer->mem_bodies;
  auto heldByAnother = [&](const events::BodyPtr& body) {
    for (const auto& other : shown)
      if (other && other != body)
        for (const rt::DisplayObject* a = body->parent(); a; a = a->parent())
          if (a == static_cast<const rt::DisplayObject*>(other.get())) return true;
    return false;
  };
  // Settled for all bodies before the first card is touched, so the result cannot depend on
  // parents that change while cards are filled.
  std::vector<bool> held(shown.size(), false);
  for (size_t i = 0; i < shown.size(); ++i) held[i] = shown[i] && heldByAnother(shown[i]);
  auto bodyOf = [&](int i) -> events::BodyPtr {
    // The answer may carry fewer bodies than there are choices; the rest get null.
    if (i >= static_cast<int>(shown.size()) || held[i]) return nullptr;
    return shown[i];
  };
  auto choose = rt::lifeBound(this, &LevelSelect::selectLevel);
  const int p = answer->pointer;
  // With 4 choices and pointer 2, choices 0 and 1 are locked or activated depending on
  // single_active, 2 is activated and 3 is left as it was. A pointer outside 0 to 3 activates all
  // four, whatever single_active says.
  if (p >= 0 && p < n) {
    if (single_active) {
      for (int i = 0; i < p; ++i) _levels[i]->lock(bodyOf(i));
      _levels[p]->activate(choose, bodyOf(p));
    } else {
      for (int i = 0; i <= p; ++i) _levels[i]->activate(choose, bodyOf(i));
    }
  } else {
    for (int i = 0; i < n; ++i) _levels[i]->activate(choose, bodyOf(i));
  }
  activationDone();
}

void LevelSelect::selectLevel(int index) {
  auto p = std::make_shared<GameEventUnitSelectParameter>(GameEventUnitSelectParameter::TYPE_SELECTED);
  p->pointer = index;
  throwEvent(GameEvent::UNIT_SELECT, p);
}

void LevelSelect::handlerGameFrameError(GameEvent& event) {
  if (event.paramType() != events::GameEventGameFrameErrorParamater::TYPE_SELECT) return;
  error::GameError::throwError(error::ErrorTransmittedInvalidParameter(this, "select"));
}

}  // namespace game_engine::units

// Both properties are read while the start runs, so a value set afterwards does not alter choices
// already activated.
RT_DEFINE_CLASS(game_engine::units::LevelSelect, "game_engine.units::LevelSelect", {
  b.property("with_memory", &game_engine::units::LevelSelect::with_memory);
  b.property("single_active", &game_engine::units::LevelSelect::single_active);
  b.describe("with_memory", "show remembered bodies in the choices; default true");
  b.describe("single_active", "only the latest opened level is active, earlier ones show locked; default false");
})
