#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "game_engine/body/Body.h"
#include "game_engine/units/GameState.h"
#include "runtime/display/Runtime.h"

namespace {

using game_engine::body::Body;
using game_engine::units::GameState;
using game_engine::units::GameStateError;
using BodyPtr = GameState::BodyPtr;
using Stacks = std::vector<std::vector<unsigned>>;
using Ends = std::vector<std::optional<unsigned>>;

constexpr unsigned LS = 3;  // the navigator's level select frame

int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const GameStateError& e) {
    EXPECT_STREQ(e.what(), "");
    return e.id;
  }
  return 0;
}

class GameStateTest : public ::testing::Test {
 public:
  rt::Runtime runtime;
  BodyPtr A = std::make_shared<Body>(), A2 = std::make_shared<Body>();
  BodyPtr B = std::make_shared<Body>(), C = std::make_shared<Body>();
  GameState s{1};

  // The navigator's reading of a forward step: level select or the next frame.
  static unsigned shownAfter(bool ls, unsigned next) { return ls || next == 0 ? LS : next; }
  static unsigned shownAfterBack(unsigned f) { return f == 0 ? LS : f; }

  /// Steps 1 to 11 of the worked example, up to and including `last`.
  void playExample(int last) {
    const std::vector<std::function<void()>> steps = {
        [&] { s.stepForward(true, 4, nullptr); },
        [&] { s.stepSelect(0); },
        [&] { s.stepForward(false, 5, A); },
        [&] { s.stepBack(); },
        [&] { s.stepForward(false, 5, A2); },
        [&] { s.stepForward(true, 6, B); },
        [&] { s.stepSelect(1); },
        [&] { s.stepBack(); },
        [&] { s.stepSelect(1); },
        [&] { s.stepForward(false, 7, C); },
        [&] { s.stepForward(true, 0, nullptr); },
    };
    for (int i = 0; i < last; ++i) steps[static_cast<size_t>(i)]();
  }
};

struct Row {
  int step;
  std::function<unsigned(GameStateTest&)> call;  // gives the frame that the navigator shows
  std::vector<unsigned> levels;
  Stacks stacks;
  unsigned index, level;
  bool ls_state;
  std::vector<unsigned> ls_start;
  Ends ls_end;
  unsigned shown;
};

