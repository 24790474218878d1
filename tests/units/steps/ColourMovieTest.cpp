// The colouring, circle and drawer types in a treatment written as a movie: loaded by the movie
// loader, played by pointer strokes and frame ticks, and checked on the pixels it shows.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include "funcs/drawing/ColoringCount.h"
#include "funcs/drawing/PatternDrawing.h"
#include "funcs/drawing/PatternDrawingAlpha.h"
#include "runtime/movie/Movie.h"
#include "runtime/render/OffscreenDrawer.h"
#include "units/steps/StepFixture.h"
#include "units/steps/action_types/button_actions/CirclesPlacerB.h"
#include "units/steps/action_types/button_actions/ColoringBasicB.h"
#include "units/steps/action_types/button_actions/ColoringIncrAlphaB.h"
#include "units/steps/action_types/special_actions/Drawer.h"
#include "units/steps/actions_brain/ActionBrain.h"
#include "units/steps/step_utils/ProgressByValue.h"
#include "units/steps/step_utils/StepCheck.h"

namespace steps_test {

/// The movie's treatment: a done animation for every action, an action manager that logs, and
/// the circle set-up over its child "i_bubbles", seeded so that every run places the same circles.
class BubbleStepUnit : public units::steps::StepUnit {
  RT_CLASS(BubbleStepUnit, units::steps::StepUnit)
  BubbleStepUnit() {
    auto s = std::make_shared<units::steps::step_settings::StepSettings>();
    s->setActionManager(std::make_shared<LogManager>());
    s->setActionDoneAnim("i_done");
    addSettings(s);
    units::steps::step_settings::SettingsHandler::singleton().seedCircles(7);
    for (int i = 0; i < numChildren(); ++i)
      if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(sharedChildAt(i)); clip && clip->name() == "i_bubbles")
        s->setupCirclePlacer(clip, {8, 10}, 1.3, 0, 1, 1);
  }
};

