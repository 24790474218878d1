// Real screens on the real navigator: the level select between levels, bodies carried from a
// unit into the next screen and the level select, credits and back, and a looping next frame.
#include <gmock/gmock.h>
#include "game_engine/body/ReplaceableBody.h"
#include "game_engine/elements/LevelChoice.h"
#include "game_engine/error/GameError.h"
#include "game_engine/units/Credits.h"
#include "game_engine/units/EndScreen.h"
#include "game_engine/units/Game.h"
#include "game_engine/units/LevelSelect.h"
#include "game_engine/units/ScreenFixture.h"
#include "game_engine/units/TitleScreen.h"
#include "game_engine/units/Unit.h"

namespace screens_test {

/// A unit that hands its "body" child over when its next button is clicked, and counts the
/// ends of the transitions into it.
class BodyUnit : public game_engine::units::Unit {
  RT_CLASS(BodyUnit, game_engine::units::Unit)
  int transitions = 0;

 protected:
  void clickNext(rt::MouseEvent&) override {
    goNext(std::dynamic_pointer_cast<game_engine::body::Body>(getChildByName("body")->self<rt::DisplayObject>()));
  }
  void transitionDone() override { ++transitions; }
};

}  // namespace screens_test

RT_DEFINE_CLASS(screens_test::BodyUnit, "screens_test::BodyUnit")

namespace screens_test {
namespace {

using game_engine::elements::LevelChoice;
using game_engine::units::Game;
using game_engine::units::GameFrame;
using game_engine::units::LevelSelect;
using game_engine::units::Unit;
using rt::test::TestLibrary;

class ScreenFlowTest : public ScreenTest {
 protected:
  ScreenFlowTest() {
    nav->parent()->removeChild(nav.get());  // the real navigator takes the stand-in's place
    lib.clip("startHalf", 4);
    lib.clip("endHalf", 3);
    auto cover = lib.clip("cover", 1, "game_engine.elements::Transition");
    TestLibrary::place(*cover, "startHalf", "start_animation", 1, 1);
    TestLibrary::place(*cover, "endHalf", "end_animation", 1, 1);

    auto card = lib.clip("card", 1, "game_engine.buttons::BaseButton");
    TestLibrary::place(*card, "square", "art", 1, 1);
    TestLibrary::place(*card, "plain", "n_body", 1, 1);
    auto choice = lib.clip("choice", 2, "game_engine.elements::LevelChoice");
    TestLibrary::place(*choice, "card", "card", 1, 1);
    TestLibrary::place(*choice, "plain", "n_body", 2, 2);

    auto title = lib.clip("titleScreen", 1, "game_engine.units::TitleScreen");
    TestLibrary::place(*title, "button", "next_button", 1, 1);
    TestLibrary::place(*title, "button", "credits_button", 1, 1).state.matrix.tx = 200;
    auto credits = lib.clip("creditsScreen", 1, "game_engine.units::Credits");
    TestLibrary::place(*credits, "button", "back_button", 1, 1);
    auto ls = lib.clip("levelSelect", 1, "game_engine.units::LevelSelect");
    lsDef = ls.get();
    for (int id = 1; id <= 3; ++id) {
      auto& s = TestLibrary::place(*ls, "choice", "level" + std::to_string(id), 1, 1);
      s.state.matrix.tx = 150.0 * (id - 1);
      s.properties = {{"id", double(id)}};
      if (id == 1) s.properties.push_back({"body_frame", 4.0});
    }
    auto u4 = lib.clip("u4", 1, "screens_test::BodyUnit");
    TestLibrary::place(*u4, "button", "next_button", 1, 1);
    TestLibrary::place(*u4, "body", "body", 1, 1).state.matrix.tx = 300;
    auto u5 = lib.clip("u5", 1, "screens_test::BodyUnit");
    TestLibrary::place(*u5, "button", "next_button", 1, 1);
    auto& seat = TestLibrary::place(*u5, "placeholder", "seat", 1, 1);
    seat.properties = {{"unit", 4.0}};
    seat.state.matrix.tx = 500;
    auto plainUnit = lib.clip("plainUnit", 1, "game_engine.units::Unit");
    TestLibrary::place(*plainUnit, "button", "next_button", 1, 1);
    auto end = lib.clip("endScreen", 1, "game_engine.units::EndScreen");
    TestLibrary::place(*end, "button", "next_button", 1, 1);

    auto u7 = lib.clip("u7", 1, "screens_test::BodyUnit");
    TestLibrary::place(*u7, "button", "next_button", 1, 1);
    TestLibrary::place(*u7, "body", "body", 1, 1).state.matrix.tx = 300;
    auto game = lib.clip("game", 7, "game_engine.units::Game");
    gameDef = game.get();
    auto screen = [&](const char* symbol, int frame, std::vector<std::pair<std::string, rt::PropertyValue>> props) {
      TestLibrary::place(*game, symbol, "screen" + std::to_string(frame), frame, frame).properties = std::move(props);
    };
    screen("titleScreen", 1, {{"next_frame", 4.0}, {"through_LS", true}, {"transition_no", 1.0}});
    screen("creditsScreen", 2, {{"transition_no", 1.0}});
    screen("levelSelect", 3, {{"transition_no", 1.0}});
    screen("u4", 4, {{"next_frame", 5.0}, {"through_LS", false}, {"transition_no", 1.0}});
    screen("u5", 5, {{"next_frame", 6.0}, {"through_LS", true}, {"transition_no", 1.0}});
    screen("plainUnit", 6, {{"next_frame", 7.0}, {"through_LS", false}});
    screen("endScreen", 7, {{"next_frame", 0.0}, {"through_LS", true}});
    TestLibrary::place(*game, "cover", "cover", 1, 7, 100);
  }

