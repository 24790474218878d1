#include <gtest/gtest.h>
#include <algorithm>
#include "NavigatorFixture.h"
#include "game_engine/body/Body.h"
#include "game_engine/error/GameError.h"
#include "game_engine/global/GameInfo.h"
#include "game_engine/global/Globals.h"
#include "game_engine/units/GameState.h"
#include "platform/Services.h"
#include "platform/output/SaveDialog.h"

namespace navtest {
namespace {

using game_engine::body::Body;
using Done = ev::GameEventUnitDoneParameter;
constexpr unsigned LS = Game::LEVEL_SELECT_FRAME;

int countOf(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST_F(NavigatorTest, StartsOnTheTitleWithoutTransitionAndStopsItsDocument) {
  boot();
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(doc().currentFrame(), 2);
  EXPECT_FALSE(doc().isPlaying());
  EXPECT_FALSE(nav().isPlaying());
  ticks(10);
  EXPECT_EQ(frame(), 1);
  EXPECT_TRUE(transitionsHeard.empty());
  EXPECT_EQ(countOf(navLog(), "construct 1"), 1);
  EXPECT_EQ(nav().state().levels(), std::vector<unsigned>{1});
  // Nothing of the cover shows over the first screen.
  auto* start = dynamic_cast<rt::MovieClip*>(cover().getChildByName("start_animation"));
  auto* end = dynamic_cast<rt::MovieClip*>(cover().getChildByName("end_animation"));
  ASSERT_TRUE(start && end);
  EXPECT_FALSE(start->visible());
  EXPECT_FALSE(end->visible());
}

TEST_F(NavigatorTest, MemoryAnswerArrivesDuringTheQuery) {
  boot();
  auto body = std::make_shared<Body>();
  next(4, true);
  settle();
  select(0);
  settle();
  next(5, false, 0, body);  // frame 4 hands over its body
  settle();
  ASSERT_EQ(frame(), 5);
  auto& s = screen();
  auto q = std::make_shared<ev::GameEventUnitMemoryParameter>();
  q->requests = {4, 9, 1};
  bool during = false;
  s.onHeard = [&](ev::GameEvent& e) {
    if (e.paramType() == ev::GameEventUnitMemoryParameter::TYPE_ANSWER) during = true;
  };
  s.send(ev::GameEvent::UNIT_MEMORY, q);
  EXPECT_TRUE(during);
  // The screen's listener on its parent also hears its own query passing up.
  ASSERT_GE(s.heard.size(), 2u);
  EXPECT_EQ(s.heard[s.heard.size() - 2], "UNIT_MEMORY/TYPE_ANSWER");
  EXPECT_EQ(s.heard.back(), "UNIT_MEMORY/TYPE_QUERY");
  auto a = s.lastHeard<ev::GameEventUnitMemoryParameter>("UNIT_MEMORY/TYPE_ANSWER");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->bodies, (std::vector<ev::BodyPtr>{body, nullptr, nullptr}));
  EXPECT_NE(a, q);  // a fresh record: the query is not turned into the answer
}

TEST_F(NavigatorTest, LevelSelectQueryIsAnsweredDuringItsDispatch) {
  boot();
  auto A = std::make_shared<Body>(), B = std::make_shared<Body>(), C = std::make_shared<Body>();
  next(4, true);  // title opens level 1 at frame 4
  settle();
  select(0);
  settle();
  next(5, false, 0, A);
  settle();
  next(6, true, 0, B);  // level 1 ends at frame 5, opens level 2 at 6
  settle();
  select(1);
  settle();
  next(7, false, 0, C);
  settle();
  next(0, true);  // the game is done
  settle();
  ASSERT_EQ(frame(), static_cast<int>(LS));
  struct Case {
    std::vector<int> body_frames;
    std::vector<ev::BodyPtr> expected;
  };
  const std::vector<Case> cases = {
      {{}, {B, nullptr}},       // the bodies at the levels' ends
      {{0, 6}, {B, C}},         // level 2 asks for frame 6's body
      {{4, -1}, {A, nullptr}},  // a frame, and an unset frame
      {{5}, {B, nullptr}},      // a short list: level 2 takes its end
  };
  for (const auto& c : cases) {
    auto q = std::make_shared<ev::GameEventUnitSelectParameter>();
    q->body_frames = c.body_frames;
    screen().send(ev::GameEvent::UNIT_SELECT, q);
    auto a = screen().lastHeard<ev::GameEventUnitSelectParameter>("UNIT_SELECTED/TYPE_ANSWER");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pointer, -1);  // all done
    EXPECT_EQ(a->mem_bodies, c.expected);
  }
}

TEST_F(NavigatorTest, LevelSelectPointerCountsStartedLevels) {
  boot();
  auto ask = [&] {
    screen().send(ev::GameEvent::UNIT_SELECT, std::make_shared<ev::GameEventUnitSelectParameter>());
    auto a = screen().lastHeard<ev::GameEventUnitSelectParameter>("UNIT_SELECTED/TYPE_ANSWER");
    return a ? a->pointer : -99;
  };
  next(4, true);
  settle();
  EXPECT_EQ(ask(), 0);
  select(0);
  settle();
  next(6, true);
  settle();
  EXPECT_EQ(ask(), 1);
}

TEST_F(NavigatorTest, TransitionSwapsWhileCoveredAndAnnouncesOneTickAfterTheSecondHalf) {
  boot();
  next(4, false, 1);
  auto* start = dynamic_cast<rt::MovieClip*>(cover().getChildByName("start_animation"));
  auto* end = dynamic_cast<rt::MovieClip*>(cover().getChildByName("end_animation"));
  ASSERT_TRUE(start && end);
  EXPECT_TRUE(start->visible());
  EXPECT_TRUE(start->isPlaying());
  EXPECT_FALSE(end->visible());
  EXPECT_TRUE(nav().inTransition());
  EXPECT_FALSE(runtime.idle());  // automation waits while the cover is on
  // The first half runs to its last frame while the old screen still shows.
  for (int i = 1; i < START_FRAMES - 1; ++i) {
    runtime.tick();
    EXPECT_EQ(frame(), 1) << "tick " << i;
  }
  runtime.tick();  // the start half reaches its last frame: the screen changes under the cover
  EXPECT_EQ(frame(), 4);
  EXPECT_EQ(start->currentFrame(), START_FRAMES);
  EXPECT_TRUE(start->visible());
  EXPECT_FALSE(end->visible());
  runtime.tick();  // one tick later: the second half starts
  EXPECT_FALSE(start->visible());
  EXPECT_EQ(start->currentFrame(), 1);
  EXPECT_TRUE(end->visible());
  EXPECT_TRUE(transitionsHeard.empty());
  for (int i = 1; i < END_FRAMES - 1; ++i) runtime.tick();
  EXPECT_TRUE(transitionsHeard.empty());
  EXPECT_FALSE(runtime.idle());  // the new screen is built but still covered
  runtime.tick();                // the end half reaches its last frame
  EXPECT_TRUE(runtime.idle());
  EXPECT_EQ(transitionsHeard, std::vector<std::string>{"TRANSITION at frame 4"});
  EXPECT_FALSE(end->visible());
  EXPECT_FALSE(nav().inTransition());
  // The new screen heard the notice; the old one was gone before it.
  EXPECT_EQ(countOf(screen().heard, "TRANSITION/TYPE_DONE"), 1);
  ticks(10);
  EXPECT_EQ(transitionsHeard.size(), 1u);
}

TEST_F(NavigatorTest, WithoutTransitionTheSwapIsImmediateAndTheNoticeComesNextTick) {
  boot();
  next(4, false, 0);
  EXPECT_EQ(frame(), 4);  // during the unit-done dispatch
  EXPECT_TRUE(transitionsHeard.empty());
  runtime.tick();
  EXPECT_EQ(transitionsHeard, std::vector<std::string>{"TRANSITION at frame 4"});
  EXPECT_EQ(countOf(screen().heard, "TRANSITION/TYPE_DONE"), 1);
}

TEST_F(NavigatorTest, AFrameWithOnlyAStartHalfCutsAtOnce) {
  boot();
  next(4, false, 3);
  EXPECT_EQ(frame(), 4);
  EXPECT_EQ(settle(), 1);
}

TEST_F(NavigatorTest, ReplayOnTheTitleKeepsItsScreen) {
  boot();
  auto* title = &screen();
  replay(true);
  EXPECT_EQ(settle() > 0, true);
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(&screen(), title);
  EXPECT_EQ(countOf(navLog(), "construct 1"), 1);
  replay(false);
  settle();
  EXPECT_EQ(&screen(), title);
  EXPECT_EQ(nav().state().levels(), std::vector<unsigned>{1});  // history untouched
}

TEST_F(NavigatorTest, ReplayElsewhereMakesTheScreenAnewThroughTheTitle) {
  boot();
  next(4, false);
  settle();
  std::weak_ptr<rt::DisplayObject> before = screen().self<rt::DisplayObject>();
  navLog().clear();
  replay(false);
  EXPECT_EQ(frame(), 4);
  EXPECT_TRUE(before.expired());
  EXPECT_EQ(navLog(), (std::vector<std::string>{"construct 1", "construct 4"}));
  EXPECT_EQ(nav().state().stacks(), (std::vector<std::vector<unsigned>>{{0, 1}}));
}

TEST_F(NavigatorTest, ReplayWithTransitionUsesTheLastUnitDoneNumber) {
  boot();
  next(4, false, 2);
  settle();
  replay(true);
  EXPECT_EQ(cover().currentFrame(), 2);
  EXPECT_EQ(frame(), 4);  // still covered
  settle();
  EXPECT_EQ(frame(), 4);
}

TEST_F(NavigatorTest, BackWithCounts) {
  // Each case starts from a fresh navigator.
  struct Case {
    const char* what;
    std::vector<std::function<void()>> path;
    unsigned count;
    int shown;
  };
  auto nxt = [this](unsigned f, bool ls) {
    return [=, this] {
      next(f, ls);
      settle();
    };
  };
  auto sel = [this](int l) {
    return [=, this] {
      select(l);
      settle();
    };
  };
  const std::vector<Case> cases = {
      {"count 3 inside a level with one step back", {nxt(4, true), sel(0), nxt(5, false)}, 3, static_cast<int>(LS)},
      {"count 1 inside a level", {nxt(4, true), sel(0), nxt(5, false)}, 1, 4},
      {"at the start of a level", {nxt(4, true), sel(0)}, 1, static_cast<int>(LS)},
      {"count 3 on the main line", {nxt(5, false), nxt(6, false)}, 3, 1},
      {"count 1 on the main line", {nxt(5, false), nxt(6, false)}, 1, 5},
      {"on the title", {}, 2, 1},
      {"count 0 counts as no step at all", {nxt(5, false)}, 0, static_cast<int>(LS)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    _doc.reset();
    stage().removeChildren();
    transitionsHeard.clear();
    boot();
    for (auto& step : c.path) step();
    back(c.count);
    settle();
    EXPECT_EQ(frame(), c.shown);
  }
}

TEST_F(NavigatorTest, NextWithoutLevelSelectAndFrameZeroStillShowsTheLevelSelect) {
  boot();
  next(0, false);
  settle();
  EXPECT_EQ(frame(), static_cast<int>(LS));
  EXPECT_TRUE(nav().state().all_done());
}

TEST_F(NavigatorTest, CreditsFromTheLevelSelectAreShownButNotRecorded) {
  boot();
  next(4, true);
  settle();
  ASSERT_EQ(frame(), static_cast<int>(LS));
  done(Done::TYPE_CREDITS, 0, false, 1);
  settle();
  EXPECT_EQ(frame(), static_cast<int>(Game::CREDITS_FRAME));
  EXPECT_EQ(nav().state().levels(), (std::vector<unsigned>{1, 4}));
  // Back from the credits: the history still stands where it was before the level select.
  back(1);
  settle();
  EXPECT_EQ(frame(), 1);
}

TEST_F(NavigatorTest, CreditsOnTheMainLineAreRecorded) {
  boot();
  done(Done::TYPE_CREDITS);
  settle();
  EXPECT_EQ(frame(), 2);
  back(1);
  settle();
  EXPECT_EQ(frame(), 1);
  // Credits again while they lie on the path would be a loop: shown all the same.
  done(Done::TYPE_CREDITS);
  settle();
  done(Done::TYPE_CREDITS);
  settle();
  EXPECT_EQ(frame(), 2);
}

TEST_F(NavigatorTest, TheTransitionNumberChangesOnlyWithUnitDoneEvents) {
  boot();
  next(4, true, 2);
  settle();
  EXPECT_EQ(cover().currentFrame(), 2);
  select(0);  // the selection carries no number: the level is entered with transition 2
  EXPECT_EQ(cover().currentFrame(), 2);
  EXPECT_EQ(frame(), static_cast<int>(LS));  // covered, not yet swapped
  EXPECT_GT(settle(), 1);
  EXPECT_EQ(frame(), 4);
  EXPECT_EQ(nav().transitionNumber(), 2u);
  back(1, 0);  // a back without transition sets 0
  EXPECT_EQ(frame(), static_cast<int>(LS));
  EXPECT_EQ(nav().transitionNumber(), 0u);
}

TEST_F(NavigatorTest, ALoopingNextFrameIsReportedToTheUnitOnTheStage) {
  boot();
  next(4, false);
  settle();
  auto four = screen().self<ProbeScreen>();  // kept to read what it heard after it has gone
  next(1, false);                            // back to the title: a loop
  EXPECT_EQ(countOf(four->heard, "UNIT_ERROR/TYPE_NEXT_FRAME"), 1);
  settle();
  EXPECT_EQ(frame(), 1);  // the navigator moves all the same
}

TEST_F(NavigatorTest, ARejectedLevelIsReportedAndNothingMoves) {
  boot();
  next(4, true);
  settle();
  auto& ls = screen();
  select(1);
  EXPECT_EQ(countOf(ls.heard, "GAME_FRAME_ERROR/TYPE_SELECT"), 1);
  EXPECT_FALSE(nav().inTransition());
  ticks(5);
  EXPECT_EQ(frame(), static_cast<int>(LS));
}

TEST_F(NavigatorTest, AHandedOverBodyOutlivesItsScreen) {
  boot();
  std::weak_ptr<Body> weak;
  {
    next(4, true);
    settle();
    select(0);
    settle();
    auto body = std::make_shared<Body>();
    screen().addChild(body);
    weak = body;
  }
  next(5, false, 1, weak.lock());
  // Until the swap the body stays in the old screen.
  EXPECT_NE(weak.lock()->parent(), nullptr);
  settle();
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(weak.lock()->parent(), nullptr);
  EXPECT_EQ(nav().state().getBodyFrame(4), weak.lock());
}

TEST_F(NavigatorTest, ShowsThePointerWhenMoving) {
  boot();
  runtime.hideMouse();
  next(4, false);
  EXPECT_TRUE(runtime.mouseVisible());
}

// A designer's run (--unit N) opens on frame N as soon as the navigator exists, without a
// transition, once: the next navigator starts on the title again.
TEST_F(NavigatorTest, AStartUnitOpensThatFrameFirst) {
  platform::services().startUnit = 5;
  boot();
  EXPECT_EQ(platform::services().startUnit, 0u);
  ticks(2);
  EXPECT_EQ(transitionsHeard, std::vector<std::string>{"TRANSITION at frame 5"});
  EXPECT_EQ(frame(), 5);
  EXPECT_EQ(countOf(navLog(), "construct 5"), 1);
  EXPECT_EQ(nav().state().levels(), (std::vector<unsigned>{1, 5}));
  next(6, false);
  settle();
  EXPECT_EQ(frame(), 6);
}

TEST_F(NavigatorTest, AStartUnitPastTheLastFrameIsAFault) {
  platform::services().startUnit = 8;
  EXPECT_EXIT(boot(), ::testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              "--unit 8: the navigator has frames 1 to 7\n.*Code: 3\\] Class \"game_engine.units::Game\" has a method "
              "named \"startUnit\" that received incompatible parameters\\.");
  platform::services().startUnit = 0;
}

TEST_F(NavigatorTest, ANavigatorWithoutTransitionIsAContentFault) {
  auto bare = lib.clip("bareNav", 2, "game_engine.units::Game");
  (void)bare;
  EXPECT_EXIT(lib.make("bareNav"), ::testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              "Code: 101\\] Object of type \"game_engine.units::Game\" expects a child with type "
              "\"game_engine.elements::Transition\"\\.");
}

}  // namespace
}  // namespace navtest

