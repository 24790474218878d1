// The colouring, circle and drawer actions in steps, painted and swept by pointer strokes.
#include <gmock/gmock.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include "funcs/drawing/ColoringCount.h"
#include "funcs/drawing/PatternDrawing.h"
#include "funcs/drawing/PatternDrawingAlpha.h"
#include "funcs/drawing/PatternErasing.h"
#include "game_engine/error/GameError.h"
#include "units/steps/NameConvention.h"
#include "units/steps/StepFixture.h"
#include "units/steps/action_types/button_actions/CirclesPlacerB.h"
#include "units/steps/action_types/button_actions/ColoringBasicB.h"
#include "units/steps/action_types/button_actions/ColoringIncrAlphaB.h"
#include "units/steps/action_types/special_actions/Drawer.h"
#include "units/steps/actions_brain/ActionBrain.h"
#include "units/steps/step_utils/ProgressByValue.h"

namespace steps_test {

namespace {

using units::steps::action_types::ActionType;
using units::steps::action_types::button_actions::CirclesPlacerB;
using units::steps::action_types::button_actions::ColoringActionB;
using units::steps::action_types::button_actions::ColoringIncrAlphaB;
using units::steps::step_settings::SettingsHandler;
using units::steps::step_settings::StepSettings;

/// The pattern area: 100 x 100 at (200, 100) of the stage.
constexpr double LEFT = 200, TOP = 100, SIDE = 100;

/// The four colouring types, each with the fixture symbol it is built on and its properties.
struct ColouringType {
  // The last part of the action's name: every test that uses it names the clip "a_1_" plus this
  // key, and the tool "t_a" shares its first part.
  const char* key;
  // The library symbol made in the fixture constructor. The two build-up kinds share "alphaClip",
  // so only the key tells them apart.
  const char* symbol;
  // Set on the placed instance, not on the symbol, so one symbol can serve cases with different
  // values.
  std::vector<std::pair<std::string, rt::PropertyValue>> props;
};
// The rows are passed to build() by value, so a test can walk this table many times and it stays
// unchanged. The build-up kinds take no thickness.
const std::vector<ColouringType> COLOURING_TYPES = {
    {"colorBasic", "drawClip", {{"thickness", 30.0}}},
    {"colorErase", "eraseClip", {{"thickness", 30.0}}},
    {"colorInc", "alphaClip", {}},
    {"colorEraseA", "alphaClip", {}},
};

// Fixture for the colouring and drawer tests. The constructor fills the symbol library and build()
// places one of those symbols in a one-frame step. The stroke helpers then drive the pointer in
// stage coordinates, and the lookups at the end reach into the running unit. Painting has an
// effect only after the tool "t_a" is clicked.
class ColoringStepTest : public StepTest {
 protected:
  // The symbols are made from the inside out: the art, the pattern clip around it, then the three
  // action clips that hold the pattern as "pattern_1". Each unit a test builds draws on this same
  // library.
  ColoringStepTest() {
    auto s = std::make_shared<StepSettings>();
    s->setActionManager(std::make_shared<LogManager>());
    nextSettings() = s;
    lib.square("patternArt", SIDE);
    auto pattern = lib.clip("patternClip", 1);
    rt::test::TestLibrary::place(*pattern, "patternArt", "", 1, 1);
    // The class name decides what the clip can do: two symbols are drawing entities, while
    // "alphaClip" is a plain movie clip whose drawing is made by its action.
    for (auto [symbol, cls] : {std::pair{"drawClip", "funcs.drawing::PatternDrawing"},
                               std::pair{"eraseClip", "funcs.drawing::PatternErasing"},
                               std::pair{"alphaClip", "runtime.display::MovieClip"}}) {
      auto d = lib.clip(symbol, 1, cls);
      rt::test::TestLibrary::place(*d, "patternClip", "pattern_1", 1, 1);
    }
    // The clips for the fault cases. The first two hold nothing at all; "alphaEmpty" does hold
    // art, but under the name "art", so a search for a pattern by name still finds none.
    lib.clip("drawEmpty", 1, "funcs.drawing::PatternDrawing");
    lib.clip("eraseEmpty", 1, "funcs.drawing::PatternErasing");
    auto noPattern = lib.clip("alphaEmpty", 1);
    rt::test::TestLibrary::place(*noPattern, "patternArt", "art", 1, 1);
    auto bar = lib.clip("barClip", 1);
    rt::test::TestLibrary::place(*bar, "plainClip", "fill", 1, 1);
    rt::test::TestLibrary::place(*bar, "plainClip", "n_mask", 1, 1);
  }
  /// One step: the action (with instance properties) over the pattern area, its tool button,
  /// and a progress bar when asked.
  void build(const std::string& symbol, const std::string& name,
             std::vector<std::pair<std::string, rt::PropertyValue>> props = {}, bool withBar = false,
             const std::string& soundClip = "") {
    // A body of one frame, so the unit has a single step and the action under test is the only one
    // that can end it.
    auto b = body(1);
    auto& s = rt::test::TestLibrary::place(*b, symbol, name, 1, 1);
    // The clip's origin goes to (200, 100) with no scaling, so the stage point (LEFT + x, TOP + y)
    // is the point (x, y) of the pattern.
    s.state.matrix = rt::Matrix::translation(LEFT, TOP);
    s.properties = std::move(props);
    // The closing "a" of the bar's name ties it to the action whose name begins with "a". Block
    // sounds use the same ending.
    if (withBar) put(*b, "barClip", "progBar_a", 1, 1, 0, 300);
    if (!soundClip.empty()) put(*b, "plainClip", soundClip, 1, 1, 600, 500);
    makeUnit(b, group({"t_a"}));
    // Two ticks, because a drawing entity sets itself up one tick after its frame is made. Tests
    // that go on from here can count on a drawing that is ready.
    ticks(2);
  }
  /// A zigzag over the area with the button held: rows `gap` apart, a tick after each move.
  void scribble(double gap = 12, bool release = true) {
    // The stroke starts 5 pixels outside the corner, so the edges get painted too. With the
    // default gap the rows run from y 95 to 203, ten of them with 6 moves each, which makes 60
    // ticks. A gap of 20 gives 6 rows and 36 ticks, and 24 gives 5 rows and 30 ticks. Rows 12
    // apart overlap well under a brush 30 thick.
    runtime.pointerMove(LEFT - 5, TOP - 5);
    runtime.pointerDown();
    bool right = true;
    for (double y = TOP - 5; y <= TOP + SIDE + 5; y += gap) {
      for (double x = 0; x <= SIDE + 10; x += 22) {
        // Odd rows run from x 195 to 305 and even rows back again, so each row starts on the side
        // where the last one stopped.
        runtime.pointerMove(right ? LEFT - 5 + x : LEFT + SIDE + 5 - x, y);
        ticks(1);
      }
      right = !right;
    }
    if (release) runtime.pointerUp();
  }
  /// Pointer moves over the area without pressing, a tick apart.
  void hover(int n) {
    for (int i = 0; i < n; ++i) {
      // The remainder keeps x between 210 and 289, inside the area for any n. Neighbouring moves
      // differ in x, so the pointer really moves each time.
      runtime.pointerMove(LEFT + 10 + i % 80, TOP + 50);
      ticks(1);
    }
  }
  /// Presses at the stage point and moves the pointer along a row of the area, a tick after
  /// each move, then releases; the most channels that played at once.
  size_t strokeRow(double y, int moves, double from = LEFT + 5, double step = 9) {
    size_t most = 0;
    // The pointer is put in place before the press, so the stroke starts at this point and not
    // wherever the last helper left it.
    runtime.pointerMove(from, y);
    runtime.pointerDown();
    for (int i = 1; i <= moves; ++i) {
      // The offset wraps at 90 to stay inside the area. With a step of 9 the tenth move gives 90,
      // which wraps to 0 and puts the pointer back at the start of the row, so long strokes go
      // over the same row again.
      runtime.pointerMove(from + std::fmod(step * i, SIDE - 10), y);
      ticks(1);
      // Sampled after every tick, since two sounds that overlap only in the middle of the stroke
      // would not show at its end.
      most = std::max(most, mixer.activeChannels());
    }
    runtime.pointerUp();
    return most;
  }
  /// A short effect (0.2 s, 6 ticks) that counts its finished passes.
  std::shared_ptr<game_engine::sound::SoundTrack> countedSound(const std::string& name, int& passes) {
    // At 30 ticks a second 0.2 s is 6 ticks, so the waits of 8 ticks in the tests let any started
    // sound finish and be counted. The callback holds a reference to the caller's counter, which
    // has to outlive the last completion.
    auto track = sound(name, 0.2);
    track->setOnComplete([&passes](game_engine::sound::SoundTrack&) { ++passes; });
    return track;
  }
  // The brain owns the action; the raw pointer is good only while the unit lives. A name that is
  // not in the map makes at() throw, which fails the test.
  ActionType* type(const std::string& name) const { return unit->brain()->actionTypes().at(name).get(); }
  // Null when the action under that name is of another class.
  ColoringActionB* coloring(const std::string& name) const { return dynamic_cast<ColoringActionB*>(type(name)); }
  // Counts the end events since the log was last cleared, which is why the tests that loop over
  // kinds clear it at the start of each round.
  size_t ended() const { return logOf("end:a").size(); }
};

// Class names are looked up at run time by text, so a missing registration would otherwise show
// only when a step uses that key. Walking the whole table covers keys that no other test builds.
TEST_F(ColoringStepTest, EveryActionKeyHasItsBehaviourClass) {
  for (const auto& [key, entry] : units::steps::NameConvention::ACTION_TYPES()) {
    SCOPED_TRACE(key);
    EXPECT_NE(rt::ClassRegistry::instance().find(entry.className), nullptr);
  }
}

TEST_F(ColoringStepTest, PaintingRevealsOrRemovesUntilTheThresholdThenEndsAfterTheDelay) {
  struct Case {
    const char* key;
    const char* symbol;
    std::vector<std::pair<std::string, rt::PropertyValue>> props;
    // Chooses the side of the threshold: a revealing kind is done when its share rises above 0.9,
    // a removing one when it falls below 0.1.
    bool removing;
    // Seconds between reaching the threshold and the end event. The build-up kinds wait a tenth of
    // a second longer.
    double delay;
  } cases[] = {
      {"colorBasic", "drawClip", {{"thickness", 30.0}}, false, 1.5},
      {"colorErase", "eraseClip", {{"thickness", 30.0}}, true, 1.5},
      {"colorInc", "alphaClip", {}, false, 1.6},
      {"colorEraseA", "alphaClip", {}, true, 1.6},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    eventLog().clear();
    std::string name = std::string("a_1_") + c.key;
    build(c.symbol, name, c.props);
    // The same full scribble as the one after the click, so the tool is the only difference
    // between painting nothing and painting everything.
    scribble();
    EXPECT_EQ(ended(), 0u) << "nothing is painted before the tool is picked";
    EXPECT_FALSE(coloring(name)->counter()) << "no counter before the tool";
    click(*tool("t_a"));
    auto* action = coloring(name);
    scribble();
    hover(3);  // the build-up kinds bake their last pieces while the pointer rests
    ASSERT_TRUE(action->actionDone()) << "share " << action->lastShare();
    if (c.removing)
      EXPECT_LT(action->lastShare(), 0.1);
    else
      EXPECT_GT(action->lastShare(), 0.9);
    EXPECT_EQ(ended(), 0u) << "the end waits for the finish delay";
    // 1.5 s is 45 ticks and 1.6 s is 48; the 2 extra ticks absorb the rounding down and the tick
    // in which the end is logged.
    ticks(int(c.delay * 30) + 2);
    EXPECT_EQ(ended(), 1u);
    EXPECT_FALSE(action->counter()) << "the counter and its bitmap go with the end";
  }
}

// Separates the two things that must meet before the share is measured: a pointer move over the
// clip, and a tick in which nothing was measured yet. The mask is painted directly, so the
// coverage changes without any pointer event.
TEST_F(ColoringStepTest, ChecksComeOnlyWithPointerMovesOverTheClipAtMostOnceATick) {
  build("drawClip", "a_1_colorBasic", {{"thickness", 30.0}});
  click(*tool("t_a"));
  auto* action = coloring("a_1_colorBasic");
  auto* drawing = dynamic_cast<funcs::drawing::PatternDrawing*>(inBody("a_1_colorBasic"));
  auto& mask = drawing->maskShape();
  auto paint = [&](double y0, double y1) {
    mask->lineStyle(30, 0xFF0000, 1);
    for (double y = y0; y <= y1; y += 20) {
      mask->moveTo(-10, y);
      mask->lineTo(110, y);
    }
  };
  // Takes a first measurement of the unpainted clip, then lets a tick pass so that the next move
  // may measure again.
  hover(1);
  EXPECT_LT(action->lastShare(), 0.05);
  paint(0, 40);
  // No tick follows before the share is read: the measurement happens inside the move event
  // itself.
  runtime.pointerMove(LEFT + 20, TOP + 20);
  double half = action->lastShare();
  EXPECT_GT(half, 0.3);
  EXPECT_LT(half, 0.7);
  paint(40, 100);
  runtime.pointerMove(LEFT + 30, TOP + 20);
  EXPECT_EQ(action->lastShare(), half) << "a second move in the same tick does not measure";
  // These ticks would allow a new measurement, but with no move none is made, although the mask
  // already covers the whole pattern.
  ticks(3);
  EXPECT_FALSE(action->actionDone()) << "ticks alone do not measure";
  runtime.pointerMove(LEFT + 40, TOP + 20);
  EXPECT_GT(action->lastShare(), 0.9) << "a move without pressing measures";
  EXPECT_TRUE(action->actionDone());
}

TEST_F(ColoringStepTest, TheBarOfTheBuildUpKindsMovesOnlyWhileTheButtonIsHeld) {
  build("alphaClip", "a_1_colorInc", {}, true);
  click(*tool("t_a"));
  auto* bar = dynamic_cast<units::steps::step_utils::ProgressByValue*>(type("a_1_colorInc")->progressBar());
  ASSERT_NE(bar, nullptr);
  // The bar is full at the same share at which the action is done, not at 1.
  EXPECT_EQ(bar->maxValue(), 0.9);
  // The wide gap gives 5 rows, enough moves to drive the bar while the button is held.
  scribble(24);
  unsigned held = bar->count();
  EXPECT_GT(held, 0u);
  // Ten moves over the clip, a tick apart, are ten chances to measure, so a bar that followed
  // every check would have counted on.
  hover(10);
  EXPECT_EQ(bar->count(), held) << "checks go on, but the bar stands still with the button up";
}

// Follows the sound through the whole life of each action: before the tool, hovering, painting,
// waiting for the delayed end, and after it. The channel count shows that sounds do not overlap
// and the pass counter shows that they follow one another.
TEST_F(ColoringStepTest, TheBlockSoundPlaysWhileTheBrushPaintsOneAtATime) {
  for (const auto& c : COLOURING_TYPES) {
    SCOPED_TRACE(c.key);
    eventLog().clear();
    int passes = 0;
    auto brush = countedSound("Brush", passes);
    std::string name = std::string("a_1_") + c.key;
    // In the block's name "0" is the delay and "a" the action it belongs to. The test with 500 in
    // that place waits half a second.
    build(c.symbol, name, c.props, false, "sound_Brush_0_a");
    strokeRow(TOP + 50, 12);
    ticks(8);
    EXPECT_EQ(passes, 0) << "no sound before the tool is picked";
    click(*tool("t_a"));
    hover(12);
    ticks(8);
    EXPECT_EQ(passes, 0) << "moves without the button held paint nothing and sound nothing";
    // A stroke of 40 ticks: one 6-tick sound after another, never two at once.
    EXPECT_EQ(strokeRow(TOP + 50, 40), 1u);
    EXPECT_TRUE(brush->isPlaying || passes > 0);
    ticks(8);
    // 40 ticks hold at most 7 starts of a 6-tick sound, as 40 / 6 is 6.7. The lower bound leaves
    // room for ticks lost between the end of one sound and the brush move that starts the next.
    EXPECT_GE(passes, 4);
    EXPECT_LE(passes, 7);
    // Painted to the end: the brush sounds on after the threshold, until the action ends.
    scribble();
    hover(3);
    ASSERT_TRUE(coloring(name)->actionDone());
    // A sound still playing here will finish whatever happens, so it is counted in advance. Only a
    // sound started by the next stroke can then raise passes above this number.
    int atThreshold = passes + (brush->isPlaying ? 1 : 0);
    EXPECT_EQ(strokeRow(TOP + 20, 12), 1u);
    ticks(8);
    EXPECT_GT(passes, atThreshold) << "the brush still sounds while the end waits";
    // Longer than the longest finish delay, which is 48 ticks.
    ticks(60);
    ASSERT_EQ(ended(), 1u);
    int atEnd = passes;
    strokeRow(TOP + 50, 12);
    ticks(8);
    EXPECT_EQ(passes, atEnd) << "an ended action sounds no more";
    // The unit leaves the stage before the next round builds its own, so the old action cannot
    // react to the new strokes.
    runtime.stage().removeChild(unit.get());
  }
}

// The track exists and a sound block is in the body, but the block's name ends in "b", so the
// action "a" must not pick it up.
TEST_F(ColoringStepTest, WithoutABlockSoundTheBrushIsSilentAndOtherSoundsAreLeftAlone) {
  int passes = 0;
  countedSound("Brush", passes);
  build("drawClip", "a_1_colorBasic", {{"thickness", 30.0}}, false, "sound_Brush_0_b");
  click(*tool("t_a"));
  EXPECT_EQ(strokeRow(TOP + 50, 20), 0u);
  ticks(8);
  EXPECT_EQ(passes, 0) << "the sound belongs to another action";
}

// The delay of 500 ms is 15 ticks. The stroke takes 10, so nothing sounds during it, and 6 more
// ticks pass the mark.
TEST_F(ColoringStepTest, ADelayedBlockSoundWaitsItsDelayAndIsQueuedOnce) {
  int passes = 0;
  auto brush = countedSound("Brush", passes);
  build("alphaClip", "a_1_colorInc", {}, false, "sound_Brush_500_a");
  click(*tool("t_a"));
  // Ten brush moves within the half second: one start is queued, not ten.
  EXPECT_EQ(strokeRow(TOP + 50, 10), 0u);
  EXPECT_FALSE(brush->isPlaying);
  ticks(6);
  EXPECT_TRUE(brush->isPlaying);
  EXPECT_EQ(mixer.activeChannels(), 1u);
  // Enough for the single 6-tick sound to end. Had each of the ten moves queued its own start,
  // more passes would follow or a channel would still be busy.
  ticks(8);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(mixer.activeChannels(), 0u) << "no queued start left behind";
}

// Brushes and bars listen on the stage, which outlives the unit. The listeners are checked while
// the unit is still on the stage, so it is the end of the action that must remove them and not the
// removal of the unit.
TEST_F(ColoringStepTest, AtTheEndNoStageListenerIsLeft) {
  // The bar's button tracking and the brushes listen on the stage while the action runs.
  auto& stage = runtime.stage();
  for (const auto& c : COLOURING_TYPES) {
    SCOPED_TRACE(c.key);
    eventLog().clear();
    build(c.symbol, std::string("a_1_") + c.key, c.props, true);
    click(*tool("t_a"));
    EXPECT_TRUE(stage.hasEventListener(rt::MouseEvent::MOUSE_DOWN));
    EXPECT_TRUE(stage.hasEventListener(rt::MouseEvent::MOUSE_UP));
    scribble();
    hover(6);
    // 52 ticks cover the longest finish delay of 48.
    ticks(52);
    ASSERT_EQ(ended(), 1u);
    EXPECT_FALSE(stage.hasEventListener(rt::MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(stage.hasEventListener(rt::MouseEvent::MOUSE_UP));
    stage.removeChild(unit.get());
  }
}

// The stroke is built from pieces that fade in and are then baked into one canvas. Baking more
// than 5 pieces while making at most 2 proves that a baked piece is used again.
TEST_F(ColoringStepTest, TheBuildUpBakesEachPieceOnePeriodAfterItsOwnAndReusesPieces) {
  build("alphaClip", "a_1_colorInc");
  click(*tool("t_a"));
  auto* inc = dynamic_cast<ColoringIncrAlphaB*>(type("a_1_colorInc"));
  auto& alpha = inc->patternAlpha();
  ASSERT_TRUE(alpha);
  // The action passes these two values to its drawing; the pace of the build-up depends on them.
  EXPECT_EQ(alpha->swapPoint(), 0.4);
  EXPECT_EQ(alpha->disloveSpeed(), 0.1);
  scribble(20);
  // The pointer rests from painting while time runs on, so the pieces still fading get baked
  // before they are counted.
  hover(8);
  EXPECT_GT(alpha->bakedPieces(), 5u);
  EXPECT_LE(alpha->madePieces(), 2u) << "pieces come back to the pool";
  auto pixels = alpha->canvas();
  ASSERT_TRUE(pixels);
  // The pixel is ARGB, so the shift by 24 leaves the alpha byte. The point is the middle of the
  // area, in the canvas's own coordinates.
  EXPECT_EQ(pixels->getPixel32(50, 50) >> 24, 0xFFu) << "a baked piece is fully opaque";
}

// Each row breaks one need of a drawing: no thickness, a negative thickness, a clip that is no
// drawing entity, and a clip without a pattern for each way of drawing. The fault names both the
// instance and the parameter at fault.
TEST_F(ColoringStepTest, DrawingFaultsNameTheClip) {
  struct Case {
    const char* symbol;
    const char* name;
    std::vector<std::pair<std::string, rt::PropertyValue>> props;
    // Has to appear in the output. It holds the instance name, so a designer can find the clip in
    // the body.
    const char* message;
  } cases[] = {
      {"drawClip", "a_1_colorBasic", {}, "\"a_1_colorBasic\" has a component parameter named \"thickness\""},
      {"eraseClip",
       "a_1_colorErase",
       {{"thickness", -2.0}},
       "\"a_1_colorErase\" has a component parameter named \"thickness\""},
      {"alphaClip", "a_1_colorBasic", {}, "\"a_1_colorBasic\" has a component parameter named \"colorBasic\""},
      {"drawEmpty",
       "a_1_colorBasic",
       {{"thickness", 30.0}},
       "\"a_1_colorBasic\" has a component parameter named \"pattern\""},
      {"eraseEmpty",
       "a_1_colorErase",
       {{"thickness", 30.0}},
       "\"a_1_colorErase\" has a component parameter named \"pattern\""},
      {"alphaEmpty", "a_1_colorInc", {}, "\"a_1_colorInc\" has a component parameter named \"pattern\""},
      {"alphaEmpty", "a_1_colorEraseA", {}, "\"a_1_colorEraseA\" has a component parameter named \"pattern\""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The block runs in a child process, so the exit ends only that process and the fixture here
    // stays untouched for the next row. The matcher reads the child's standard error, hence the
    // trace sink that writes there.
    EXPECT_EXIT(
        {
          rt::setTraceSink([](const std::string& l) { fprintf(stderr, "%s\n", l.c_str()); });
          build(c.symbol, c.name, c.props);
          click(*tool("t_a"));
          ticks(2);
        },
        testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS), testing::HasSubstr(c.message));
  }
}

// Changing the pattern must replace the old one and not lay a second one over it.
TEST_F(ColoringStepTest, ClearThenChooseRemovesThePatternOnceAndFreesTheOldCanvas) {
  build("drawClip", "a_1_colorBasic", {{"thickness", 30.0}});
  auto* drawing = dynamic_cast<funcs::drawing::PatternDrawing*>(inBody("a_1_colorBasic"));
  ASSERT_TRUE(drawing && drawing->ready());
  // Held across the change, since the drawing has a new canvas afterwards and the old one could no
  // longer be asked whether it was disposed.
  auto oldCanvas = drawing->canvas();
  drawing->clearPattern();
  drawing->choosePattern(1);
  EXPECT_TRUE(oldCanvas->disposed());
  EXPECT_EQ(drawing->currentPattern()->parent(), drawing);
  // Counted by name among the direct children: 2 would mean the old pattern stayed under the new
  // one, 0 that the new one was not attached.
  int patterns = 0;
  for (int i = 0; i < drawing->numChildren(); ++i)
    if (drawing->getChildAt(i)->name().find("pattern") != std::string::npos) ++patterns;
  EXPECT_EQ(patterns, 1);
  EXPECT_EXIT(drawing->choosePattern(7), testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS), "");
}

TEST_F(ColoringStepTest, AnUnknownPatternIdIsAFaultNamingTheClip) {
  build("drawClip", "a_1_colorBasic", {{"thickness", 30.0}});
  auto* drawing = dynamic_cast<funcs::drawing::PatternDrawing*>(inBody("a_1_colorBasic"));
  ASSERT_TRUE(drawing && drawing->ready());
  // Both texts must be there: the clip that has the fault and the id that was asked for.
  // "pattern_1" is the one pattern in this symbol, so 7 finds nothing.
  EXPECT_EXIT(
      {
        rt::setTraceSink([](const std::string& l) { fprintf(stderr, "%s\n", l.c_str()); });
        drawing->choosePattern(7);
      },
      testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
      testing::AllOf(testing::HasSubstr("\"a_1_colorBasic\" has a component parameter named \"pattern\""),
                     testing::HasSubstr("id 7")));
}

TEST_F(ColoringStepTest, AToolPickedBeforeItsDrawingIsSetUpStillPaints) {
  // The step begins in the tick that makes its frame; the drawing entity sets itself up in the
  // next one. A tool picked in between must still start the brush (and its blur).
  for (std::string key : {"colorBasic", "colorErase"}) {
    SCOPED_TRACE(key);
    std::string name = "a_1_" + key;
    bool basic = key == "colorBasic";
    auto b = body(2);
    // This animation fills the first step and leads to the second, where the drawing clip first
    // appears. That way the step begins in the same tick as the clip's frame.
    put(*b, "anim1", "z_1_animNext", 1, 1);
    auto& s = rt::test::TestLibrary::place(*b, basic ? "drawClip" : "eraseClip", name, 2, 2);
    s.state.matrix = rt::Matrix::translation(LEFT, TOP);
    s.properties = {{"thickness", 30.0}};
    makeUnit(b, group({"t_a"}));
    // One tick at a time, so the loop stops in the very tick that begins step 2; one tick more and
    // the drawing would be set up already. The limit of 20 ends the loop if the step never comes.
    for (int i = 0; i < 20 && unit->currentStep() < 2; ++i) ticks(1);
    ASSERT_EQ(unit->currentStep(), 2);
    // One of the two pointers serves each round, picked by the key; the other is not read.
    auto* paint = dynamic_cast<funcs::drawing::PatternDrawing*>(inBody(name));
    auto* erase = dynamic_cast<funcs::drawing::PatternErasing*>(inBody(name));
    ASSERT_FALSE(basic ? paint->ready() : erase->ready()) << "picked before the set-up";
    click(*tool("t_a"));
    runtime.pointerMove(LEFT + 50, TOP + 50);  // measured now, the pattern would show unmasked
    EXPECT_FALSE(coloring(name)->actionDone());
    // The tick in which the drawing sets itself up and takes over what was asked for early.
    ticks(1);
    scribble();
    hover(2);
    EXPECT_TRUE(coloring(name)->actionDone()) << "share " << coloring(name)->lastShare();
    if (basic) {
      EXPECT_EQ(paint->maskShape()->filters().size(), 1u) << "the blur asked for early is on";
    }
    runtime.stage().removeChild(unit.get());
  }
}

// An action that reached its threshold still has a delayed end pending, and a build-up also has
// running tweens. Both have to stop when the unit leaves the stage.
TEST_F(ColoringStepTest, LeavingTheStageCancelsTheDelayedEndAndTheBuildUp) {
  for (const auto& c : COLOURING_TYPES) {
    SCOPED_TRACE(c.key);
    eventLog().clear();
    std::string name = std::string("a_1_") + c.key;
    build(c.symbol, name, c.props);
    click(*tool("t_a"));
    scribble();
    hover(3);
    ASSERT_TRUE(coloring(name)->actionDone());
    auto* inc = dynamic_cast<ColoringIncrAlphaB*>(type(name));
    // Shared ownership keeps the drawing alive after the unit is gone, so its state can still be
    // read. It stays null for the kinds that are no build-up.
    std::shared_ptr<funcs::drawing::PatternDrawingAlpha> alpha = inc ? inc->patternAlpha() : nullptr;
    runtime.stage().removeChild(unit.get());
    // Read after the removal: this is the value at which the fade was stopped, and 60 ticks later
    // it has to be exactly the same.
    double live = alpha ? alpha->liveStroke()->alpha() : 0;
    ticks(60);
    EXPECT_EQ(ended(), 0u) << "the delayed end was cancelled";
    if (alpha) {
      EXPECT_EQ(alpha->liveStroke()->alpha(), live) << "the build-up's tweens were stopped";
    }
  }
}

// Follows the pieces through their life: one in flight during a stroke, all back in the pool after
// a clear, and the pool emptied at the end of the action.
TEST_F(ColoringStepTest, TheBuildUpReturnsItsPiecesWhenClearedAndLetsThemGoAtTheEnd) {
  build("alphaClip", "a_1_colorInc");
  click(*tool("t_a"));
  auto alpha = dynamic_cast<ColoringIncrAlphaB*>(type("a_1_colorInc"))->patternAlpha();
  runtime.pointerMove(LEFT + 10, TOP + 10);
  runtime.pointerDown();
  // A slanted stroke from (10, 10) to (74, 42) of the area, with the button still held afterwards
  // so that a piece is in flight.
  for (int i = 1; i <= 8; ++i) {
    runtime.pointerMove(LEFT + 10 + 8 * i, TOP + 10 + 4 * i);
    ticks(1);
  }
  ASSERT_GT(alpha->madePieces(), 0u);
  ASSERT_EQ(alpha->pooledPieces() + 1, alpha->madePieces()) << "one piece is in flight";
  auto oldCanvas = alpha->canvas();
  alpha->clearPattern();
  EXPECT_EQ(alpha->pooledPieces(), alpha->madePieces()) << "the piece in flight is back in the pool";
  EXPECT_TRUE(oldCanvas->disposed());
  // The stroke ran close by, through (18, 14) and (26, 18), so an empty pixel here shows that the
  // canvas is new.
  EXPECT_EQ(alpha->canvas()->getPixel32(20, 20), 0u) << "a fresh canvas";
  // Released here because scribble() presses the button itself.
  runtime.pointerUp();

  scribble();
  hover(6);
  ASSERT_TRUE(coloring("a_1_colorInc")->actionDone());
  // The finish delay of 1.6 s is 48 ticks.
  ticks(50);
  ASSERT_EQ(ended(), 1u);
  EXPECT_EQ(alpha->pooledPieces(), 0u) << "the pool is emptied";
  EXPECT_EQ(alpha->buildClip()->numChildren(), 3) << "canvas, live stroke and pad are left";
  EXPECT_EQ(alpha->liveStroke()->pixels(), nullptr) << "the empty live stroke keeps no pixels";
  EXPECT_EQ(alpha->canvas()->getPixel32(50, 50) >> 24, 0xFFu) << "the work stays";
}

// --- circles ---------------------------------------------------------------------------------------

class CircleStepTest : public ColoringStepTest {
 protected:
  // Runs after the base constructor, so these symbols join the ones already in the library. The
  // circle is 10 wide, the full size that the pop-up tests measure.
  CircleStepTest() {
    lib.square("dot", 10);
    auto c = lib.clip("circleClip", 1);
    rt::test::TestLibrary::place(*c, "dot", "", 1, 1);
  }
  /// A circles clip of n circles, one every 20 pixels in rows of 5, over a transparent area
  /// that takes the pointer, as the circle set-up leaves it; handed to the handler.
  std::shared_ptr<rt::MovieClip> circles(int n, double spacing = 20) {
    auto clip = std::make_shared<rt::MovieClip>();
    auto area = std::make_shared<rt::Shape>();
    area->graphics().beginFill(0xff);
    // A square of five spacings: 100 x 100 by default and 550 x 550 with a spacing of 110.
    area->graphics().drawRect(0, 0, 5 * spacing, 5 * spacing);
    area->graphics().endFill();
    area->setAlpha(0);
    // The area is added first and is child 0, so circle i is child i + 1. The tests rely on this
    // when they fetch a circle.
    clip->addChild(area);
    for (int i = 0; i < n; ++i) {
      auto c = lib.make<rt::MovieClip>("circleClip");
      // Five columns, filled row by row. With a spacing of 20, circle 7 is in column 2 of row 1,
      // at (50, 30).
      c->setX(10 + spacing * (i % 5));
      c->setY(10 + spacing * (i / 5));
      c->setVisible(false);
      clip->addChild(c);
    }
    // The action finds its circles through this shared handler when it starts, so they have to be
    // handed over before the unit's first ticks.
    SettingsHandler::singleton().setCirclesMc(clip);
    return clip;
  }
  // Unlike build() this does not tick, which leaves the caller time to hand over the circles. A
  // test has to tick before it clicks the tool.
  void buildCircles(const std::string& key) {
    auto b = body(1);
    put(*b, "anim1", "a_1_" + key, 1, 1, LEFT, TOP);
    makeUnit(b, group({"t_a"}));
  }
  /// Presses at the stage point and moves by (dx, dy), a tick apart.
  void sweep(rt::Point from, double dx, double dy, int steps) {
    // Each step is counted from the starting point, so the last position is from + steps * (dx,
    // dy) and the sweep takes as many ticks as it has steps.
    runtime.pointerMove(from.x, from.y);
    runtime.pointerDown();
    for (int i = 1; i <= steps; ++i) {
      runtime.pointerMove(from.x + dx * i, from.y + dy * i);
      ticks(1);
    }
    runtime.pointerUp();
  }
  // Looks the action up under the current _key, so a test that builds "circleR" must set _key
  // first; otherwise at() throws.
  CirclesPlacerB* placer() const { return dynamic_cast<CirclesPlacerB*>(type("a_1_" + _key)); }
  std::string _key = "circleP";
};

TEST_F(CircleStepTest, NineteenOfTwentyShowAndEighteenOfTwentyHide) {
  struct Case {
    const char* key;
    int needed;  // 19 / 20 = 0.95 is above 0.9; 1 - 18 / 20 is just below 0.1 in doubles
  } cases[] = {{"circleP", 19}, {"circleR", 18}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    eventLog().clear();
    _key = c.key;
    buildCircles(c.key);
    // A circle is reached when the pointer is less than 50 pixels away on both axes. At 110 apart
    // a sweep to one circle leaves its neighbours alone.
    auto clip = circles(20, 110);  // far enough apart to be reached one by one
    ticks(2);
    click(*tool("t_a"));
    auto* p = placer();
    ASSERT_TRUE(p->armed());
    EXPECT_EQ(p->totalNrOfBubbles(), 20);
    EXPECT_EQ(clip->visible(), true);
    for (int i = 0; i < 20; ++i) {
      auto* circle = clip->getChildAt(i + 1);
      // Presses 2 pixels to the left of the circle and ends exactly on it. The two moves cost the
      // 2 ticks that are counted in the wait below.
      sweep({LEFT + circle->x() - 2, TOP + circle->y()}, 1, 0, 2);
      EXPECT_EQ(p->completion(), i + 1);
      EXPECT_EQ(circle->visible(), c.key == std::string("circleP"));
      EXPECT_EQ(p->actionDone(), i + 1 >= c.needed) << "after " << i + 1;
      // The remaining circles are left unreached; going on would use up ticks of the finish delay
      // measured next.
      if (p->actionDone()) break;
    }
    ticks(26);  // with the 2 of the sweep: 28 of the 30 ticks of 1 s
    EXPECT_EQ(ended(), 0u) << "the end comes 1 s after the threshold";
    ticks(3);
    EXPECT_EQ(ended(), 1u);
    EXPECT_EQ(SettingsHandler::singleton().circlesMc(), clip) << "the circles go back to the handler";
  }
}

TEST_F(CircleStepTest, ASweepPlaysTheBlockSoundOnlyWhenItReachesCirclesOneAtATime) {
  for (const char* key : {"circleP", "circleR"}) {
    SCOPED_TRACE(key);
    int passes = 0;
    countedSound("Pop", passes);
    _key = key;
    auto b = body(1);
    put(*b, "anim1", std::string("a_1_") + key, 1, 1, LEFT, TOP);
    put(*b, "plainClip", "sound_Pop_0_a", 1, 1, 600, 500);
    makeUnit(b, group({"t_a"}));
    // The first rows are at y 10 and 120, so a sweep along y 65 is 55 away from both, beyond the
    // reach.
    auto clip = circles(20, 110);  // rows of 5 circles, 110 apart: x = 10, 120, ... of the clip
    ticks(2);
    click(*tool("t_a"));
    ASSERT_TRUE(placer()->armed());
    // A sweep over the gap between two rows reaches nothing: silence.
    sweep({LEFT + 10, TOP + 65}, 6, 0, 12);
    ticks(8);
    EXPECT_EQ(placer()->completion(), 0);
    EXPECT_EQ(passes, 0);
    // Along the first row, one tick a circle: five circles reached, but one sound at a time.
    size_t most = 0;
    // One circle a tick takes 5 ticks, less than the 6 of the sound, so all five reaches fall
    // within the first pass.
    runtime.pointerMove(LEFT + 10, TOP + 10);
    runtime.pointerDown();
    for (int i = 0; i < 5; ++i) {
      runtime.pointerMove(LEFT + 10 + 110 * i, TOP + 10);
      ticks(1);
      most = std::max(most, mixer.activeChannels());
    }
    runtime.pointerUp();
    EXPECT_EQ(placer()->completion(), 5);
    EXPECT_EQ(most, 1u);
    ticks(8);
    EXPECT_EQ(passes, 1) << "the reaches came while the first sound played";
    // The same row again reaches nothing new: silence.
    sweep({LEFT + 10, TOP + 10}, 110, 0, 4);
    ticks(8);
    EXPECT_EQ(passes, 1);
    runtime.stage().removeChild(unit.get());
  }
}

// Checks the limit from both sides along x: a distance of 50 reaches nothing, 49 reaches the
// circle.
TEST_F(CircleStepTest, TheSquareAroundThePointerIsOpen) {
  buildCircles("circleP");
  auto clip = circles(1);  // one circle at (10, 10) of the circles clip
  ticks(2);
  click(*tool("t_a"));
  auto* circle = clip->getChildAt(1);
  // The circles clip stands where the action clip does: (LEFT, TOP).
  runtime.pointerMove(LEFT + 60, TOP + 10);  // not held: nothing
  ticks(1);
  EXPECT_EQ(placer()->completion(), 0);
  sweep({LEFT + 61, TOP + 10}, -1, 0, 1);  // 50 pixels away along x
  EXPECT_EQ(placer()->completion(), 0);
  EXPECT_FALSE(circle->visible());
  // Pressed at 60 and moved by -1, the pointer stands at x 59 of the clip, 49 from the circle at
  // 10.
  sweep({LEFT + 60, TOP + 10}, -1, 0, 1);  // 49
  EXPECT_EQ(placer()->completion(), 1);
  EXPECT_TRUE(circle->visible());
  EXPECT_LT(circle->width(), 10) << "it pops up from half its size";
  ticks(15);
  EXPECT_NEAR(circle->width(), 10, 1e-6);
  // Three moves right over the circle that was reached already: the count must not go up again.
  sweep({LEFT + 10, TOP + 10}, 1, 0, 3);
  EXPECT_EQ(placer()->completion(), 1) << "a circle is reached once";
}

TEST_F(CircleStepTest, TheSetUpMakesItsCirclesBeforeTheActionIsArmed) {
  auto area = std::make_shared<rt::MovieClip>();
  auto shape = std::make_shared<rt::Shape>();
  shape->graphics().beginFill(0xff);
  shape->graphics().drawRect(0, 0, 80, 60);
  shape->graphics().endFill();
  area->addChild(shape);
  area->addChild(lib.make<rt::MovieClip>("circleClip"));
  buildCircles("circleP");
  runtime.stage().addChild(area);
  // Set before the set-up, so the layout is the same in each run and the bound on the number of
  // circles is steady.
  SettingsHandler::singleton().seedCircles(4);
  // Delays given out of order still prepare, run and populate in that order.
  nextSettings()->setupCirclePlacer(area, {4, 6}, 1.3, 3, 1, 2);
  // Prepare is asked for after 3 ticks, run after 1 and populate after 2. One tick in, run is due
  // by its own delay but must still wait for prepare.
  ticks(1);
  auto* p = placer();
  EXPECT_FALSE(p->armed()) << "no circles yet";
  ticks(4);
  EXPECT_TRUE(p->armed());
  EXPECT_GT(p->totalNrOfBubbles(), 20);
  // Child 0 is the shape and the model is child 1; every child but the shape is a circle to be
  // reached.
  EXPECT_EQ(p->totalNrOfBubbles(), area->numChildren() - 1) << "the model counts, the area shape does not";
  EXPECT_FALSE(area->getChildAt(1)->visible()) << "the model is hidden";
}

// Each row leaves out or spoils one thing the set-up needs. The name given to the area must be in
// the message, as there is no step action here to name.
TEST_F(CircleStepTest, CircleSetUpFaultsNameTheClip) {
  struct Case {
    const char* what;
    bool shape, model;
    double w, density;
  } cases[] = {{"no area shape", false, true, 50, 1},
               {"no circle model", true, false, 50, 1},
               {"an area of no size", true, true, 0, 1},
               {"a density of 0", true, true, 50, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto area = std::make_shared<rt::MovieClip>();
    area->setName("bubbleArea");
    if (c.shape) {
      auto s = std::make_shared<rt::Shape>();
      s->graphics().beginFill(0xff);
      s->graphics().drawRect(0, 0, c.w, c.w);
      s->graphics().endFill();
      area->addChild(s);
    }
    if (c.model) area->addChild(lib.make<rt::MovieClip>("circleClip"));
    runtime.stage().addChild(area);
    // With all three delays at 0 the set-up runs within the call, so the fault comes without a
    // tick.
    EXPECT_EXIT(
        {
          rt::setTraceSink([](const std::string& l) { fprintf(stderr, "%s\n", l.c_str()); });
          SettingsHandler::singleton().setupCirclesPlacer(area, {2, 3}, c.density, 0, 0, 0);
        },
        testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS), testing::HasSubstr("\"bubbleArea\""));
  }
}

TEST_F(CircleStepTest, ACircleActionWithoutACircleSetUpIsAFaultNamingTheClip) {
  for (std::string key : {"circleP", "circleR"}) {
    SCOPED_TRACE(key);
    // No circles are handed to the handler. The missing set-up is noticed when the step starts, so
    // the ticks belong inside the child process.
    EXPECT_EXIT(
        {
          rt::setTraceSink([](const std::string& l) { fprintf(stderr, "%s\n", l.c_str()); });
          buildCircles(key);
          ticks(2);
        },
        testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
        testing::HasSubstr("\"a_1_" + key + "\" has a component parameter named \"circles\""));
  }
}

TEST_F(CircleStepTest, LeavingTheStageCancelsTheDelayedEnd) {
  buildCircles("circleP");
  circles(20);
  ticks(2);
  click(*tool("t_a"));
  // The diagonal goes from (10, 10) to (90, 90) of the clip. With a reach of almost 50 to each
  // side it catches all 20 circles, even those in the corners off the line.
  sweep({LEFT + 10, TOP + 10}, 8, 8, 10);
  ASSERT_TRUE(placer()->actionDone());
  std::weak_ptr<ActionType> weak = unit->brain()->actionTypes().at("a_1_circleP");
  unit->parent()->removeChild(unit.get());
  // The end was due after 30 ticks, so 40 would have shown it.
  ticks(40);
  EXPECT_EQ(ended(), 0u) << "the delayed end was cancelled";
}

TEST_F(CircleStepTest, AtTheEndNoStageListenerIsLeft) {
  auto& stage = runtime.stage();
  for (std::string key : {"circleP", "circleR"}) {
    SCOPED_TRACE(key);
    eventLog().clear();
    _key = key;
    buildCircles(key);
    circles(20);
    ticks(2);
    click(*tool("t_a"));
    EXPECT_TRUE(stage.hasEventListener(rt::MouseEvent::MOUSE_DOWN));
    sweep({LEFT + 10, TOP + 10}, 8, 8, 10);
    ASSERT_TRUE(placer()->actionDone());
    // 1 s is 30 ticks; the 2 more leave room for the end to be logged.
    ticks(32);
    ASSERT_EQ(ended(), 1u);
    EXPECT_FALSE(stage.hasEventListener(rt::MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(stage.hasEventListener(rt::MouseEvent::MOUSE_UP));
    stage.removeChild(unit.get());
  }
}

// A pop-up cut off halfway must not leave a small circle behind, so leaving the stage has to stop
// the tween and also set the final size.
TEST_F(CircleStepTest, LeavingTheStageEndsThePopUpsAtFullSize) {
  buildCircles("circleP");
  auto clip = circles(3, 110);
  ticks(2);
  click(*tool("t_a"));
  sweep({LEFT + 9, TOP + 10}, 1, 0, 1);
  auto* circle = clip->getChildAt(1);
  ASSERT_TRUE(circle->visible());
  ASSERT_LT(circle->width(), 10) << "popping up";
  unit->parent()->removeChild(unit.get());
  // Checked before any tick: the size is set by the removal itself.
  EXPECT_DOUBLE_EQ(circle->width(), 10);
  ticks(3);
  EXPECT_DOUBLE_EQ(circle->width(), 10) << "its tween was stopped, not left to run";
  EXPECT_DOUBLE_EQ(circle->height(), 10);
}

TEST_F(CircleStepTest, CirclesAreKeptByClipSoTwoAtOnePlaceBothCount) {
  buildCircles("circleP");
  auto clip = circles(3, 110);  // at x 10, 120 and 230
  // Puts the second circle exactly on the first, before the action starts. If circles were kept by
  // position, the total would be 2 and one of the pair would never show.
  clip->getChildAt(2)->setX(10);
  ticks(2);
  click(*tool("t_a"));
  EXPECT_EQ(placer()->totalNrOfBubbles(), 3);
  sweep({LEFT + 9, TOP + 10}, 1, 0, 1);
  // One move reaches both circles at x 10; the third is at 230, far out of reach.
  EXPECT_EQ(placer()->completion(), 2);
  EXPECT_TRUE(clip->getChildAt(1)->visible());
  EXPECT_TRUE(clip->getChildAt(2)->visible());
  EXPECT_FALSE(clip->getChildAt(3)->visible());
}

// A stage with a shorter delay than the one before it has to wait for it, so the circles are ready
// at the longest of the three delays. With 1, 3, 2 that is tick 3; with 2, 2, 1 it is tick 2
// although populate was asked for at 1.
TEST_F(CircleStepTest, PrepareRunAndPopulateKeepTheirOrderWhateverTheDelays) {
  struct Case {
    unsigned prepare, run, populate;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {2, 1, 1}, {1, 3, 2}, {3, 2, 1}};
  auto& handler = SettingsHandler::singleton();
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.prepare << " " << c.run << " " << c.populate);
    auto area = std::make_shared<rt::MovieClip>();
    auto shape = std::make_shared<rt::Shape>();
    shape->graphics().beginFill(0xff);
    shape->graphics().drawRect(0, 0, 80, 60);
    shape->graphics().endFill();
    area->addChild(shape);
    area->addChild(lib.make<rt::MovieClip>("circleClip"));
    runtime.stage().addChild(area);
    handler.seedCircles(4);
    handler.setupCirclesPlacer(area, {4, 6}, 1.3, c.prepare, c.run, c.populate);
    unsigned last = std::max({c.prepare, c.run, c.populate});
    // With no delay at all the circles are ready when the call returns, so there is no earlier
    // tick to check.
    if (last > 0) {
      ticks(int(last) - 1);
      EXPECT_FALSE(handler.circlesReady());
      ticks(1);
    }
    EXPECT_TRUE(handler.circlesReady());
    // The shape and the model are taken off, leaving just the circles that were placed.
    EXPECT_GT(area->numChildren() - 2, 20) << "the circles were placed on prepared candidates";
    runtime.stage().removeChild(area.get());
  }
}

// --- drawer ----------------------------------------------------------------------------------------

TEST_F(ColoringStepTest, ADrawerRunsOneNestedStepPerFrame) {
  // Three frames with one animation each, named n1, n2 and n3 and answering to the tools of the
  // same name. A nested step has one action, so ending it is what moves the drawer to its next
  // frame.
  auto drawerBody = lib.clip("drawerBody", 3);
  for (int f = 1; f <= 3; ++f) {
    auto& s = rt::test::TestLibrary::place(*drawerBody, "anim3", "n" + std::to_string(f) + "_1_animB", f, f);
    s.state.matrix = rt::Matrix::translation(100 * f, 100);
  }
  auto b = body(1);
  put(*b, "drawerBody", "d_1_drawer", 1, 1);
  makeUnit(b, group({"t_n1", "t_n2", "t_n3"}));
  ticks(2);
  auto* drawer = dynamic_cast<units::steps::action_types::special_actions::Drawer*>(type("d_1_drawer"));
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(std::count(traces.begin(), traces.end(), "Drawer Starts: "), 1);
  for (int f = 1; f <= 3; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(drawer->drawerStepNr(), f);
    EXPECT_EQ(inBody("d_1_drawer")->currentFrame(), f);
    EXPECT_EQ(logOf("start:n").size(), size_t(f - 1)) << "one nested action a step";
    // Frame f waits for its own tool. Before this click f - 1 nested actions have started, so a
    // drawer that ran ahead or started all of them at once fails above.
    click(*tool("t_n" + std::to_string(f)));
    ticks(8);
  }
  EXPECT_EQ(logOf("start:n").size(), 3u);
  EXPECT_EQ(std::count(traces.begin(), traces.end(), "Drawer Done"), 1);
  // The drawer itself ends once, after its last nested step; that end is what lets the outer unit
  // finish in the ticks below.
  EXPECT_EQ(logOf("end:d").size(), 1u);
  ticks(2);
  EXPECT_EQ(logOf("finished").size(), 1u);
}

}  // namespace
}  // namespace steps_test