TEST_F(GameStateTest, WorkedExampleRowByRow) {
  auto fwd = [](bool ls, unsigned f, BodyPtr GameStateTest::*b) {
    return [=](GameStateTest& t) {
      t.s.stepForward(ls, f, b ? t.*b : nullptr);
      return shownAfter(ls, f);
    };
  };
  auto sel = [](int level) { return [=](GameStateTest& t) { return t.s.stepSelect(level); }; };
  auto back = [](GameStateTest& t) { return shownAfterBack(t.s.stepBack()); };
  const std::vector<Row> rows = {
      {1, fwd(true, 4, nullptr), {1, 4}, {{0}, {}}, 0, 0, true, {1}, {std::nullopt}, 3},
      {2, sel(0), {1, 4}, {{0}, {1}}, 1, 1, false, {1}, {std::nullopt}, 4},
      {3, fwd(false, 5, &GameStateTest::A), {1, 4, 5}, {{0}, {1, 2}}, 2, 1, false, {1}, {std::nullopt}, 5},
      {4, back, {1, 4, 5}, {{0}, {1}}, 1, 1, false, {1}, {std::nullopt}, 4},
      {5, fwd(false, 5, &GameStateTest::A2), {1, 4, 5}, {{0}, {1, 2}}, 2, 1, false, {1}, {std::nullopt}, 5},
      {6, fwd(true, 6, &GameStateTest::B), {1, 4, 5, 6}, {{0}, {1, 2}, {}}, 2, 1, true, {1, 3}, {2, std::nullopt}, 3},
      {7, sel(1), {1, 4, 5, 6}, {{0}, {1, 2}, {3}}, 3, 2, false, {1, 3}, {2, std::nullopt}, 6},
      {8, back, {1, 4, 5, 6}, {{0}, {1, 2}, {3}}, 3, 2, false, {1, 3}, {2, std::nullopt}, 3},
      {9, sel(1), {1, 4, 5, 6}, {{0}, {1, 2}, {3}}, 3, 2, false, {1, 3}, {2, std::nullopt}, 6},
      {10,
       fwd(false, 7, &GameStateTest::C),
       {1, 4, 5, 6, 7},
       {{0}, {1, 2}, {3, 4}},
       4,
       2,
       false,
       {1, 3},
       {2, std::nullopt},
       7},
      {11, fwd(true, 0, nullptr), {1, 4, 5, 6, 7}, {{0}, {1, 2}, {3, 4}}, 4, 2, true, {1, 3}, {2, 4}, 3},
  };
  // Step 0: construction.
  EXPECT_EQ(s.levels(), std::vector<unsigned>{1});
  EXPECT_EQ(s.stacks(), (Stacks{{0}}));
  EXPECT_EQ(s.index(), 0u);
  EXPECT_EQ(s.current_level(), 0u);
  EXPECT_FALSE(s.ls_state());
  EXPECT_TRUE(s.ls_start().empty());
  EXPECT_EQ(s.currentFrame(), 1u);
  for (const auto& r : rows) {
    SCOPED_TRACE("step " + std::to_string(r.step));
    EXPECT_EQ(r.call(*this), r.shown);
    EXPECT_EQ(s.levels(), r.levels);
    EXPECT_EQ(s.stacks(), r.stacks);
    EXPECT_EQ(s.index(), r.index);
    EXPECT_EQ(s.current_level(), r.level);
    EXPECT_EQ(s.ls_state(), r.ls_state);
    EXPECT_EQ(s.ls_start(), r.ls_start);
    EXPECT_EQ(s.ls_end(), r.ls_end);
    EXPECT_EQ(s.getLSLength(), r.ls_start.size());
    EXPECT_EQ(s.all_done(), r.step == 11);
    if (r.step == 5) {
      EXPECT_EQ(s.bodies()[1], A2);  // the second hand-over replaced A
    }
  }
  EXPECT_EQ(s.bodies(), (std::vector<BodyPtr>{nullptr, A2, B, C, nullptr}));
  // What the level select's query reads: the bodies at the levels' ends, or a frame's.
  EXPECT_EQ(s.getBodyIndex(0), B);
  EXPECT_EQ(s.getBodyIndex(1), nullptr);  // frame 7 handed over none
  EXPECT_EQ(s.getBodyIndex(2), nullptr);  // past the opened levels
  EXPECT_EQ(s.getBodyIndex(-1), nullptr);
  EXPECT_EQ(s.getBodyFrame(6), C);
  EXPECT_EQ(s.getBodiesFrames({6, 4, 9, 5}), (std::vector<BodyPtr>{C, A2, nullptr, B}));
}

TEST_F(GameStateTest, LoopInsideALevelIsRefusedAfterTheBodyIsStored) {
  playExample(9);  // in level 2 at frame 6
  EXPECT_EQ(errorOf([&] { s.stepForward(false, 5, C); }), GameState::ERROR_LOOP);
  EXPECT_EQ(s.getBodyFrame(6), C);
  EXPECT_EQ(s.stacks(), (Stacks{{0}, {1, 2}, {3}}));  // nothing pushed
  EXPECT_EQ(s.index(), 3u);
}

TEST_F(GameStateTest, SelectingALevelNotOpenedIsRefused) {
  playExample(11);
  EXPECT_EQ(errorOf([&] { s.stepSelect(2); }), GameState::ERROR_SELECTED);
  EXPECT_EQ(errorOf([&] { s.stepSelect(-1); }), GameState::ERROR_SELECTED);
  EXPECT_EQ(s.current_level(), 2u);
  EXPECT_TRUE(s.ls_state());
}

TEST_F(GameStateTest, ReplayingAnEarlierLevelAfterAllDoneOpensNothing) {
  playExample(11);
  EXPECT_EQ(s.stepSelect(0), 4u);
  EXPECT_EQ(s.stacks(), (Stacks{{0}, {1}, {3, 4}}));
  s.stepForward(false, 5, A);
  s.stepForward(true, 6, B);  // frame 5 of level 1 through the level select again
  EXPECT_EQ(s.ls_end(), (Ends{2, 4}));
  EXPECT_EQ(s.getLSLength(), 2u);
  EXPECT_EQ(s.levels().size(), 5u);
  EXPECT_TRUE(s.all_done());
}