namespace {

namespace fs = std::filesystem;
using units::steps::action_types::ActionType;
using units::steps::action_types::button_actions::CirclesPlacerB;
using units::steps::action_types::button_actions::ColoringActionB;
using units::steps::action_types::button_actions::ColoringIncrAlphaB;

/// Where every action of the movie stands on the stage: its 60 x 60 pattern at (100, 100).
constexpr double LEFT = 100, TOP = 100, SIDE = 60;
/// The drawer's nested steps stand further right.
constexpr double GLITTER_LEFT = 300;
/// The pattern's colour, as the art gives it.
constexpr uint32_t PATCH = 0xFF3080C0;

class ColourMovieTest : public MovieStepTest {
 protected:
  ColourMovieTest() : MovieStepTest("colour_steps") {}
  /// A tick that also follows the done animation: each time it turns visible it has started.
  void tick() {
    ticks(1);
    auto* done = unit->body()->getChildByName("i_done");
    bool shown = done && done->visible();
    if (shown && !_doneShown) ++doneStarts;
    _doneShown = shown;
  }
  void tickN(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  void tool(const std::string& name) {
    StepTest::click(*unit->buttonGroup()->getChildByName(name));
    tick();
  }
  /// A zigzag over the stage area with the button held: rows `gap` apart, a tick after each
  /// move of `step` pixels; it stops early once `enough` says so.
  void scribble(rt::Rectangle area, double gap, const std::function<bool()>& enough = {}, double step = 15) {
    runtime.pointerMove(area.x, area.y);
    runtime.pointerDown();
    bool right = true;
    for (double y = area.y; y <= area.bottom(); y += gap) {
      for (double d = 0; d <= area.width; d += step) {
        runtime.pointerMove(right ? area.x + d : area.right() - d, y);
        tick();
        if (enough && enough()) {
          runtime.pointerUp();
          return;
        }
      }
      right = !right;
    }
    runtime.pointerUp();
  }
  /// Pointer moves over the pattern without pressing, a tick apart.
  void hover(int n) {
    for (int i = 0; i < n; ++i) {
      runtime.pointerMove(LEFT + 20 + i % 20, TOP + 30);
      tick();
    }
  }
  /// What the treatment shows at a stage point, read back from a drawing of the whole unit.
  uint32_t shownAt(double x, double y) {
    auto shot = std::make_shared<rt::BitmapData>(800, 600, true, 0);
    rt::OffscreenDrawer::shared().draw(*shot, *unit, unit->concatenatedMatrix());
    return shot->getPixel32(int(x), int(y));
  }
  /// Ticks until the body moves past `step` (at most `limit` ticks); true when it did.
  bool finishes(int step, int limit) {
    for (int i = 0; i < limit && unit->currentStep() <= step; ++i) tick();
    return unit->currentStep() > step;
  }
  ActionType* type(const std::string& name) const {
    auto& types = unit->brain()->actionTypes();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
  }
  std::weak_ptr<ActionType> weakType(const std::string& name) const { return unit->brain()->actionTypes().at(name); }
  rt::MovieClip* clip(const std::string& name) const {
    auto* c = unit->body()->getChildByName(name);
    return c ? c->asMovieClip() : nullptr;
  }
  /// Plays one colouring step: the tool, a stroke over the left part, a look at the pixels,
  /// then the whole pattern, the threshold and the end after the finish delay.
  void colourStep(int step, const std::string& name, const std::string& toolName, bool removing, double delay,
                  bool withBar = false) {
    SCOPED_TRACE(name);
    ASSERT_EQ(unit->currentStep(), step);
    auto* action = dynamic_cast<ColoringActionB*>(type(name));
    ASSERT_NE(action, nullptr);
    auto* actionClip = clip(name);
    EXPECT_FALSE(actionClip->visible()) << "hidden until the tool is picked";
    scribble({LEFT, TOP, SIDE, SIDE}, 10);
    EXPECT_EQ(action->counter(), nullptr) << "strokes before the tool do nothing";
    bool tickListener = actionClip->hasEventListener(rt::Event::ENTER_FRAME);

    tool(toolName);
    EXPECT_TRUE(actionClip->visible());
    ASSERT_NE(action->counter(), nullptr);
    EXPECT_DOUBLE_EQ(action->counter()->existingPixels(), SIDE * SIDE)
        << "the whole pattern, measured before any stroke";
    EXPECT_EQ(shownAt(LEFT + 50, TOP + 30), removing ? PATCH : 0u) << "untouched";
    // The left third, pressed and moved down once for the build-up's 53-wide pen.
    runtime.pointerMove(LEFT, TOP - 10);
    runtime.pointerDown();
    for (double y = TOP; y <= TOP + SIDE + 10; y += 10) {
      runtime.pointerMove(LEFT + 2, y);
      tick();
    }
    runtime.pointerUp();
    hover(8);  // the build-up bakes its last pieces
    double part = action->lastShare();
    EXPECT_GT(part, removing ? 0.4 : 0.15) << "part of the pattern is done";
    EXPECT_LT(part, removing ? 0.85 : 0.6);
    EXPECT_EQ(shownAt(LEFT + 5, TOP + 30), removing ? 0u : PATCH) << "where the brush went";
    EXPECT_EQ(shownAt(LEFT + 55, TOP + 30), removing ? PATCH : 0u) << "beyond the pen's reach";
    EXPECT_EQ(shownAt(LEFT + SIDE + 30, TOP + 30), 0u) << "nothing shows outside the pattern";
    EXPECT_FALSE(action->actionDone());
    EXPECT_TRUE(actionClip->hasEventListener(rt::MouseEvent::MOUSE_MOVE));
    auto* bar = dynamic_cast<units::steps::step_utils::ProgressByValue*>(action->progressBar());
    ASSERT_EQ(bar != nullptr, withBar);
    if (bar) {
      // "colorErase" moves its bar at every check, the last one made with the button up.
      EXPECT_TRUE(bar->clip()->visible());
      EXPECT_EQ(bar->count(), unsigned(std::trunc((1 - part) * 100 / 0.9)));
    }

    int startsBefore = doneStarts;
    scribble({LEFT - 5, TOP - 5, SIDE + 10, SIDE + 10}, 10, [&] { return action->actionDone(); });
    for (int i = 0; i < 8 && !action->actionDone(); ++i) hover(1);  // the build-up bakes its last pieces
    ASSERT_TRUE(action->actionDone()) << "share " << action->lastShare();
    if (bar) {
      EXPECT_EQ(bar->count(), 100u) << "full at nine tenths";
    }
    EXPECT_EQ(doneStarts, startsBefore + 1) << "the done animation starts at the threshold";
    EXPECT_EQ(logOf("end:").size(), size_t(step - 1));
    tickN(int(delay * 30) - 8);
    EXPECT_EQ(logOf("end:").size(), size_t(step - 1)) << "the end waits for the finish delay";
    EXPECT_EQ(shownAt(LEFT + 30, TOP + 30), removing ? 0u : PATCH);
    for (int i = 0; i < 12 && logOf("end:").size() < size_t(step); ++i) tick();
    ASSERT_EQ(logOf("end:").size(), size_t(step));
    EXPECT_EQ(action->counter(), nullptr) << "the counter and its bitmap go with the end";
    if (bar) {
      EXPECT_FALSE(bar->clip()->visible());
    }
    EXPECT_FALSE(actionClip->hasEventListener(rt::MouseEvent::MOUSE_MOVE)) << "no more checks";
    EXPECT_EQ(actionClip->hasEventListener(rt::Event::ENTER_FRAME), tickListener) << "nor its tick listener";
    std::weak_ptr<ActionType> weak = weakType(name);
    std::weak_ptr<rt::DisplayObject> weakClip = actionClip->self<rt::DisplayObject>();
    ASSERT_TRUE(finishes(step, 3));
    EXPECT_EQ(doneStarts, startsBefore + 2) << "and again at the end";
    EXPECT_TRUE(weak.expired()) << "nothing of a finished step stays alive";
    EXPECT_TRUE(weakClip.expired()) << "not even its clip";
  }

  /// Plays one circle step: the circles are there before the tool, reached only by sweeps with
  /// the button held, and the action ends 1 s after the threshold.
  void circleStep(int step, const std::string& name, const std::string& toolName, bool adding) {
    SCOPED_TRACE(name);
    ASSERT_EQ(unit->currentStep(), step);
    auto* action = dynamic_cast<CirclesPlacerB*>(type(name));
    ASSERT_NE(action, nullptr);
    auto bubbles = units::steps::step_settings::SettingsHandler::singleton().circlesMc();
    ASSERT_NE(bubbles, nullptr);
    ASSERT_TRUE(action->armed()) << "the circles were made ticks after the set-up";
    int total = action->totalNrOfBubbles();
    EXPECT_EQ(total, bubbles->numChildren() - 1) << "every clip counts, the area shape does not";
    EXPECT_GT(total, 40);
    EXPECT_EQ(bubbles->parent(), unit->body().get());
    EXPECT_EQ(bubbles->getBounds(&runtime.stage()).topLeft(), rt::Point(LEFT, TOP)) << "where the action stands";
    EXPECT_EQ(bubbles->visible(), !adding) << "the remover shows what the placer left";
    auto visibleCircles = [&] {
      int n = 0;
      for (int i = 0; i < bubbles->numChildren(); ++i)
        if (bubbles->getChildAt(i)->asMovieClip() && bubbles->getChildAt(i)->visible()) ++n;
      return n;
    };
    int shownBefore = visibleCircles();
    rt::Rectangle area{LEFT, TOP, 160, 100};
    scribble(area, 30);
    EXPECT_EQ(action->completion(), 0) << "nothing before the tool";

    tool(toolName);
    EXPECT_TRUE(bubbles->visible());
    for (double x = area.x; x < area.right(); x += 20) {
      runtime.pointerMove(x, TOP + 50);
      tick();
    }
    EXPECT_EQ(action->completion(), 0) << "moves without the button reach nothing";
    int startsBefore = doneStarts;
    scribble(area, 30, [&] { return action->actionDone(); });
    ASSERT_TRUE(action->actionDone()) << action->completion() << " of " << total;
    if (adding)
      EXPECT_GT(action->completion(), 0.9 * total);
    else
      EXPECT_LT(1 - double(action->completion()) / total, 0.1);
    EXPECT_LT(action->completion(), total) << "it stops at the threshold";
    EXPECT_EQ(visibleCircles(), adding ? action->completion() : shownBefore - action->completion());
    EXPECT_EQ(doneStarts, startsBefore + 1);
    tickN(20);
    EXPECT_EQ(logOf("end:").size(), size_t(step - 1)) << "the end waits 1 s";
    if (adding) {
      // A reached circle has popped up to its full size and shows on the stage.
      for (int i = 0; i < bubbles->numChildren(); ++i) {
        auto* c = bubbles->getChildAt(i);
        if (!c->asMovieClip() || !c->visible()) continue;
        EXPECT_GE(c->width(), 8);
        EXPECT_LE(c->width(), 10);
        rt::Rectangle r = c->getBounds(&runtime.stage());
        EXPECT_EQ(shownAt(r.x + r.width / 2, r.y + r.height / 2), 0xFFF0F0FFu);
        break;
      }
    }
    std::weak_ptr<ActionType> weak = weakType(name);
    ASSERT_TRUE(finishes(step, 14));
    EXPECT_EQ(logOf("end:").size(), size_t(step));
    EXPECT_EQ(doneStarts, startsBefore + 2) << "and again at the end";
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(units::steps::step_settings::SettingsHandler::singleton().circlesMc(), bubbles)
        << "the circles outlive their action";
  }

  int doneStarts = 0;

 private:
  bool _doneShown = false;
};

TEST_F(ColourMovieTest, EveryColouringCircleAndDrawerStepIsPlayedByStrokes) {
  ASSERT_NE(unit, nullptr);
  colourStep(1, "paint1_1_colorBasic", "brush_paint1", false, 1.5);
  if (HasFatalFailure()) return;
  colourStep(2, "scrub1_1_colorErase", "sponge_scrub1", true, 1.5, true);
  if (HasFatalFailure()) return;
  colourStep(3, "mask1_1_colorInc", "mask_mask1", false, 1.6);
  if (HasFatalFailure()) return;
  colourStep(4, "wipe1_1_colorEraseA", "towel_wipe1", true, 1.6);
  if (HasFatalFailure()) return;
  circleStep(5, "foam1_1_circleP", "foam_foam1", true);
  if (HasFatalFailure()) return;
  circleStep(6, "rinse1_1_circleR", "shower_rinse1", false);
  if (HasFatalFailure()) return;

  // 7 "drawer": a nested colouring, then a nested press; no tool for the drawer itself. Its
  // clips stand beside the circles, whose transparent area would take the pointer.
  ASSERT_EQ(unit->currentStep(), 7);
  auto* drawer = dynamic_cast<units::steps::action_types::special_actions::Drawer*>(type("glitter_1_drawer"));
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->drawerStepNr(), 1);
  auto& nested = drawer->brain()->actionTypes();
  ASSERT_EQ(nested.count("gl1_1_colorBasic"), 1u);
  auto* glitter = dynamic_cast<ColoringActionB*>(nested.at("gl1_1_colorBasic").get());
  tool("glitter_gl1");
  scribble({GLITTER_LEFT - 5, TOP - 5, SIDE + 10, SIDE + 10}, 10, [&] { return glitter->actionDone(); });
  ASSERT_TRUE(glitter->actionDone());
  tickN(10);
  EXPECT_EQ(shownAt(GLITTER_LEFT + 30, TOP + 30), PATCH) << "painted in the nested step";
  EXPECT_EQ(drawer->drawerStepNr(), 1) << "the nested colouring waits for its finish delay";
  for (int i = 0; i < 50 && drawer->drawerStepNr() < 2; ++i) tick();
  ASSERT_EQ(drawer->drawerStepNr(), 2) << "the colouring ended its nested step";
  auto* press = clip("glitter_1_drawer")->getChildByName("gl2_1_anim");
  ASSERT_NE(press, nullptr);
  StepTest::clickAt(GLITTER_LEFT + 20, TOP + 20);
  EXPECT_TRUE(finishes(7, 12));
  EXPECT_EQ(std::count(traces.begin(), traces.end(), "Drawer Done"), 1);
  EXPECT_EQ(logOf("end:glitter"), std::vector<std::string>{"end:glitter"});
}

TEST_F(ColourMovieTest, TheStaticCheckFindsNoFaultInIt) {
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(units::steps::step_utils::StepCheck::check(*movie), std::vector<std::string>{});
}

}  // namespace
}  // namespace steps_test

RT_DEFINE_CLASS(steps_test::BubbleStepUnit, "tests.steps::BubbleStepUnit")