namespace navtest {
namespace {

/// Keeps what is offered for saving instead of writing it.
class RecordingDialog : public platform::SaveDialog {
 public:
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> files;

 protected:
  platform::SaveResult offer(std::span<const uint8_t> bytes, const platform::SafeFileName& name) override {
    names.push_back(name.full());
    files.emplace_back(bytes.begin(), bytes.end());
    platform::SaveResult r;
    r.status = platform::SaveResult::Status::Saved;
    r.path = "/nowhere/" + name.full();
    return r;
  }
};

TEST_F(NavigatorTest, OutputRequestsSaveAPictureOfTheClip) {
  boot();
  RecordingDialog dialog;
  auto* before = platform::services().saveDialog;
  platform::services().saveDialog = &dialog;
  lib.square("art", 20);
  auto save = [&](std::optional<rt::Rectangle> area) {
    auto p = std::make_shared<ev::GameEventUnitOutputParameter>(ev::GameEventUnitOutputParameter::TYPE_SAVE);
    p->mc = lib.instantiate("art");
    p->rect = area;
    screen().send(ev::GameEvent::UNIT_OUTPUT, p);
  };
  save(std::nullopt);  // no game info record: the engine's own file name
  auto info = std::make_shared<game_engine::global::GameInfo>();
  info->game_name = "zenthra";
  game_engine::global::Globals::addObject(std::static_pointer_cast<rt::Object>(info),
                                          game_engine::global::Globals::GAME_INFO);
  save(rt::Rectangle(0, 0, 40, 30));
  platform::services().saveDialog = before;
  ASSERT_EQ(dialog.names, (std::vector<std::string>{"picture.jpg", "zenthra.jpg"}));
  for (const auto& f : dialog.files) {
    ASSERT_GT(f.size(), 4u);
    EXPECT_EQ(f[0], 0xFF);  // a JPEG stream
    EXPECT_EQ(f[1], 0xD8);
  }
  EXPECT_EQ(frame(), 1);  // output moves nothing
}

}  // namespace
}  // namespace navtest

