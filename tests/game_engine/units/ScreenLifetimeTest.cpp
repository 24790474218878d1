// A screen that ends while its buttons, tweens and delayed calls are still pending: none of them
// may call into it afterwards (under ASan a call into the freed screen aborts the test).
#include <gtest/gtest.h>
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/buttons/MovieButton.h"
#include "game_engine/units/ScreenFixture.h"
#include "game_engine/units/Unit.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Sprite.h"

namespace screens_test {

/// Calls that reached a probe screen, counted outside it so a call after its end is seen.
struct ProbeCalls {
  int clicks = 0;
  int rollOvers = 0;
  int tweenUpdates = 0;
  int tweenCompletions = 0;
  int delayedCalls = 0;
  int frameScripts = 0;
  int slotCalls = 0;
  int total() const {
    return clicks + rollOvers + tweenUpdates + tweenCompletions + delayedCalls + frameScripts + slotCalls;
  }
};
ProbeCalls g_calls;

/// A unit that, once created, leaves something pending in every way a screen can: its wired
/// buttons, a roll-over handler, a tween of a clip it does not own, delayed calls in seconds and
/// in ticks, a frame script on a clip it does not own, and its own delayed-call slot.
class PendingScreen : public game_engine::units::Unit {
  RT_CLASS(PendingScreen, game_engine::units::Unit)

  std::shared_ptr<rt::Sprite> tweened;   ///< kept by the test
  std::shared_ptr<rt::MovieClip> clock;  ///< kept by the test

 protected:
  void init() override {
    if (auto* hover = dynamic_cast<game_engine::buttons::MovieButton*>(getChildByName("hover_button")))
      hover->roll_over_function = rt::Listener(this, &PendingScreen::rolledOver);
    auto& tweens = requireRuntime().tweens();
    rt::TweenOptions o;
    o.duration = 1;
    o.onUpdate = rt::lifeBound(this, [](PendingScreen& s) { ++g_calls.tweenUpdates, s.noted(); });
    o.onComplete = rt::lifeBound(this, [](PendingScreen& s) { ++g_calls.tweenCompletions, s.noted(); });
    tweens.to(*this, *tweened, {{"x", 100}}, o);
    tweens.delayedCall(*this, 0.5, [this] { ++g_calls.delayedCalls, noted(); });
    tweens.delayedCall(
        *this, 5, [this] { ++g_calls.delayedCalls, noted(); }, true);
    clock->addFrameScript(3, rt::lifeBound(this, [](PendingScreen& s) { ++g_calls.frameScripts, s.noted(); }));
    execAfterNoFrames([this] { ++g_calls.slotCalls, noted(); }, 4);
  }
  void clickNext(rt::MouseEvent&) override { ++g_calls.clicks, noted(); }

 private:
  void rolledOver(rt::MouseEvent&) { ++g_calls.rollOvers, noted(); }
  // Touches the screen's own memory, so a call after its end is a use after free.
  void noted() { _notes.push_back(g_calls.total()); }
  std::vector<int> _notes;
};

}  // namespace screens_test

RT_DEFINE_CLASS(screens_test::PendingScreen, "screens_test::PendingScreen")

namespace screens_test {
namespace {

class ScreenLifetimeTest : public ScreenTest {
 protected:
  ScreenLifetimeTest() {
    g_calls = {};
    auto hover = lib.clip("hover", 3, "game_engine.buttons::MovieButton");
    rt::test::TestLibrary::place(*hover, "square", "art", 1, 3);
    auto def = lib.clip("pending", 1, "screens_test::PendingScreen");
    def->spans.clear();
    rt::test::TestLibrary::place(*def, "button", "next_button", 1, 1);
    rt::test::TestLibrary::place(*def, "hover", "hover_button", 1, 1);
    lib.clip("clock", 5);
    clock = lib.make<rt::MovieClip>("clock");
  }

  /// A pending screen on the navigator, created, with everything armed.
  std::shared_ptr<PendingScreen> armedScreen() {
    auto screen = lib.make<PendingScreen>("pending");
    screen->tweened = tweened;
    screen->clock = clock;
    nav->addChild(screen);
    tick();  // created: init() arms everything
    return screen;
  }

  std::shared_ptr<rt::Sprite> tweened = std::make_shared<rt::Sprite>();
  std::shared_ptr<rt::MovieClip> clock;
};

TEST_F(ScreenLifetimeTest, EverythingArmedReachesALivingScreen) {
  runtime.stage().addChild(clock);
  auto screen = armedScreen();
  auto* next = screen->getChildByName("next_button");
  auto* hover = screen->getChildByName("hover_button");
  hover->setX(200);
  tick(40);
  auto p = hover->localToGlobal({20, 20});
  runtime.pointerMove(p.x, p.y);
  click(*next);
  EXPECT_EQ(g_calls.clicks, 1);
  EXPECT_EQ(g_calls.rollOvers, 1);
  EXPECT_GT(g_calls.tweenUpdates, 0);
  EXPECT_EQ(g_calls.tweenCompletions, 1);
  EXPECT_EQ(g_calls.delayedCalls, 2);
  EXPECT_GE(g_calls.frameScripts, 1);
  EXPECT_EQ(g_calls.slotCalls, 1);
  EXPECT_DOUBLE_EQ(tweened->x(), 100);
}

TEST_F(ScreenLifetimeTest, AScreenDestroyedWithEverythingPendingIsNeverCalled) {
  runtime.stage().addChild(clock);
  auto screen = armedScreen();
  // The buttons outlive the screen, as a remembered clip or a list elsewhere may keep them.
  auto next = screen->getChildByName("next_button")->self<game_engine::buttons::BaseButton>();
  auto hover = screen->getChildByName("hover_button")->self<game_engine::buttons::MovieButton>();
  ASSERT_TRUE(next && hover);
  ASSERT_FALSE(next->clickFunction().empty());
  const ProbeCalls before = g_calls;  // the tween has made its first step
  std::weak_ptr<PendingScreen> gone = screen;
  nav->removeChild(screen.get());
  screen.reset();
  ASSERT_TRUE(gone.expired()) << "the screen must really be destroyed for this test";

  // Everything it left behind comes due, and the buttons are pressed again on the stage.
  runtime.stage().addChild(next);
  runtime.stage().addChild(hover);
  hover->setX(200);
  tick(2);
  const double xAtEnd = tweened->x();
  tick(60);
  click(*next);
  auto p = hover->localToGlobal({20, 20});
  runtime.pointerMove(p.x, p.y);
  click(*hover);
  tick(2);
  EXPECT_EQ(g_calls.total(), before.total());
  EXPECT_EQ(g_calls.tweenUpdates, before.tweenUpdates);
  EXPECT_DOUBLE_EQ(tweened->x(), xAtEnd);  // the screen's tween stopped with it
  EXPECT_EQ(runtime.tweens().activeCount(), 0u);
  EXPECT_TRUE(next->clickFunction().empty() || !next->clickFunction().alive());
}

}  // namespace
}  // namespace screens_test
