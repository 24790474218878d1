/*
 * Builds a small navigator out of made-up clips and drives it the way its screens would. The
 * constructor defines the clips, and boot() puts the document on the stage; it must run before the
 * other helpers, which reach the navigator through _nav. done(), select() and replay() send a
 * request from the screen on the current frame, and settle() ticks until the navigator announces
 * TRANSITION. Screens and fixture write to one shared log, so tests can check the order of events
 * across objects.
 */
#include "NavigatorFixture.h"
#include "game_engine/error/ErrorHandler.h"

namespace navtest {

std::vector<std::string>& navLog() {
  static std::vector<std::string> log;
  return log;
}

ProbeScreen::ProbeScreen() { addEventListener(rt::Event::ADDED, rt::Listener(this, &ProbeScreen::onAdded)); }

void ProbeScreen::onAdded(rt::Event& e) {
  // Only the screen's own placement counts, not that of a child added inside it, such as a body.
  if (e.target() != this || !parent()) return;
  // The instance name carries the number: "screen_4" gives 4.
  frame = static_cast<int>(std::stoi(name().substr(name().find('_') + 1)));
  navLog().push_back("construct " + std::to_string(frame));
  // Listening on the parent catches the navigator's answers, but also this screen's own requests
  // on their way up.
  for (const char* t : {ev::GameEvent::UNIT_DONE, ev::GameEvent::UNIT_REPLAY, ev::GameEvent::UNIT_SELECT,
                        ev::GameEvent::UNIT_MEMORY, ev::GameEvent::UNIT_OUTPUT, ev::GameEvent::UNIT_ERROR,
                        ev::GameEvent::GAME_FRAME_ERROR, ev::GameEvent::TRANSITION})
    listenWhileVisible(parent(), t, rt::Listener(this, &ProbeScreen::onNavigator));
}

void ProbeScreen::create() { ++creates; }

void ProbeScreen::onNavigator(ev::GameEvent& e) {
  std::string what = e.type() + "/" + e.paramType();
  // Both lists grow together, so one index names the same event in each; onHeard runs last and
  // finds it already recorded.
  heard.push_back(what);
  records.push_back(e.params);
  navLog().push_back(std::to_string(frame) + " heard " + what);
  if (onHeard) onHeard(e);
}

void ProbeScreen::send(const std::string& type, std::shared_ptr<ev::GameEventParameter> params) {
  // The event has to bubble to reach the navigator above. Dispatch is synchronous, so an answer is
  // in heard once this returns.
  ev::GameEvent e(type, std::move(params), true);
  dispatchEvent(e);
}

NavigatorTest::NavigatorTest() {
  navLog().clear();
  auto start = lib.clip("startHalf", START_FRAMES);
  auto end = lib.clip("endHalf", END_FRAMES);
  (void)start;
  (void)end;
  auto cover = lib.clip("cover", 3, "game_engine.elements::Transition");
  for (int f = 1; f <= 2; ++f) {
    rt::test::TestLibrary::place(*cover, "startHalf", game_engine::elements::Transition::START_ANIMATION, f, f);
    rt::test::TestLibrary::place(*cover, "endHalf", game_engine::elements::Transition::END_ANIMATION, f, f);
  }
  // Frame 3 gets no end half, which gives the tests a transition that cuts at once.
  rt::test::TestLibrary::place(*cover, "startHalf", game_engine::elements::Transition::START_ANIMATION, 3, 3);
  lib.clip("screen", 1, PROBE_SCREEN_CLASS);
  auto navDef = lib.clip("nav", 7, "game_engine.units::Game");
  for (int f = 1; f <= 7; ++f) rt::test::TestLibrary::place(*navDef, "screen", "screen_" + std::to_string(f), f, f, f);
  rt::test::TestLibrary::place(*navDef, "cover", "cover", 1, 7, 100);
  auto docDef = lib.clip("doc", 2);
  rt::test::TestLibrary::place(*docDef, "nav", "nav", 2, 2);
}

void NavigatorTest::boot() {
  _doc = lib.make("doc");
  stage().addChild(_doc);
  _doc->gotoAndPlay(2);
  _nav = dynamic_cast<Game*>(_doc->getChildByName("nav"));
  ASSERT_NE(_nav, nullptr);
  // Added before the first tick, so a notice sent from then on is recorded.
  _nav->addEventListener(ev::GameEvent::TRANSITION, rt::Listener::fn([this](rt::Event&) {
                           transitionsHeard.push_back("TRANSITION at frame " + std::to_string(frame()));
                           navLog().push_back("TRANSITION");
                         }));
  runtime.tick();
}

game_engine::elements::Transition& NavigatorTest::cover() {
  return *dynamic_cast<game_engine::elements::Transition*>(_nav->getChildByName("cover"));
}

ProbeScreen& NavigatorTest::screen() {
  auto* s = dynamic_cast<ProbeScreen*>(_nav->getChildByName("screen_" + std::to_string(frame())));
  EXPECT_NE(s, nullptr);
  return *s;
}

void NavigatorTest::done(const std::string& type, unsigned nextFrame, bool throughLS, unsigned transition,
                         ev::BodyPtr body, unsigned count) {
  auto p = std::make_shared<ev::GameEventUnitDoneParameter>(type);
  p->next_frame = nextFrame;
  p->through_LS = throughLS;
  p->transition_no = transition;
  p->body = std::move(body);
  p->count = count;
  screen().send(ev::GameEvent::UNIT_DONE, p);
}

void NavigatorTest::select(int level) {
  auto p = std::make_shared<ev::GameEventUnitSelectParameter>(ev::GameEventUnitSelectParameter::TYPE_SELECTED);
  p->pointer = level;
  screen().send(ev::GameEvent::UNIT_SELECT, p);
}

void NavigatorTest::replay(bool withTransition) {
  auto p = std::make_shared<ev::GameEventUnitReplayParameter>();
  p->with_transition = withTransition;
  screen().send(ev::GameEvent::UNIT_REPLAY, p);
}

// Returns the ticks needed for a new notice, 1 for a plain cut, or -1 after 40 without one.
// Notices heard before the call don't count.
int NavigatorTest::settle() {
  size_t before = transitionsHeard.size();
  for (int i = 1; i <= 40; ++i) {
    runtime.tick();
    if (transitionsHeard.size() > before) return i;
  }
  return -1;
}

}  // namespace navtest

RT_DEFINE_CLASS(navtest::ProbeScreen, navtest::PROBE_SCREEN_CLASS)
