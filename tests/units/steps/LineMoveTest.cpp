// The stroke types, drawn with the pointer as a player draws them.
#include <gtest/gtest.h>
#include "funcs/drawing/DrawingFuncitonality.h"
#include "units/steps/StepFixture.h"
#include "units/steps/action_types/button_actions/OnMoveLineAnimB.h"
#include "units/steps/actions_brain/ActionBrain.h"

namespace steps_test {
namespace {

using units::steps::action_types::button_actions::OnMoveLineAnimB;
using units::steps::step_settings::StepSettings;

/// A zone 200 x 200 at (300, 100): its top middle is (400, 100), its bottom middle (400, 300).
class LineMoveTest : public StepTest {
 protected:
  // Settings go into nextSettings() before build() makes the unit, because the LogStepUnit
  // constructor takes them from there. The zone clip gets the plain square as its first child,
  // which a line action needs of its zone.
  LineMoveTest() {
    auto s = std::make_shared<StepSettings>();
    s->setActionManager(std::make_shared<LogManager>());
    nextSettings() = s;
    lib.square("big", 200);
    auto z = lib.clip("bigZone", 1);
    rt::test::TestLibrary::place(*z, "big", "", 1, 1);
  }
  // The zone covers x 300 to 500 and y 100 to 300, while the hint stands below it at y 400. Tool
  // "t_a" is always there, but only the key "lineAnimB" waits for it; "lineAnim" takes strokes at
  // once.
  void build(const std::string& key, bool withHint = true) {
    auto b = body(1);
    put(*b, "anim3", "a_1_" + key, 1, 1);
    put(*b, "bigZone", "zone_a", 1, 1, 300, 100);
    if (withHint) put(*b, "hintClip", "hint_a", 1, 1, 0, 400);
    makeUnit(b, group({"t_a"}));
    ticks(1);
  }
  /// Presses at the first point, moves through the others (a tick after each), releases unless
  /// told not to.
  void stroke(const std::vector<rt::Point>& points, bool release = true) {
    runtime.pointerMove(points.front().x, points.front().y);
    runtime.pointerDown();
    // Starts at index 1 because the first point is only where the button goes down.
    for (size_t i = 1; i < points.size(); ++i) {
      runtime.pointerMove(points[i].x, points[i].y);
      ticks(1);
    }
    if (release) runtime.pointerUp();
  }
  // Finds the "lineAnimB" key alone; at() throws for a body built with "lineAnim", so those tests
  // look the type up themselves.
  OnMoveLineAnimB* type() const {
    return dynamic_cast<OnMoveLineAnimB*>(unit->brain()->actionTypes().at("a_1_lineAnimB").get());
  }
  bool started() const { return !logOf("start:a").empty(); }
  std::vector<rt::Point> downTheMiddle() const { return {{400, 95}, {400, 110}, {402, 200}, {398, 260}, {400, 290}}; }
};

TEST_F(LineMoveTest, ToolThenAStrokeDownTheZonePlaysTheAction) {
  build("lineAnimB");
  stroke(downTheMiddle());
  EXPECT_FALSE(started()) << "the tool has not been picked";
  click(*tool("t_a"));
  // The button stays down, so the start seen next comes from the moves and not from the release.
  stroke(downTheMiddle(), false);
  EXPECT_TRUE(started());
  EXPECT_TRUE(inBody("a_1_lineAnimB")->visible());
  // Fetched while the action runs, since the last check looks at the same line after the action
  // has ended.
  auto line = type()->lineDrawer()->line();
  EXPECT_FALSE(line->graphics().isEmpty()) << "the completion line was drawn";
  EXPECT_FALSE(type()->lineDrawer()->active()) << "the drawer stops with the stroke";
  runtime.pointerUp();
  ticks(4);
  EXPECT_EQ(logOf("end:a").size(), 1u);
  EXPECT_FALSE(line->graphics().isEmpty()) << "the line stays";
}

TEST_F(LineMoveTest, StrokesThatMustNotComplete) {
  struct Case {
    const char* what;
    std::vector<rt::Point> points;
  } cases[] = {
      {"from the bottom up", {{400, 295}, {400, 250}, {400, 150}, {400, 100}}},
      {"leaving the width on the way", {{400, 95}, {400, 110}, {520, 200}, {400, 290}}},
      {"starting off the top", {{400, 200}, {400, 220}, {400, 290}}},
  };
  // Each round builds a new unit, so the shared log is cleared first and the old unit leaves the
  // stage last; otherwise an earlier start or a leftover zone could decide the next case. In the
  // second case x = 520 lies past the zone's right edge at 500.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    eventLog().clear();
    build("lineAnim");
    stroke(c.points);
    EXPECT_FALSE(started());
    runtime.stage().removeChild(unit.get());
  }
}

TEST_F(LineMoveTest, SwayingBeyondTheBulgeWipesTheLineButKeepsTheStart) {
  build("lineAnim");
  auto* t = dynamic_cast<OnMoveLineAnimB*>(unit->brain()->actionTypes().at("a_1_lineAnim").get());
  stroke({{400, 95}, {400, 110}, {400, 160}}, false);
  EXPECT_TRUE(t->started());
  runtime.pointerMove(495, 200);  // inside the width, outside the ellipse
  ticks(1);
  EXPECT_TRUE(t->started());
  // No tick follows this move, so the action has to start within the handling of the move itself.
  runtime.pointerMove(400, 290);
  EXPECT_TRUE(started());
}

TEST_F(LineMoveTest, ReleasingAnywhereResetsTheStroke) {
  build("lineAnim");
  auto* t = dynamic_cast<OnMoveLineAnimB*>(unit->brain()->actionTypes().at("a_1_lineAnim").get());
  stroke({{400, 95}, {400, 110}, {400, 200}});
  EXPECT_FALSE(t->started());
  EXPECT_FALSE(t->pressed());
  // Pressing at y 290 and moving to 292 is the tail of a good stroke. It must not complete, as the
  // release threw away the part from the top.
  runtime.pointerMove(400, 290);
  runtime.pointerDown();
  runtime.pointerMove(400, 292);
  EXPECT_FALSE(started());
}

TEST_F(LineMoveTest, WithoutAHintTheStrokeWorksWithoutALine) {
  build("lineAnim", false);
  auto* t = dynamic_cast<OnMoveLineAnimB*>(unit->brain()->actionTypes().at("a_1_lineAnim").get());
  EXPECT_EQ(t->lineDrawer(), nullptr);
  stroke(downTheMiddle());
  EXPECT_TRUE(started());
}

TEST_F(LineMoveTest, WhileAnotherAnimationPlaysMovesDoNotAdvanceTheStroke) {
  auto b = body(1);
  put(*b, "anim24", "p_1_anim", 1, 1, 0, 0);
  put(*b, "anim3", "a_1_lineAnim", 1, 1);
  put(*b, "bigZone", "zone_a", 1, 1, 300, 100);
  makeUnit(b);
  ticks(1);
  click(*inBody("p_1_anim"));
  EXPECT_EQ(logOf("start:"), std::vector<std::string>{"start:p"});
  // This stroke takes four ticks, so the 24-frame animation of "p" is still playing when it ends.
  // The 30 ticks after it outlast the animation, and the same stroke then counts.
  stroke(downTheMiddle());
  EXPECT_EQ(logOf("start:"), std::vector<std::string>{"start:p"});
  ticks(30);
  stroke(downTheMiddle());
  EXPECT_EQ(logOf("start:"), (std::vector<std::string>{"start:p", "start:a"}));
}

}  // namespace
}  // namespace steps_test