namespace navtest {
namespace {

/// A navigator of the game's own, with its init hook.
class InitGame : public Game {
  RT_CLASS(InitGame, Game)
  int inits = 0;
  bool screenExisted = false;

 protected:
  void init() override {
    ++inits;
    screenExisted = getChildByName("screen_1") != nullptr;
  }
};

}  // namespace
}  // namespace navtest

RT_DEFINE_CLASS(navtest::InitGame, "tests.navigator::InitGame")

namespace navtest {
namespace {

TEST_F(NavigatorTest, ADerivedNavigatorsInitRunsOnceBeforeAnyTick) {
  auto def = lib.clip("initNav", 7, "tests.navigator::InitGame");
  rt::test::TestLibrary::place(*def, "screen", "screen_1", 1, 1);
  rt::test::TestLibrary::place(*def, "cover", "cover", 1, 7, 100);
  auto holder = lib.clip("holder", 1);
  rt::test::TestLibrary::place(*holder, "initNav", "nav", 1, 1);
  auto h = lib.make("holder");
  auto* g = dynamic_cast<InitGame*>(h->getChildByName("nav"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->inits, 1);
  EXPECT_TRUE(g->screenExisted);
  stage().addChild(h);
  ticks(3);
  EXPECT_EQ(g->inits, 1);
  // Made by code and never put anywhere: init comes with the first tick.
  auto loose = lib.make<InitGame>("initNav");
  EXPECT_EQ(loose->inits, 0);
  runtime.tick();
  EXPECT_EQ(loose->inits, 1);
}

}  // namespace
}  // namespace navtest