  void boot() {
    game = lib.make<Game>("game");
    ASSERT_NE(game, nullptr);
    runtime.stage().addChild(game);
    tick();
  }

  /// The screen on the navigator's current frame.
  template <class T = GameFrame>
  T* screen() {
    return dynamic_cast<T*>(game->getChildByName("screen" + std::to_string(game->currentFrame())));
  }
  /// Ticks until the transition has ended and the new screen has run its hooks.
  void settle() {
    for (int i = 0; i < 60 && game->inTransition(); ++i) tick();
    ASSERT_FALSE(game->inTransition());
    tick(2);
  }
  void clickChild(GameFrame& s, const std::string& name) { click(*s.getChildByName(name)); }
  LevelChoice& choice(int i) { return *screen<LevelSelect>()->levels().at(i); }

  std::shared_ptr<Game> game;
  rt::ClipDefinition* lsDef = nullptr;
  rt::ClipDefinition* gameDef = nullptr;
};

TEST_F(ScreenFlowTest, LevelsOpenOneAfterAnotherAndTheBodyTravelsWithThePlayer) {
  boot();
  ASSERT_NE(screen<game_engine::units::TitleScreen>(), nullptr);
  // The title goes through the level select to the level starting at frame 4.
  clickChild(*screen(), "next_button");
  settle();
  ASSERT_EQ(game->currentFrame(), 3);
  EXPECT_TRUE(choice(0).active());
  EXPECT_FALSE(choice(1).active());
  clickChild(*screen(), "level1");
  settle();
  ASSERT_EQ(game->currentFrame(), 4);

  // Frame 4 hands its body over; the body stays in its screen while the old screen is shown.
  auto* u4 = screen<BodyUnit>();
  auto body = std::dynamic_pointer_cast<game_engine::body::Body>(u4->getChildByName("body")->self<rt::DisplayObject>());
  clickChild(*u4, "next_button");
  tick();
  EXPECT_EQ(game->currentFrame(), 4);
  EXPECT_EQ(body->parent(), u4);
  settle();
  ASSERT_EQ(game->currentFrame(), 5);
  auto* u5 = screen<BodyUnit>();
  EXPECT_EQ(body->parent(), u5);  // the same object, in the placeholder's place
  EXPECT_EQ(u5->getChildByName("seat"), nullptr);
  EXPECT_EQ(u5->transitions, 1);

  // Back through the level select: level 2 is open and level 1 shows the body of frame 4.
  clickChild(*u5, "next_button");
  settle();
  ASSERT_EQ(game->currentFrame(), 3);
  EXPECT_TRUE(choice(0).active());
  EXPECT_TRUE(choice(1).active());
  EXPECT_FALSE(choice(2).active());
  EXPECT_EQ(body->parent(), choice(0).getChildByName("card"));
  clickChild(*screen(), "level2");
  settle();
  ASSERT_EQ(game->currentFrame(), 6);
  clickChild(*screen(), "next_button");
  settle();
  ASSERT_EQ(game->currentFrame(), 7);
  ASSERT_NE(screen<game_engine::units::EndScreen>(), nullptr);
  // The last level asks for the level select with no next frame: the game is done.
  clickChild(*screen(), "next_button");
  settle();
  ASSERT_EQ(game->currentFrame(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(choice(i).active()) << "level " << i + 1;
}

TEST_F(ScreenFlowTest, ChoicesShowTheBodyOfTheirLevelsEndOrNoneWhenTheirFrameIsUnset) {
  // Level 1 shows what its level ended with; level 2 sets no body frame and shows nothing.
  lsDef->spans[0].properties = {{"id", 1.0}, {"body_frame", 0.0}};
  lsDef->spans[1].properties = {{"id", 2.0}};
  gameDef->spans[6].symbol = "u7";  // the end screen hands its body over too
  boot();
  clickChild(*screen(), "next_button");
  settle();
  clickChild(*screen(), "level1");
  settle();
  auto a =
      std::dynamic_pointer_cast<game_engine::body::Body>(screen()->getChildByName("body")->self<rt::DisplayObject>());
  clickChild(*screen(), "next_button");
  settle();
  clickChild(*screen(), "next_button");  // frame 5 hands the same body on, through the level select
  settle();
  ASSERT_EQ(game->currentFrame(), 3);
  EXPECT_EQ(a->parent(), choice(0).getChildByName("card"));
  clickChild(*screen(), "level2");
  settle();
  clickChild(*screen(), "next_button");
  settle();
  ASSERT_EQ(game->currentFrame(), 7);
  auto c =
      std::dynamic_pointer_cast<game_engine::body::Body>(screen()->getChildByName("body")->self<rt::DisplayObject>());
  clickChild(*screen(), "next_button");
  settle();
  ASSERT_EQ(game->currentFrame(), 3);
  EXPECT_EQ(a->parent(), choice(0).getChildByName("card"));
  auto* card2 = dynamic_cast<rt::DisplayObjectContainer*>(choice(1).getChildByName("card"));
  EXPECT_NE(card2->getChildByName("n_body"), nullptr);
  EXPECT_FALSE(card2->contains(c.get()));
}

TEST_F(ScreenFlowTest, CreditsAndBackShowANewTitleScreen) {
  boot();
  auto* firstTitle = screen();
  auto keep = firstTitle->self<GameFrame>();
  clickChild(*firstTitle, "credits_button");
  settle();
  ASSERT_EQ(game->currentFrame(), 2);
  ASSERT_NE(screen<game_engine::units::Credits>(), nullptr);
  clickChild(*screen(), "back_button");
  settle();
  ASSERT_EQ(game->currentFrame(), 1);
  EXPECT_NE(screen(), keep.get());
}

TEST_F(ScreenFlowTest, ANextFrameThatLoopsEndsTheProgramNamingTheUnit) {
  boot();
  clickChild(*screen(), "next_button");
  settle();
  clickChild(*screen(), "level1");
  settle();
  auto* u4 = screen<BodyUnit>();
  u4->next_frame = 1;  // the title lies on the path already
  u4->through_LS = false;
  EXPECT_EXIT(clickChild(*u4, "next_button"), testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              testing::HasSubstr("[Code: 104] Unit of type \"screens_test::BodyUnit\" has a component parameter "
                                 "named \"next_frame\" that has an invalid value."));
}

}  // namespace
}  // namespace screens_test
