/*
 * Connects a screen to its navigator through events. The constructor wires the buttons and queues
 * listeners, onAdded() attaches those to the parent, and create() gathers the placeholders,
 * fetches their remembered bodies and calls init(). Clicks end either in a bubbling GameEvent for
 * the navigator or in a page opened through Network. The memory query and its answer share one
 * event type, so _awaitingMemory and the parameter's type together decide what onMemory() accepts.
 */
#include "game_engine/units/GameFrame.h"
#include "game_engine/body/Body.h"
#include "game_engine/body/ReplaceableBody.h"
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/buttons/LogoButton.h"
#include "game_engine/global/Globals.h"
#include "game_engine/network/Network.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Trace.h"

namespace game_engine::units {

using events::GameEvent;
using events::GameEventUnitDoneParameter;

GameFrame::GameFrame() {
  stop();
  // Credits and back are one-time because they leave the screen: a second click while the
  // transition runs would send another UNIT_DONE and move the history again.
  wireButton(CREDITS_BUTTON, &GameFrame::clickCredits, true);
  wireButton(BACK_BUTTON, &GameFrame::clickBack, true);
  wireButton(FACEBOOK_BUTTON, &GameFrame::clickFacebook, false);
  wireButton(MORE_GAMES_BUTTON, &GameFrame::clickMoreGames, false);
  wireButton(LOGO_NAME, &GameFrame::clickLogo, false);
  wireButton(KELV_LOGO_NAME, &GameFrame::clickKelvLogo, false);
  // A clip made by its parent's timeline has no parent yet while it is constructed: the
  // listeners on the navigator wait for the "added" notice.
  addEventListener(rt::Event::ADDED, rt::Listener(this, &GameFrame::onAdded));
  listenEvent(GameEvent::GAME_FRAME_ERROR, rt::Listener(this, &GameFrame::onGameFrameError));
  listenEvent(GameEvent::TRANSITION, rt::Listener(this, &GameFrame::onTransition));
}

GameFrame::~GameFrame() = default;

void GameFrame::wireButtonListener(const std::string& name, const rt::Listener& handler, bool oneTime) {
  buttons::BaseButton::setButtonNameClick(this, name, handler, oneTime);
}

void GameFrame::listenEvent(const std::string& type, const rt::Listener& handler) {
  if (auto* nav = parent()) {
    listenWhileVisible(nav, type, handler);
    return;
  }
  _pending.push_back({type, handler});
}

void GameFrame::onAdded(rt::Event& event) {
  if (event.target() != this || !parent()) return;  // "added" of a descendant bubbling up
  // The list is emptied before attaching, so a later "added" notice does not attach the same
  // listeners twice.
  auto pending = std::move(_pending);
  _pending.clear();
  for (auto& p : pending) listenWhileVisible(parent(), p.type, p.handler);
}

void GameFrame::create() {
  // Creation can happen again; entries left from the last one would shift the indices by which
  // answers are matched to placeholders.
  _bodies.clear();
  for (auto* clip : container.getChildrenByTypeRecursively(body::ReplaceableBody::staticClass()))
    if (auto b = clip->self<body::ReplaceableBody>()) _bodies.push_back(std::move(b));
  listenEvent(GameEvent::UNIT_MEMORY, rt::Listener(this, &GameFrame::onMemory));
  auto query = std::make_shared<events::GameEventUnitMemoryParameter>(events::GameEventUnitMemoryParameter::TYPE_QUERY);
  // Requests go out in the order of _bodies, because onMemory() pairs answer i with placeholder i.
  for (auto& b : _bodies) query->requests.push_back(b->unit);
  // The answer arrives during this dispatch.
  _awaitingMemory = true;
  throwEvent(GameEvent::UNIT_MEMORY, query);
  // Closes the wait even when no answer came, so an answer outside this dispatch changes nothing.
  _awaitingMemory = false;
  init();
}

void GameFrame::onMemory(GameEvent& event) {
  if (!_awaitingMemory) return;
  auto answer = event.paramsAs<events::GameEventUnitMemoryParameter>();
  // The query bubbles through the parent, where this listener sits, so it can be heard here as
  // well; it is passed over without ending the wait.
  if (!answer || answer->type != events::GameEventUnitMemoryParameter::TYPE_ANSWER) return;
  _awaitingMemory = false;  // one answer per query
  auto places = _bodies;    // a replacement must not disturb the list being walked
  // The shorter list sets the limit: with 3 placeholders and 2 answers the third stays as it is. A
  // null answer also leaves its placeholder alone.
  for (size_t i = 0; i < places.size() && i < answer->bodies.size(); ++i)
    if (auto& remembered = answer->bodies[i]) remembered->replaceBody(places[i].get());
}

void GameFrame::onTransition(GameEvent& event) {
  if (event.paramType() != events::GameEventTransitionParameter::TYPE_DONE) return;
  // The notice may arrive before the screen is created, so the hook is put off until then, bound
  // to the screen's life.
  execAfterCreate(rt::lifeBound(this, &GameFrame::transitionDone));
}

void GameFrame::onGameFrameError(GameEvent& event) { handlerGameFrameError(event); }

void GameFrame::throwEvent(const std::string& type, std::shared_ptr<events::GameEventParameter> params) {
  // The last argument makes the event bubble; the navigator listens on itself, one level up, and
  // would not hear it otherwise.
  GameEvent event(type, std::move(params), true);
  dispatchEvent(event);
}

std::shared_ptr<GameEventUnitDoneParameter> GameFrame::buildUnitDoneEventParam(const std::string& type) {
  auto p = std::make_shared<GameEventUnitDoneParameter>(type);
  // Read at the moment of leaving, so a change made while the screen is showing still counts.
  p->transition_no = transition_no;
  return p;
}

void GameFrame::goBack(unsigned steps, bool withTransition) {
  auto p = buildUnitDoneEventParam(GameEventUnitDoneParameter::TYPE_BACK);
  // The navigator steps back once per count. A count of 0 would take no step, leave its result at
  // 0 and land on the level select instead of the previous screen.
  p->count = steps == 0 ? 1 : steps;
  if (!withTransition) p->transition_no = 0;
  throwEvent(GameEvent::UNIT_DONE, p);
}

void GameFrame::goCredits() {
  throwEvent(GameEvent::UNIT_DONE, buildUnitDoneEventParam(GameEventUnitDoneParameter::TYPE_CREDITS));
}

void GameFrame::save(std::shared_ptr<rt::DisplayObject> clip, std::optional<rt::Rectangle> area) {
  auto p = std::make_shared<events::GameEventUnitOutputParameter>(events::GameEventUnitOutputParameter::TYPE_SAVE);
  // The navigator ignores the request when the clip is null.
  p->mc = std::move(clip);
  p->rect = area;
  throwEvent(GameEvent::UNIT_OUTPUT, p);
}

void GameFrame::print(std::shared_ptr<rt::DisplayObject> clip) {
  auto p = std::make_shared<events::GameEventUnitOutputParameter>(events::GameEventUnitOutputParameter::TYPE_PRINT);
  p->mc = std::move(clip);
  throwEvent(GameEvent::UNIT_OUTPUT, p);
}

namespace {
// The social and studio pages come from the game info record; without one there is no address.
void gotoInfoAddress(const GameFrame& screen, const std::string& button, const std::string global::GameInfo::*field) {
  auto info = global::Globals::getInfo();
  if (!info) {
    rt::trace(screen.qualifiedClassName() + ": \"" + button +
              "\" has no page to open: no game info record is published");
    return;
  }
  network::Network::singleton().gotoURL((*info).*field);
}
}  // namespace

void GameFrame::navigateFacebook() { gotoInfoAddress(*this, FACEBOOK_BUTTON, &global::GameInfo::facebook_url); }
void GameFrame::navigateKelvLogo() { gotoInfoAddress(*this, KELV_LOGO_NAME, &global::GameInfo::kelv_studios_url); }
// The zone is read at the click, so one set by a subclass constructor, which runs after the
// buttons are wired, is the one used.
void GameFrame::navigateMoreGames() { network::Network::singleton().outgoing(game_zone); }
void GameFrame::navigateLogo() { network::Network::singleton().outgoing(std::string(buttons::LogoButton::LOGO_ZONE)); }

void GameFrame::clickBack(rt::MouseEvent&) { goBack(1, true); }
void GameFrame::clickCredits(rt::MouseEvent&) { goCredits(); }
void GameFrame::clickFacebook(rt::MouseEvent&) { navigateFacebook(); }
void GameFrame::clickMoreGames(rt::MouseEvent&) { navigateMoreGames(); }
void GameFrame::clickLogo(rt::MouseEvent&) { navigateLogo(); }
void GameFrame::clickKelvLogo(rt::MouseEvent&) { navigateKelvLogo(); }

}  // namespace game_engine::units

RT_DEFINE_CLASS(game_engine::units::GameFrame, "game_engine.units::GameFrame", {
  b.property("transition_no", &game_engine::units::GameFrame::transition_no);
  b.describe("transition_no", "the transition played when the player leaves this screen; 0 (the default): none");
  b.mayHaveChild(game_engine::units::GameFrame::LOGO_NAME, "opens the portal's logo zone when clicked");
  b.mayHaveChild(game_engine::units::GameFrame::KELV_LOGO_NAME, "opens the studio's page when clicked");
})
