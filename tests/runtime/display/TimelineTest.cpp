#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "TestLibrary.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Trace.h"

namespace {

std::vector<std::string> g_log;

/// Records what it saw at construction, and ticks.
class Probe : public rt::MovieClip {
  RT_CLASS(Probe, rt::MovieClip)
  Probe() {
    nameInConstructor = name();
    childSeenInConstructor = getChildByName("kid") != nullptr;
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Probe::onTick));
    g_log.push_back("construct " + std::string(childSeenInConstructor ? "with kid" : "alone"));
  }
  void onTick(rt::Event&) { g_log.push_back("tick " + (name().empty() ? std::string("?") : name())); }
  bool childSeenInConstructor = false;
  std::string nameInConstructor;
  double speed = 0;
};

}  // namespace

RT_DEFINE_CLASS(Probe, "tests.timeline::Probe", b.property("speed", &Probe::speed);)

namespace {

using rt::test::TestLibrary;

class Timeline : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  rt::Runtime runtime{800, 600, 30};
  TestLibrary lib;
};

TEST_F(Timeline, ChildrenExistBeforeTheConstructorBodyAndTickFirst) {
  auto kid = lib.clip("kidSym", 1, "tests.timeline::Probe");
  auto parent = lib.clip("parentSym", 1, "tests.timeline::Probe");
  auto& span = TestLibrary::place(*parent, "kidSym", "kid", 1, 1);
  span.properties.push_back({"speed", 3.0});
  auto p = lib.make<Probe>("parentSym");
  p->setName("parent");
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->childSeenInConstructor);
  auto* k = dynamic_cast<Probe*>(p->getChildByName("kid"));
  ASSERT_TRUE(k);
  EXPECT_DOUBLE_EQ(k->speed, 3.0);
  EXPECT_EQ(k->nameInConstructor, "kid");  // named before its constructor body
  EXPECT_EQ(p->nameInConstructor, "");
  runtime.tick();
  // Off the stage too, children registered first hear the tick first.
  EXPECT_EQ(g_log, (std::vector<std::string>{"construct alone", "construct with kid", "tick kid", "tick parent"}));
}

TEST_F(Timeline, SpansKeepTheirObjectAndOthersAreMadeAnew) {
  lib.square("sq", 10);
  auto d = lib.clip("clip", 4);
  TestLibrary::place(*d, "sq", "always", 1, 4);
  TestLibrary::place(*d, "sq", "early", 1, 2);
  TestLibrary::place(*d, "sq", "late", 3, 4);
  auto mc = lib.make("clip");
  runtime.stage().addChild(mc);
  auto* always = mc->getChildByName("always");
  auto* early = mc->getChildByName("early");
  ASSERT_TRUE(always && early);
  EXPECT_EQ(mc->getChildByName("late"), nullptr);
  mc->gotoAndStop(2);
  EXPECT_EQ(mc->getChildByName("early"), early);
  mc->gotoAndStop(3);
  EXPECT_EQ(mc->getChildByName("early"), nullptr);
  EXPECT_NE(mc->getChildByName("late"), nullptr);
  EXPECT_EQ(mc->getChildByName("always"), always);
  std::weak_ptr<rt::DisplayObject> lateFirst = mc->getChildByName("late")->self<rt::DisplayObject>();
  mc->gotoAndStop(1);
  mc->gotoAndStop(4);
  EXPECT_TRUE(lateFirst.expired());  // re-entering makes a new object
  EXPECT_EQ(mc->getChildByName("always"), always);
  EXPECT_EQ(mc->getChildIndex(always), 0);  // depth order
}

TEST_F(Timeline, PlaybackLoopsAndRunsScriptsInTheirPhase) {
  auto d = lib.clip("clip", 3);
  auto mc = lib.make("clip");
  runtime.stage().addChild(mc);
  std::vector<int> frames;
  mc->addFrameScript(1, [&] { frames.push_back(1); });
  mc->addFrameScript(3, [&] { frames.push_back(-3); });
  mc->addFrameScript(3, [&] { frames.push_back(3); });  // replaces the first script of frame 3
  mc->addEventListener(rt::Event::ENTER_FRAME,
                       rt::Listener::fn([&](rt::Event&) { frames.push_back(100 + mc->currentFrame()); }));
  for (int i = 0; i < 4; ++i) runtime.tick();
  // A new clip shows frame 1 (and runs its script) in its first tick; then 2, 3 and back to 1.
  EXPECT_EQ(frames, (std::vector<int>{101, 1, 102, 103, 3, 101, 1}));
}

