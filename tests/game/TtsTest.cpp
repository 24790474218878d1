// The title screen: its six buttons grow from nothing during the first half second.
#include <gmock/gmock.h>
#include "game/Tts.h"
#include "game_engine/error/GameError.h"
#include "game_engine/units/ScreenFixture.h"

namespace screens_test {
namespace {

using testing::HasSubstr;

const char* const BUTTONS[] = {"logo_button", "next_button", "credits_button", "more_games_button", "Music", "Music2"};

class TtsTest : public ScreenTest {
 protected:
  /// The title with all six buttons, except `missing`; `plain` is placed as a clip that is no button.
  void defineTitle(const std::string& missing = "", const std::string& plain = "") {
    auto def = lib.clip("tts", 1, "Tts");
    // Drops the placements the symbol already holds. The fault test defines the title once per
    // case, and a child left from the case before could stand in for the one under test.
    def->spans.clear();
    for (const char* b : BUTTONS) {
      // An empty `missing` or `plain` matches no button name, so the defaults give the complete
      // title.
      if (b == missing) continue;
      rt::test::TestLibrary::place(*def, b == plain ? "plain" : "button", b, 1, 1);
    }
  }
};

TEST_F(TtsTest, ButtonsGrowFromZeroToFullSizeInHalfASecond) {
  defineTitle();
  auto title = show<game::Tts>("tts");
  for (const char* b : BUTTONS) {
    EXPECT_EQ(title->getChildByName(b)->scaleX(), 0) << b;
    EXPECT_EQ(title->getChildByName(b)->scaleY(), 0) << b;
  }
  // A third of the way through the 15 ticks of growth, so the scale must lie strictly between the
  // ends.
  tick(5);
  for (const char* b : BUTTONS) {
    double s = title->getChildByName(b)->scaleX();
    EXPECT_GT(s, 0) << b;
    EXPECT_LT(s, 1) << b;
    EXPECT_DOUBLE_EQ(title->getChildByName(b)->scaleY(), s) << b;  // all together, both axes
  }
  tick(10);  // 15 ticks: half a second at 30 frames a second
  for (const char* b : BUTTONS) {
    EXPECT_DOUBLE_EQ(title->getChildByName(b)->scaleX(), 1) << b;
    EXPECT_DOUBLE_EQ(title->getChildByName(b)->scaleY(), 1) << b;
  }
}

TEST_F(TtsTest, IsTheTitleScreenAndItsNextButtonFinishesIt) {
  defineTitle();
  auto title = show<game::Tts>("tts");
  title->next_frame = 4;
  // The buttons are placed without positions of their own and so overlap; moving this one aside
  // lets the click reach it alone.
  title->getChildByName("next_button")->setX(300);
  EXPECT_EQ(title->game_zone, std::optional<std::string>("titlescreen"));
  EXPECT_EQ(title->qualifiedClassName(), "Tts");
  // One tick more than the growth takes, so the button has its full size when it is clicked.
  tick(16);
  click(*title->getChildByName("next_button"));
  auto sent = nav->of(ev::GameEvent::UNIT_DONE);
  // Guards the read of sent[0] below.
  ASSERT_EQ(sent.size(), 1u);
  auto done = std::dynamic_pointer_cast<ev::GameEventUnitDoneParameter>(sent[0].params);
  EXPECT_EQ(done->type, "TYPE_NEXT");
  EXPECT_EQ(done->next_frame, 4u);
  EXPECT_TRUE(done->through_LS);
}

TEST_F(TtsTest, MissingOrWrongButtonsAreContentFaults) {
  struct Case {
    std::string missing, plain, message;
  };
  const Case cases[] = {
      {"Music2", "", ">>> Error [Type: Design] [Code: 100] Object of type \"Tts\" expects a child named \"Music2\"."},
      {"", "Music",
       ">>> Error [Type: Design] [Code: 102] Object of type \"Tts\" expects a child named \"Music\" and with type "
       "\"game_engine.buttons::BaseButton\"."},
  };
  for (const Case& c : cases) {
    defineTitle(c.missing, c.plain);
    // The fault ends the process, so the title is made in a child process, whose exit status and
    // error output are checked.
    EXPECT_EXIT(lib.make<game::Tts>("tts"), testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
                HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace screens_test