TEST_F(GameStateTest, StepBackOnTheMainLineAtItsStartGivesTheFirstFrame) {
  EXPECT_EQ(s.stepBack(), 1u);
  EXPECT_EQ(s.index(), 0u);
  s.stepForward(false, 2, nullptr);  // the credits, on the main line
  EXPECT_EQ(s.stepBack(), 1u);
  EXPECT_EQ(s.stepBack(), 1u);
}

TEST_F(GameStateTest, StepsFromTheLevelSelectAreNotRecorded) {
  s.stepForward(true, 4, A);   // title through the level select
  s.stepForward(false, 2, B);  // credits from the level select
  EXPECT_EQ(s.levels(), (std::vector<unsigned>{1, 4}));
  EXPECT_EQ(s.bodies()[0], A);
  EXPECT_EQ(s.stacks(), (Stacks{{0}, {}}));
  EXPECT_TRUE(s.ls_state());
  // Back from there starts where the history stood before the level select.
  EXPECT_EQ(s.stepBack(), 1u);
  EXPECT_TRUE(s.ls_state());  // stepBack leaves it alone
}

TEST_F(GameStateTest, AUnitDoneAgainWithoutBodyErasesTheFirstOne) {
  s.stepForward(true, 4, nullptr);
  s.stepSelect(0);
  s.stepForward(false, 5, A);
  s.stepBack();
  EXPECT_EQ(s.getBodyFrame(4), A);
  s.stepForward(false, 5, nullptr);
  EXPECT_EQ(s.getBodyFrame(4), nullptr);
}

TEST_F(GameStateTest, AllDoneStopsOpeningLevels) {
  s.stepForward(true, 4, nullptr);
  s.stepSelect(0);
  s.stepForward(true, 0, nullptr);  // level 1, the last opened, ends the game
  EXPECT_TRUE(s.all_done());
  EXPECT_EQ(s.ls_end(), (Ends{1}));
  s.stepSelect(0);
  s.stepForward(false, 5, nullptr);
  s.stepForward(true, 6, A);  // would open level 2 but the game is done
  EXPECT_EQ(s.getLSLength(), 1u);
  EXPECT_EQ(s.ls_end(), (Ends{2}));
  EXPECT_EQ(s.getBodyIndex(0), A);
  EXPECT_EQ(s.getBodyFrame(6), nullptr);  // frame 6 was never stored
}

TEST_F(GameStateTest, AMainLineFrameMetAgainInsideALevelIsALoop) {
  s.stepForward(false, 2, nullptr);  // credits on the main line
  s.stepForward(true, 4, nullptr);
  s.stepSelect(0);
  EXPECT_EQ(errorOf([&] { s.stepForward(false, 2, nullptr); }), GameState::ERROR_LOOP);
  // Going back to the title is a loop too.
  EXPECT_EQ(errorOf([&] { s.stepForward(false, 1, nullptr); }), GameState::ERROR_LOOP);
}

TEST_F(GameStateTest, FramesOfAnEarlierLevelStayLiveInALaterOne) {
  playExample(7);  // level 2 entered at frame 6; level 1's path [1, 2] is still live
  EXPECT_EQ(errorOf([&] { s.stepForward(false, 4, nullptr); }), GameState::ERROR_LOOP);
  // A frame that left every live path may be entered again, keeping its position.
  GameState t{1};
  t.stepForward(false, 8, nullptr);
  t.stepBack();
  t.stepForward(false, 8, nullptr);
  EXPECT_EQ(t.levels(), (std::vector<unsigned>{1, 8}));
}

TEST_F(GameStateTest, OpeningALevelAtALiveFrameIsALoop) {
  s.stepForward(false, 4, nullptr);
  EXPECT_EQ(errorOf([&] { s.stepForward(true, 4, nullptr); }), GameState::ERROR_LOOP);
  EXPECT_EQ(s.getLSLength(), 0u);
  EXPECT_FALSE(s.ls_state());
}

}  // namespace