TEST_F(Timeline, GoToRunsTheFrameScriptAtOnceAndSameFrameDoesNothing) {
  auto d = lib.clip("clip", 5);
  d->labels["end"] = 5;
  auto mc = lib.make("clip");
  int runs = 0;
  mc->addFrameScript(5, [&] { ++runs; });
  mc->gotoAndStop("end");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(mc->currentFrame(), 5);
  EXPECT_FALSE(mc->isPlaying());
  mc->gotoAndStop(5);
  EXPECT_EQ(runs, 1);
  mc->gotoAndStop(99);  // clamped
  EXPECT_EQ(mc->currentFrame(), 5);
  mc->nextFrame();
  EXPECT_EQ(mc->currentFrame(), 5);
  mc->gotoAndStop("nowhere");
  EXPECT_EQ(mc->currentFrame(), 5);
  EXPECT_EQ(mc->currentFrameLabel(), "end");
}

TEST_F(Timeline, ContentActionsAndNestedTimelines) {
  auto inner = lib.clip("inner", 3);
  auto outer = lib.clip("outer", 4);
  outer->actions.resize(4);
  outer->actions[2].push_back({"stop", {}, "test:3"});  // stop on frame 3
  TestLibrary::place(*outer, "inner", "in", 1, 4);
  auto mc = lib.make("outer");
  runtime.stage().addChild(mc);
  for (int i = 0; i < 5; ++i) runtime.tick();
  EXPECT_EQ(mc->currentFrame(), 3);
  EXPECT_FALSE(mc->isPlaying());
  auto* in = dynamic_cast<rt::MovieClip*>(mc->getChildByName("in"));
  ASSERT_TRUE(in);
  EXPECT_EQ(in->currentFrame(), 2);  // shows 1, then 2, 3, 1, 2: it runs on after its parent stopped
}

TEST_F(Timeline, MaskRelationFromContent) {
  lib.square("sq", 10);
  auto d = lib.clip("clip", 1);
  TestLibrary::place(*d, "sq", "art", 1, 1);
  TestLibrary::place(*d, "sq", "m", 1, 1);
  d->spans[0].maskName = "m";
  auto mc = lib.make("clip");
  auto* art = mc->getChildByName("art");
  auto* m = mc->getChildByName("m");
  ASSERT_TRUE(art && m);
  EXPECT_EQ(art->mask().get(), m);
  EXPECT_TRUE(m->isMask());
}

}  // namespace

namespace {

/// How many clips deep the chain of "self" children under `top` goes.
int selfDepth(rt::MovieClip* top) {
  int depth = 0;
  for (auto* c = top; c; c = dynamic_cast<rt::MovieClip*>(c->getChildByName("self"))) ++depth;
  return depth;
}

// A clip that places itself on frame 2 and gets there by a go-to in its frame-1 action (every
// copy queues the action again) or by playing to it and stopping (one level more per tick): the tree stops
// growing at the nesting bound, with one message naming the placement.
TEST_F(Timeline, AClipThatContainsItselfStopsNestingAtTheBound) {
  struct Case {
    const char* name;
    bool goToOnFrame1;
    int ticks;
  };
  for (const Case& c : {Case{"go-to", true, 2}, Case{"playing", false, 2 * rt::MovieClip::MAX_NESTING + 10}}) {
    TestLibrary library;
    auto a = library.clip("A", 2);
    TestLibrary::place(*a, "A", "self", 2, 2);
    if (c.goToOnFrame1)
      a->actions = {{rt::FrameAction{"gotoAndStop", {2.0}, "test:action"}}};
    else
      a->actions = {{}, {rt::FrameAction{"stop", {}, "test:action"}}};
    std::vector<std::string> lines;
    rt::setTraceSink([&](const std::string& l) { lines.push_back(l); });
    auto top = library.make("A");
    runtime.stage().addChild(top);
    for (int t = 0; t < c.ticks; ++t) runtime.tick();
    rt::setTraceSink({});
    int depth = selfDepth(top.get());
    EXPECT_GT(depth, rt::MovieClip::MAX_NESTING / 2) << c.name;
    EXPECT_LT(depth, rt::MovieClip::MAX_NESTING) << c.name;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find("test:self: clip \"A\" is not made: clips are nested"), std::string::npos) << lines[0];
    EXPECT_FALSE(runtime.quitRequested()) << c.name;  // a player's run carries on
    runtime.stage().removeChild(top.get());
  }
}

