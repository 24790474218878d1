/*
 * Sends pointer moves to a seeded particle trail on the stage and reads back the particles it
 * made, both from its own list and from its children. Spawning begins with init() and ends with
 * pause(), so a test calls init() before it expects particles. The checks cover the ranges of the
 * random start values, their repeatability for one seed, the removal of a particle that left its
 * box, and the empty trail after a pause.
 */
#include "game/fclass/MouseTrail.h"
#include <gtest/gtest.h>
#include "game/SparkleHint.h"
#include "units/steps/StepFixture.h"

namespace steps_test {
namespace {

using fclass::MouseTrail;

class MouseTrailTest : public StepTest {
 protected:
  MouseTrailTest() {
    trail = std::make_shared<MouseTrail>();
    trail->seed(7);
    runtime.stage().addChild(trail);
  }
  std::shared_ptr<MouseTrail> trail;
};

TEST_F(MouseTrailTest, EachMovementSpawnsFiveParticlesInTheirRanges) {
  runtime.pointerMove(10, 10);
  EXPECT_TRUE(trail->particles().empty()) << "nothing before init";
  trail->init();
  runtime.pointerMove(100, 200);
  ASSERT_EQ(trail->particles().size(), 5u);
  for (auto& p : trail->particles()) {
    EXPECT_DOUBLE_EQ(p->x(), 100);
    EXPECT_DOUBLE_EQ(p->y(), 200);
    EXPECT_GE(p->alpha(), 0.5);
    EXPECT_LT(p->alpha(), 1.0);
    EXPECT_GT(p->speedX, -1);
    EXPECT_LT(p->speedX, 1);
    EXPECT_GE(p->speedY, 0);
    EXPECT_LT(p->speedY, 2);
    EXPECT_LT(p->fadeSpeed, 0.03);
    // The box is laid around the spawn point: 100 - 40 = 60 on the left and 200 + 40 = 240 at the
    // bottom.
    EXPECT_DOUBLE_EQ(p->boundyLeft, 60);
    EXPECT_DOUBLE_EQ(p->boundyBottom, 240);
    EXPECT_FALSE(p->mouseEnabled());
  }
  // One move has already spawned five, so nine more make 10 * 5 = 50. No ticks() call comes
  // between them, so none has had time to fade away.
  for (int i = 0; i < 9; ++i) runtime.pointerMove(100 + i, 200);
  EXPECT_EQ(trail->particles().size(), 50u);
  EXPECT_EQ(trail->numChildren(), 50);
}

TEST_F(MouseTrailTest, TheSameSeedGivesTheSameParticles) {
  auto other = std::make_shared<MouseTrail>();
  other->seed(7);
  runtime.stage().addChild(other);
  trail->init();
  other->init();
  runtime.pointerMove(50, 50);
  ASSERT_EQ(trail->particles().size(), 5u);
  ASSERT_EQ(other->particles().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(trail->particles()[i]->speedX, other->particles()[i]->speedX);
    EXPECT_DOUBLE_EQ(trail->particles()[i]->speedY, other->particles()[i]->speedY);
    EXPECT_DOUBLE_EQ(trail->particles()[i]->rotation(), other->particles()[i]->rotation());
  }
  // The comparisons above would also pass if the generator gave out one constant value, so two
  // particles of one trail must differ.
  EXPECT_NE(trail->particles()[0]->speedX, trail->particles()[1]->speedX);
}

TEST_F(MouseTrailTest, AParticleOutsideItsBoxIsGoneWithinSevenTicks) {
  trail->init();
  runtime.pointerMove(100, 100);
  auto p = trail->particles().front();
  p->setAlpha(1);
  // Full alpha and no fading of its own leave the box as the only reason for this particle to go.
  p->fadeSpeed = 0;
  p->speedX = 50;
  p->speedY = 0;
  ticks(1);  // moved out of its box: from now on it fades faster on every tick
  EXPECT_DOUBLE_EQ(p->alpha(), 1);
  ticks(5);
  EXPECT_EQ(std::count(trail->particles().begin(), trail->particles().end(), p), 1);
  ticks(1);
  EXPECT_EQ(std::count(trail->particles().begin(), trail->particles().end(), p), 0);
}

TEST_F(MouseTrailTest, PauseLeavesNothingAndSpawnsNoMore) {
  trail->init();
  runtime.pointerMove(100, 100);
  trail->pause();
  EXPECT_TRUE(trail->particles().empty());
  EXPECT_EQ(trail->numChildren(), 0);
  runtime.pointerMove(120, 100);
  ticks(1);
  EXPECT_EQ(trail->numChildren(), 0);
}

TEST_F(MouseTrailTest, TheSparkleHintTakesNoMouseInput) {
  game::SparkleHint s;
  EXPECT_FALSE(s.mouseEnabled());
  EXPECT_FALSE(s.mouseChildren());
}

}  // namespace
}  // namespace steps_test
