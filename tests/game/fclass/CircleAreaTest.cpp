// A circle area placed in a treatment hands itself to the circle set-up: bubbles made in one
// step by "circleP" are swept away by "circleR" in the next.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "game/fclass/CircleArea.h"
#include "game_engine/error/GameError.h"
#include "units/steps/StepFixture.h"
#include "units/steps/action_types/button_actions/CirclesPlacerB.h"
#include "units/steps/actions_brain/ActionBrain.h"

namespace steps_test {
namespace {

using fclass::CircleArea;
using testing::HasSubstr;
using units::steps::action_types::button_actions::CirclesPlacerB;
using units::steps::step_settings::SettingsHandler;
using units::steps::step_settings::StepSettings;

/// The area: 100 x 100 at (100, 100) of the stage.
constexpr double LEFT = 100, TOP = 100, W = 100, H = 100;

class CircleAreaTest : public StepTest {
 protected:
  CircleAreaTest() {
    nextSettings() = std::make_shared<StepSettings>();
    lib.square("dot", 10);
    auto model = lib.clip("bubble", 1);
    rt::test::TestLibrary::place(*model, "dot", "", 1, 1);
    lib.square("areaShape", W);
    auto area = lib.clip("bubbleArea", 1, "fclass::CircleArea");
    rt::test::TestLibrary::place(*area, "areaShape", "", 1, 1);
    rt::test::TestLibrary::place(*area, "bubble", "model", 1, 1);
  }
  /// Two steps: bubbles come up in the first and go in the second; the area spans both.
  void build(std::vector<std::pair<std::string, rt::PropertyValue>> props = {}) {
    auto b = body(2);
    auto& area = rt::test::TestLibrary::place(*b, "bubbleArea", "i_bubbles", 1, 2);
    area.state.matrix = rt::Matrix::translation(LEFT, TOP);
    area.properties = std::move(props);
    put(*b, "anim1", "a_1_circleP", 1, 1, LEFT, TOP);
    put(*b, "anim1", "b_1_circleR", 2, 2, LEFT, TOP);
    makeUnit(b, group({"t_a_b"}));
  }
  /// Sweeps a zigzag over the whole area with the button held, a tick after each move.
  void sweepAll() {
    runtime.pointerMove(LEFT, TOP);
    runtime.pointerDown();
    bool right = true;
    for (double y = TOP; y <= TOP + H; y += 20) {
      for (double x = 0; x <= W; x += 20) {
        runtime.pointerMove(right ? LEFT + x : LEFT + W - x, y);
        ticks(1);
      }
      right = !right;
    }
    runtime.pointerUp();
  }
  CirclesPlacerB* action(const std::string& name) const {
    return dynamic_cast<CirclesPlacerB*>(unit->brain()->actionTypes().at(name).get());
  }
  /// The circle copies (every child clip of the area but the model).
  std::vector<rt::DisplayObject*> copies() const {
    std::vector<rt::DisplayObject*> out;
    auto& mc = SettingsHandler::singleton().circlesMc();
    for (int i = 0; i < mc->numChildren(); ++i) {
      auto* c = mc->getChildAt(i);
      if (c->asMovieClip() && c->name() != "model") out.push_back(c);
    }
    return out;
  }
  static int shown(const std::vector<rt::DisplayObject*>& cs) {
    int n = 0;
    for (auto* c : cs) n += c->visible();
    return n;
  }
};

TEST_F(CircleAreaTest, BubblesComeUpInOneStepAndAreSweptAwayInTheNext) {
  build({{"radius_min", 8.0}, {"radius_max", 12.0}, {"density", 1.0}});
  ticks(1);
  auto* area = dynamic_cast<CircleArea*>(unit->body()->getChildByName("i_bubbles"));
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->setUp()) << "set up as it came on the stage, before the first step";
  EXPECT_EQ(SettingsHandler::singleton().circlesMc().get(), area);
  ticks(2);
  auto made = copies();
  ASSERT_GT(made.size(), 10u);
  for (auto* c : made) {
    EXPECT_GE(c->width(), 8);
    EXPECT_LE(c->width(), 12);
    EXPECT_GE(c->x(), 0);
    EXPECT_LT(c->x(), W);
    EXPECT_GE(c->y(), 0);
    EXPECT_LT(c->y(), H);
  }
  EXPECT_EQ(shown(made), 0);
  click(*tool("t_a_b"));
  sweepAll();
  EXPECT_TRUE(action("a_1_circleP")->actionDone());
  EXPECT_GT(shown(made), int(made.size() * 9 / 10));
  ticks(40);
  ASSERT_EQ(unit->currentStep(), 2);
  EXPECT_EQ(unit->body()->getChildByName("i_bubbles"), area) << "the same area, its bubbles still up";
  // Taken off the stage and put back (as a move to another parent does), it is not set up again.
  auto* parent = area->parent();
  int index = parent->getChildIndex(area);
  auto keep = parent->removeChildAt(index);
  parent->addChildAt(keep, index);
  ticks(2);
  EXPECT_EQ(copies().size(), made.size()) << "set up once";
  click(*tool("t_a_b"));
  sweepAll();
  EXPECT_TRUE(action("b_1_circleR")->actionDone());
  EXPECT_LT(shown(made), int(made.size() / 10) + 1);
}

TEST_F(CircleAreaTest, BadSizesAndAnAreaOutsideAStepUnitAreFaultsNamingIt) {
  struct Case {
    const char* what;
    bool inUnit;
    double min, max;
    const char* message;
  } cases[] = {
      {"a smallest size of 0", true, 0, 10, "\"radius_min\""},
      {"the largest below the smallest", true, 12, 8, "\"radius_max\""},
      {"outside a step unit", false, 8, 12, "a circle area works only inside a step unit"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          rt::setTraceSink([](const std::string& l) { fprintf(stderr, "%s\n", l.c_str()); });
          if (c.inUnit) {
            build({{"radius_min", c.min}, {"radius_max", c.max}});
          } else {
            SettingsHandler::resetSingleton();
            auto a = lib.make<CircleArea>("bubbleArea");
            a->setName("i_bubbles");
            runtime.stage().addChild(a);
          }
          ticks(2);
        },
        testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
        testing::AllOf(HasSubstr("\"i_bubbles\""), HasSubstr(c.message)));
  }
}

}  // namespace
}  // namespace steps_test
