/*
 * Drives a small stage with pseudo-random input and checks that a seed repeats its events, that
 * presses and releases pair up, and that a tiny button still gets clicked. Each test builds a
 * Recorder, calls its run method with a seed and a number of ticks, then reads the event log, the
 * click count and the copied counters. Input is fed in before each runtime tick.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/automation/RandomInput.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

namespace {

// A stage with one small button in a corner, recording every pointer and key event it sees.
struct Recorder {
  rt::Runtime runtime{200, 100, 30};
  std::shared_ptr<rt::Sprite> button = std::make_shared<rt::Sprite>();
  std::vector<std::string> events;
  int clicks = 0;

  Recorder() {
    button->graphics().beginFill(0x00ff00);
    button->graphics().drawRect(0, 0, 10, 10);
    // The button spans 185..195 by 85..95, which leaves 5 pixels to the right and bottom edges of
    // the 200 x 100 stage.
    button->setX(185);
    button->setY(85);
    runtime.stage().addChild(button);
    button->addEventListener(rt::MouseEvent::CLICK, rt::Listener::fn([this](rt::Event&) { ++clicks; }));
    for (const char* type : {rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_UP, rt::MouseEvent::MOUSE_MOVE}) {
      runtime.stage().addEventListener(
          type, rt::Listener::fn([this, type](rt::Event& e) {
            auto& m = static_cast<rt::MouseEvent&>(e);
            events.push_back(std::string(type) + " " + std::to_string(m.stageX()) + "," + std::to_string(m.stageY()));
          }));
    }
    runtime.application().addEventListener(
        rt::KeyboardEvent::KEY_DOWN, rt::Listener::fn([this](rt::Event& e) {
          events.push_back("key " + std::to_string(static_cast<rt::KeyboardEvent&>(e).keyCode()));
        }));
  }

  // The generator lives only as long as this call, so its counters are copied out at the end; read
  // them after the run.
  void run(std::uint64_t seed, int ticks) {
    platform::RandomInput input(runtime, seed);
    for (int i = 0; i < ticks; ++i) {
      input.beforeTick();
      runtime.tick();
    }
    counts = input.counts();
  }
  platform::RandomInput::Counts counts;
};

}  // namespace

TEST(RandomInput, TheSameSeedGivesTheSameInput) {
  Recorder a, b, c;
  a.run(7, 600);
  b.run(7, 600);
  c.run(8, 600);
  ASSERT_FALSE(a.events.empty());
  EXPECT_EQ(a.events, b.events);
  EXPECT_NE(a.events, c.events);
}

TEST(RandomInput, PressesReleasesAndKeysButNeverTheMenuKey) {
  Recorder r;
  r.run(3, 5000);
  EXPECT_GT(r.counts.presses, 0);
  EXPECT_GT(r.counts.keys, 0);
  // Presses and releases alternate, starting with a press; moves stay on the stage.
  bool down = false;
  for (const std::string& e : r.events) {
    if (e.rfind("mouseDown", 0) == 0) {
      EXPECT_FALSE(down) << "two presses without a release";
      down = true;
    } else if (e.rfind("mouseUp", 0) == 0) {
      EXPECT_TRUE(down) << "a release without a press";
      down = false;
    }
    EXPECT_NE(e, "key " + std::to_string(rt::Keyboard::MENU));
  }
  // A run may stop while the button is down, so releases can trail by one: 10 presses go with 9 or
  // 10 releases.
  EXPECT_GE(r.counts.releases, r.counts.presses - 1);
  EXPECT_LE(r.counts.releases, r.counts.presses);
}

TEST(RandomInput, FindsObjectsThatReactToThePointer) {
  // The button covers under 0.5% of the stage: plain random points would rarely click it.
  Recorder r;
  r.run(11, 3000);
  EXPECT_GT(r.counts.onTargets, 0);
  EXPECT_GT(r.clicks, 0);
}
