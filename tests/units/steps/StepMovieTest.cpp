// A treatment written as a movie, loaded by the movie loader and played step by step by
// pointer input: one step for each of the nine types and a value bar. And the static check of
// step naming on a movie with faults.
#include <gmock/gmock.h>
#include <filesystem>
#include "runtime/movie/Movie.h"
#include "units/ContentChecks.h"
#include "units/steps/StepFixture.h"
#include "units/steps/action_types/ActionType.h"
#include "units/steps/actions_brain/ActionBrain.h"
#include "units/steps/step_utils/ProgressByValue.h"
#include "units/steps/step_utils/StepCheck.h"

namespace steps_test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using units::steps::step_utils::StepCheck;

const fs::path MOVIES = fs::path(ZEN_TEST_DATA_DIR) / "movies";

class StepMovieTest : public MovieStepTest {
 protected:
  StepMovieTest() : MovieStepTest("steps") {}
  void clickAt(double x, double y) {
    runtime.pointerMove(x, y);
    ticks(1);
    runtime.pointerDown();
    runtime.pointerUp();
    ticks(1);
  }
  void tool(const std::string& name) { StepTest::click(*unit->buttonGroup()->getChildByName(name)); }
  /// A stroke down the tall zone (top middle at (330, 100), bottom middle at (330, 300)).
  void strokeDown() {
    runtime.pointerMove(330, 98);
    runtime.pointerDown();
    for (double y : {110.0, 160.0, 220.0, 290.0}) {
      runtime.pointerMove(331, y);
      ticks(1);
    }
    runtime.pointerUp();
  }
  /// Ticks until the body moves past `step` (at most `limit` ticks); true when it did.
  bool finishes(int step, int limit = 20) {
    for (int i = 0; i < limit; ++i) {
      if (unit->currentStep() > step) return true;
      ticks(1);
    }
    return unit->currentStep() > step;
  }
};

TEST_F(StepMovieTest, EveryTypeIsPlayedByThePlayerUntilTheTreatmentIsDone) {
  ASSERT_NE(unit, nullptr);
  auto* body = unit->body().get();
  EXPECT_EQ(unit->currentStep(), 1);
  EXPECT_EQ(unit->toolButtons().size(), 5u) << "next_button is no tool";

  // 1 "animZoneB": the zone waits for the tool.
  clickAt(320, 120);
  EXPECT_FALSE(finishes(1, 12));
  tool("dus_dus1");
  clickAt(320, 120);
  EXPECT_TRUE(finishes(1));
  EXPECT_EQ(body->currentFrame(), 2);

  // 2 "clickAnimB": the tool, then the action clip itself.
  tool("perie_perie1");
  clickAt(120, 120);
  EXPECT_TRUE(finishes(2));

  // 3 "animB": the tool alone.
  tool("sampon_sampon1");
  EXPECT_TRUE(finishes(3));

  // 4 "clickNextB": the tool, then the clip, which hides.
  tool("foarfeca_foarfeca1");
  clickAt(120, 120);
  EXPECT_FALSE(body->getChildByName("foarfeca1_1_clickNextB")->visible());
  EXPECT_TRUE(finishes(4, 3));

  // 5 "lineAnimB": the tool, then a stroke down the zone.
  strokeDown();
  EXPECT_FALSE(finishes(5, 12)) << "a stroke before the tool does nothing";
  tool("brush_brush1");
  strokeDown();
  EXPECT_TRUE(finishes(5));

  // 6 "anim": a press on the clip.
  clickAt(120, 120);
  EXPECT_TRUE(finishes(6));

  // 7 "animZone": a click on the zone.
  clickAt(320, 120);
  EXPECT_TRUE(finishes(7));

  // 8 "animNext" with a value bar: it plays by itself; the bar shows empty and follows a value.
  auto& types = unit->brain()->actionTypes();
  ASSERT_EQ(types.count("spuma_1_animNext"), 1u);
  auto* bar = dynamic_cast<units::steps::step_utils::ProgressByValue*>(types.at("spuma_1_animNext")->progressBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->count(), 0u);
  double empty = bar->p_mask->x();
  bar->setWithTween(false);
  bar->updateTo(50);
  EXPECT_DOUBLE_EQ(bar->p_mask->x(), empty + 50);
  EXPECT_TRUE(finishes(8));

  // 9 "lineAnim": a stroke at once, no tool.
  strokeDown();
  EXPECT_TRUE(finishes(9));
  EXPECT_EQ(unit->currentStep(), 10) << "past the last frame: the treatment is done";
}

TEST_F(StepMovieTest, TheCheckFindsNoFaultInItAndEveryFaultInTheBrokenOne) {
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(StepCheck::check(*movie), std::vector<std::string>{});
  auto l = rt::Movie::load((MOVIES / "steps_faults").string());
  ASSERT_TRUE(l.ok()) << l.errorText();
  auto lines = StepCheck::check(*l.movie);
  EXPECT_THAT(lines,
              testing::ElementsAre(
                  HasSubstr("movie.json:35: step unit \"Bodiless\" has no child clip"),
                  HasSubstr("frame 1, \"dus1_1_animZoneB\": needs a zone but no zone lists \"dus1\""),
                  HasSubstr("frame 1, \"zome_dus1\": holds no action-type key (\"zome\" looks like a misspelt"),
                  HasSubstr("frame 1, \"hnt_all_anim\": is read as an action but looks like a misspelt \"hint\""),
                  HasSubstr("frame 2, \"perie1_1_animB\": waits for a tool button but no tool button lists"),
                  HasSubstr("frame 2, \"x_1_animNext\": shares its full name"),
                  HasSubstr("frame 2, \"sound_Bubbels_0_x\": names the sound \"Bubbels\", which the movie does not"),
                  HasSubstr("frame 2, \"d_1_drawer\" frame 2, \"sound_Peep_0_n\": names the sound \"Peep\"")));
  EXPECT_THAT(units::ContentChecks::names(), testing::Contains("steps"));
  EXPECT_EQ(units::ContentChecks::runAll(*l.movie).size(), lines.size());
}

}  // namespace
}  // namespace steps_test
