// Naming faults of a step frame end the program with a message naming the unit, frame and clip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "game_engine/error/GameError.h"
#include "units/steps/StepFixture.h"

namespace steps_test {
namespace {

using testing::HasSubstr;

// Each fault ends the program, so it is provoked inside EXPECT_EXIT, which runs the statement in a
// child process and compares the exit status and the standard error.
class StepFaultsTest : public StepTest {
 protected:
  /// Ticks with the debug output on standard error, where the death test reads it.
  void toStderr(int n) {
    // The base fixture's sink would collect the message in `traces`, out of the matcher's sight.
    // The change happens in the child process, so the parent keeps its sink.
    rt::setTraceSink({});
    ticks(n);
  }
};

TEST_F(StepFaultsTest, EachNamingFaultNamesUnitFrameAndClip) {
  // A zone whose first child is a clip, not a plain shape.
  auto clipZone = lib.clip("clipZone", 1);
  rt::test::TestLibrary::place(*clipZone, "plainClip", "inner", 1, 1);
  struct Case {
    std::vector<std::pair<std::string, std::string>> clips;  // symbol, name on frame 2
    std::vector<std::string> buttons;
    std::string message;
  } cases[] = {
      {{{"anim3", "x_1_nokey"}}, {}, "\"x_1_nokey\" on frame 2 that holds no action-type key."},
      {{{"anim3", "zome_a"}},
       {},
       "\"zome_a\" on frame 2 that holds no action-type key (\"zome\" looks like a "
       "misspelt \"zone\")."},
      {{{"anim3", "x_1_colorInc"}},
       {"t_y"},
       "\"x_1_colorInc\" on frame 2 that waits for a tool button but no tool "
       "button lists \"x\"."},
      {{{"anim3", "x_1_animB"}},
       {"t_y"},
       "\"x_1_animB\" on frame 2 that waits for a tool button but no tool "
       "button lists \"x\"."},
      {{{"anim3", "x_1_animNext"}, {"anim3", "x_1_animNext"}},
       {},
       "\"x_1_animNext\" on frame 2 that shares its full "
       "name with another action clip."},
      {{{"anim3", "x_1_animZone"}}, {}, "\"x_1_animZone\" on frame 2 that needs a zone but no zone lists \"x\"."},
      {{{"anim3", "x_1_lineAnim"}, {"clipZone", "zone_x"}},
       {},
       "\"x_1_lineAnim\" on frame 2 that needs a plain "
       "shape as the first child of its zone \"zone_x\"."},
  };
  // Frame 1 holds a sound action and the faulty clips stand on frame 2 only. The first tick,
  // outside the death test, must therefore pass; the five inside it reach frame 2. Without buttons
  // of its own a case gets "t_z", which does not list "x" either.
  for (auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto b = body(2);
    put(*b, "anim1", "first_1_animNext", 1, 1);
    for (auto& [symbol, name] : c.clips) put(*b, symbol, name, 2, 2);
    makeUnit(b, group(c.buttons.empty() ? std::vector<std::string>{"t_z"} : c.buttons));
    ticks(1);
    EXPECT_EXIT(toStderr(5), testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
                HasSubstr(">>> Error [Type: Design] [Code: 104] Unit of type \"tests.steps::LogStepUnit\" has a "
                          "child named " +
                          c.message));
    // The next round replaces `unit`, but the stage would keep this one and go on ticking it.
    runtime.stage().removeChild(unit.get());
  }
}

TEST_F(StepFaultsTest, AUnitWithoutABodyIsAContentFault) {
  // Built by hand because makeUnit() always places a body. The only child is called "decor"; the
  // "body" in the symbol's own name does not count.
  auto u = lib.clip("nobody", 1, UNIT_CLASS);
  put(*u, "plainClip", "decor", 1, 1);
  unit = lib.make<units::steps::StepUnit>("nobody");
  runtime.stage().addChild(unit);
  // Putting the unit on the stage passes, and the missing body is reported on the first tick.
  EXPECT_EXIT(toStderr(1), testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              HasSubstr(">>> Error [Type: Design] [Code: 105] Unit of type \"tests.steps::LogStepUnit\" expects a "
                        "child containing string \"body\" in its name."));
}

}  // namespace
}  // namespace steps_test