// Headless and scripted runs end with status 1 on such a fault instead of carrying on.
TEST_F(Timeline, AContentFaultEndsARunThatMustNotPassOnIt) {
  TestLibrary library;
  auto a = library.clip("A", 2);
  TestLibrary::place(*a, "A", "self", 2, 2);
  a->actions = {{rt::FrameAction{"gotoAndStop", {2.0}, "test:action"}}};
  std::vector<std::string> lines;
  rt::setTraceSink([&](const std::string& l) { lines.push_back(l); });
  runtime.setEndOnContentFault(true);
  auto top = library.make("A");
  runtime.stage().addChild(top);
  runtime.tick();
  rt::setTraceSink({});
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(runtime.quitRequested());
  EXPECT_EQ(runtime.exitStatus(), 1);
}

// A clip deep in the tree whose go-to makes a long first-frame chain: the chain's levels count
// from where the clip is, although each link builds its own first frame before it has a parent.
TEST_F(Timeline, NestingCountsTheAncestorsOfAClipThatBuildsAChain) {
  TestLibrary library;
  const int chain = rt::MovieClip::MAX_NESTING / 2;
  for (int i = 0; i < chain; ++i) {
    auto c = library.clip("C" + std::to_string(i));
    if (i + 1 < chain) TestLibrary::place(*c, "C" + std::to_string(i + 1), "next", 1, 1);
  }
  auto x = library.clip("X", 2);
  TestLibrary::place(*x, "C0", "next", 2, 2);
  rt::DisplayObjectContainer* holder = &runtime.stage();
  for (int i = 0; i < chain; ++i) {
    auto s = std::make_shared<rt::Sprite>();
    holder->addChild(s);
    holder = s.get();
  }
  auto clip = library.make("X");
  holder->addChild(clip);
  std::vector<std::string> lines;
  rt::setTraceSink([&](const std::string& l) { lines.push_back(l); });
  clip->gotoAndStop(2);
  rt::setTraceSink({});
  int depth = 0;
  for (rt::DisplayObject* d = clip->getChildByName("next"); d;
       d = dynamic_cast<rt::DisplayObjectContainer*>(d)->getChildByName("next"))
    ++depth;
  EXPECT_LT(depth, chain - 1);  // cut short: the chain would pass the bound under its ancestors
  EXPECT_GT(depth, 0);
  EXPECT_EQ(lines.size(), 1u);
  runtime.stage().removeChildren();
}

TEST_F(Timeline, AGoToIntoAMotionSpanShowsTheLookOfTheFrameEntered) {
  lib.clip("box", 1);
  auto parent = lib.clip("fadeSym", 30);
  // The box fades in and slides from frame 10 to frame 20, then holds to frame 30.
  auto& span = TestLibrary::place(*parent, "box", "box", 10, 30);
  for (int f = 10; f <= 30; ++f) {
    rt::PlacementState look;
    double t = std::min(1.0, (f - 10) / 10.0);
    look.alpha = t;
    look.matrix.tx = 100 * t;
    span.frames.push_back(look);
  }
  struct Case {
    int frame;
    double alpha, x;
  };
  for (const Case& c : {Case{30, 1.0, 100.0}, Case{15, 0.5, 50.0}, Case{10, 0.0, 0.0}}) {
    SCOPED_TRACE("go to frame " + std::to_string(c.frame));
    auto clip = lib.make<rt::MovieClip>("fadeSym");
    clip->gotoAndStop(c.frame);
    auto* box = clip->getChildByName("box");
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->alpha(), c.alpha);
    EXPECT_DOUBLE_EQ(box->x(), c.x);
  }
}

}  // namespace
