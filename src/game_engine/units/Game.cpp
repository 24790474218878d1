#include "game_engine/units/Game.h"
#include "game_engine/units/GameFrame.h"
#include <utility>
#include "game_engine/elements/Transition.h"
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/error/GameError.h"
#include "game_engine/events/GameEvent.h"
#include "game_engine/global/Globals.h"
#include "game_engine/util/Output.h"
#include "platform/Services.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Trace.h"

namespace game_engine::units {

using events::GameEvent;
using events::GameEventParameter;
using events::GameEventUnitDoneParameter;
using events::GameEventUnitMemoryParameter;
using events::GameEventUnitOutputParameter;
using events::GameEventUnitReplayParameter;
using events::GameEventUnitSelectParameter;

Game::Game() {
  stop();
  // A clip made by its parent's timeline gets its parent after construction: the parent's
  // timeline is stopped once it is known.
  addEventListener(rt::Event::ADDED, rt::Listener(this, &Game::onAdded));
  // For the navigator's whole life, not only while visible.
  addEventListener(GameEvent::UNIT_DONE, rt::Listener(this, &Game::onUnitDone));
  addEventListener(GameEvent::UNIT_SELECT, rt::Listener(this, &Game::onUnitSelect));
  addEventListener(GameEvent::UNIT_MEMORY, rt::Listener(this, &Game::onUnitMemory));
  addEventListener(GameEvent::UNIT_OUTPUT, rt::Listener(this, &Game::onUnitOutput));
  addEventListener(GameEvent::UNIT_REPLAY, rt::Listener(this, &Game::onUnitReplay));
  _transition = error::ErrorHandler::getChildByType<elements::Transition>(this);
  // init() is a hook of subclasses, which are not yet made while this constructor runs: it is
  // called as soon as the whole object exists (when it is put into its parent, or at its first
  // tick when it never is).
}

Game::~Game() = default;

void Game::onAdded(rt::Event& e) {
  if (e.target() != this) return;
  stopParent();
  runInit();
}

void Game::create() { stopParent(); }

void Game::childrenCreated() { runInit(); }

void Game::runInit() {
  if (_inited) return;
  _inited = true;
  nameScene();
  init();
  // A designer's run (--unit N) opens on the screen being worked on.
  unsigned first = std::exchange(platform::services().startUnit, 0u);
  if (first == 0 || first == TITLE_SCREEN_FRAME) return;
  if (static_cast<int>(first) > totalFrames()) {
    rt::trace("--unit " + std::to_string(first) + ": the navigator has frames 1 to " + std::to_string(totalFrames()));
    error::GameError::throwError(error::ErrorMethodIncompatibleParameters(this, "startUnit"));
  }
  try {
    _state.stepForward(false, first, nullptr);
  } catch (const GameStateError&) {}
  startUnit(first, true);
}

void Game::nameScene() {
  rt::Runtime* runtime = this->runtime();
  if (!runtime) return;
  for (auto& c : children())
    if (c->is<GameFrame>()) {
      // One class may serve several frames (the levels): the frame tells them apart.
      runtime->setScene(c->classInfo().name() + "@" + std::to_string(currentFrame()));
      return;
    }
  runtime->setScene("frame " + std::to_string(currentFrame()));
}

void Game::stopParent() {
  if (auto* p = dynamic_cast<rt::MovieClip*>(parent())) p->stop();
}

void Game::notify(const char* type, std::shared_ptr<GameEventParameter> params) {
  GameEvent e(type, std::move(params));
  dispatchEvent(e);
}

void Game::startUnit(unsigned frame, bool noTransition) {
  // A unit may have hidden the pointer for a cursor of its own.
  requireRuntime().showMouse();
  _inTransition = true;
  _busy = requireRuntime().busyToken();
  _transition->start_anim(noTransition ? 0 : transition_no_,
                          rt::lifeBound(this, [frame](Game& game) { game.firstHalfDone(frame); }));
}

void Game::firstHalfDone(unsigned frame) {
  // Entering the shown frame again goes through the title so that its screen is made anew.
  if (static_cast<int>(frame) == currentFrame()) gotoAndStop(static_cast<int>(TITLE_SCREEN_FRAME));
  gotoAndStop(static_cast<int>(frame));
  nameScene();
  delayCallOneFrame(rt::lifeBound(this, &Game::secondHalf));
}

void Game::secondHalf() { _transition->end_anim(rt::lifeBound(this, &Game::secondHalfDone)); }

void Game::secondHalfDone() {
  _inTransition = false;
  _busy.reset();
  notify(GameEvent::TRANSITION, std::make_shared<events::GameEventTransitionParameter>());
}

void Game::onUnitDone(GameEvent& e) {
  auto p = e.paramsAs<GameEventUnitDoneParameter>();
  if (!p) return;
  transition_no_ = p->transition_no;
  if (p->type == GameEventUnitDoneParameter::TYPE_CREDITS) {
    // Credits already on the current path would be a loop; the credits are shown anyway.
    try {
      _state.stepForward(false, CREDITS_FRAME, nullptr);
    } catch (const GameStateError&) {}
    startUnit(CREDITS_FRAME);
  } else if (p->type == GameEventUnitDoneParameter::TYPE_BACK) {
    unsigned last = 0;
    for (unsigned i = 0; i < p->count; ++i) {
      last = _state.stepBack();
      if (last == 0) break;
    }
    startUnit(last > 0 ? last : LEVEL_SELECT_FRAME);
  } else if (p->type == GameEventUnitDoneParameter::TYPE_NEXT) {
    try {
      _state.stepForward(p->through_LS, p->next_frame, p->body);
    } catch (const GameStateError&) {
      notify(GameEvent::UNIT_ERROR, std::make_shared<events::GameEventUnitErrorParameter>());
    }
    startUnit(p->through_LS || p->next_frame == 0 ? LEVEL_SELECT_FRAME : p->next_frame);
  }
}

void Game::onUnitReplay(GameEvent& e) {
  auto p = e.paramsAs<GameEventUnitReplayParameter>();
  if (!p || p->type != GameEventUnitReplayParameter::TYPE_REPLAY) return;
  startUnit(static_cast<unsigned>(currentFrame()), !p->with_transition);
}

void Game::onUnitSelect(GameEvent& e) {
  auto p = e.paramsAs<GameEventUnitSelectParameter>();
  if (!p) return;
  if (p->type == GameEventUnitSelectParameter::TYPE_QUERY) {
    auto answer = std::make_shared<GameEventUnitSelectParameter>(GameEventUnitSelectParameter::TYPE_ANSWER);
    unsigned opened = _state.getLSLength();
    answer->pointer = _state.all_done() ? -1 : static_cast<int>(opened) - 1;
    for (unsigned i = 0; i < opened; ++i) {
      int frame = i < p->body_frames.size() ? p->body_frames[i] : 0;
      answer->mem_bodies.push_back(frame != 0 ? _state.getBodyFrame(frame) : _state.getBodyIndex(static_cast<int>(i)));
    }
    notify(GameEvent::UNIT_SELECT, answer);
  } else if (p->type == GameEventUnitSelectParameter::TYPE_SELECTED) {
    unsigned frame = 0;
    try {
      frame = _state.stepSelect(p->pointer);
    } catch (const GameStateError&) {
      notify(GameEvent::GAME_FRAME_ERROR, std::make_shared<events::GameEventGameFrameErrorParamater>());
      return;
    }
    startUnit(frame);
  }
}

void Game::onUnitMemory(GameEvent& e) {
  auto p = e.paramsAs<GameEventUnitMemoryParameter>();
  if (!p || p->type != GameEventUnitMemoryParameter::TYPE_QUERY) return;
  auto answer = std::make_shared<GameEventUnitMemoryParameter>(GameEventUnitMemoryParameter::TYPE_ANSWER);
  answer->bodies = _state.getBodiesFrames(p->requests);
  notify(GameEvent::UNIT_MEMORY, answer);
}

void Game::onUnitOutput(GameEvent& e) {
  auto p = e.paramsAs<GameEventUnitOutputParameter>();
  if (!p || !p->mc) return;
  util::Output out(p->mc);
  if (p->type == GameEventUnitOutputParameter::TYPE_SAVE) {
    auto info = global::Globals::getInfo();
    std::string name = info && !info->game_name.empty() ? info->game_name : DEFAULT_PICTURE_NAME;
    out.save(name, p->rect);
  } else if (p->type == GameEventUnitOutputParameter::TYPE_PRINT) {
    out.print(false);
  }
}

}  // namespace game_engine::units

RT_DEFINE_CLASS(game_engine::units::Game, "game_engine.units::Game", {
  b.note(
      "The unit navigator: one screen per frame (1 title, 2 credits, 3 level select, then the game's units); "
      "`zenthra --unit N` opens it on frame N.");
  b.requiresChildOfClass<game_engine::elements::Transition>(
      "code 101 fault when the navigator is made: it has nothing to cover screen changes with");
})
