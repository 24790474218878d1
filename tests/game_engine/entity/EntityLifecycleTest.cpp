/*
 * Tests the life of an entity from construction through the stage and back. Probe entities write
 * their hooks to a shared log or to counters, and the tests advance the runtime tick by tick, then
 * compare order and number of calls. Creation depends on being on the stage, while childrenCreated
 * waits in the same single slot that serves delayed calls, so a call scheduled early can push it
 * out. Later tests cover that slot, the separate after-create queue and the small position and
 * removal helpers.
 */
#include <gtest/gtest.h>
#include "game_engine/events/EntityEvent.h"
#include "game_engine/support/EngineTestSupport.h"

namespace {

using enginetest::hookLog;
using enginetest::Probe;
using Log = std::vector<std::string>;

class EntityLifecycle : public enginetest::EngineTest {
 protected:
  /// A clip symbol of Probe class holding Probe children named `kids` on its first frame.
  std::shared_ptr<Probe> makeParent(const std::vector<std::string>& kids, int frames = 1) {
    lib.clip("Kid", 1, enginetest::PROBE_CLASS);
    auto def = lib.clip("Parent", frames, enginetest::PROBE_CLASS);
    for (auto& k : kids) rt::test::TestLibrary::place(*def, "Kid", k, 1, 1);
    auto p = lib.make<Probe>("Parent");
    p->setName("parent");
    return p;
  }
};

// Each child finishes create and childrenCreated before the next child starts, and the parent
// follows both. Only then do the children get siblingsCreated. That makes four pairs, the 8
// entries that must still be the total after three more ticks.
TEST_F(EntityLifecycle, ChildrenPlacedOnTheFirstFrameTickBeforeTheirParent) {
  auto parent = makeParent({"a", "b"});
  int infos = 0;
  parent->addEventListener(game_engine::events::EntityEvent::ENTITY_INFO,
                           rt::Listener::fn([&](rt::Event&) { ++infos; }));
  stage().addChild(parent);
  ticks(1);
  EXPECT_EQ(hookLog(), (Log{"a:create", "a:childrenCreated", "b:create", "b:childrenCreated", "parent:create",
                            "parent:childrenCreated", "a:siblingsCreated", "b:siblingsCreated"}));
  EXPECT_EQ(infos, 3);  // the children's announcements bubble up to the parent
  EXPECT_TRUE(parent->created());
  ticks(3);
  EXPECT_EQ(hookLog().size(), 8u);  // nothing runs twice
}

TEST_F(EntityLifecycle, ChildrenOfAFrameEnteredByPlaybackHearThatSameTick) {
  lib.clip("Kid", 1, enginetest::PROBE_CLASS);
  auto def = lib.clip("Parent", 2, enginetest::PROBE_CLASS);
  rt::test::TestLibrary::place(*def, "Kid", "late", 2, 2);
  auto parent = lib.make<Probe>("Parent");
  parent->setName("parent");
  stage().addChild(parent);
  ticks(1);  // frame 1
  // Drops what frame 1 logged for the parent, so the comparison below sees only what entering
  // frame 2 adds.
  hookLog().clear();
  ticks(1);  // frame 2 is entered in the timeline phase; its child registers before the tick phase
  // There is no siblingsCreated for this child: the parent already had its childrenCreated at
  // frame 1, and that is not repeated for a child that arrives later.
  EXPECT_EQ(hookLog(), (Log{"late:create", "late:childrenCreated"}));
}

TEST_F(EntityLifecycle, OffTheStageChildrenCreatedComesFirstAndCreateWaitsForTheStage) {
  auto e = probe("e");
  // Ticks reach an entity without a parent too, so childrenCreated can run here while create is
  // held back for want of a stage.
  ticks(3);
  EXPECT_EQ(hookLog(), (Log{"e:childrenCreated"}));
  stage().addChild(e);  // the waiting creation check runs on arrival, not at a tick
  EXPECT_EQ(hookLog(), (Log{"e:childrenCreated", "e:create"}));
  ticks(2);
  EXPECT_EQ(e->creates, 1);
}

TEST_F(EntityLifecycle, LeavingAndComingBackRunsDestroyAndCreateAgainWithFreshListeners) {
  auto e = probe("e");
  auto source = std::make_shared<rt::Sprite>();
  // The two counters separate a listener the entity registered from one added straight to the
  // source. Over three pings they end at 2 and 3, because the entity is off the stage for the
  // second ping.
  int heard = 0, heardUnregistered = 0;
  auto onPing = rt::Listener::fn([&](rt::Event&) { ++heard; });
  // Attaching in create is what makes the listener return: leaving the stage drops it, and the
  // next create attaches it once more.
  e->onCreate = [&](Probe& self) { self.listenWhileVisible(source.get(), "ping", onPing); };
  source->addEventListener("ping", rt::Listener::fn([&](rt::Event&) { ++heardUnregistered; }));
  stage().addChild(e);
  ticks(1);
  source->dispatchEvent("ping");
  EXPECT_EQ(heard, 1);

  stage().removeChild(e.get());
  EXPECT_FALSE(e->created());
  EXPECT_EQ(e->destroys, 1);
  EXPECT_TRUE(e->registerEmptyAtDestroy);  // destroy runs after the listeners went
  source->dispatchEvent("ping");
  EXPECT_EQ(heard, 1);  // the registered listener went with the stage

  stage().addChild(e);
  EXPECT_EQ(e->creates, 1);  // the re-armed check waits for the next tick
  ticks(1);
  EXPECT_EQ(e->creates, 2);
  source->dispatchEvent("ping");
  EXPECT_EQ(heard, 2);  // attached again, once
  EXPECT_EQ(heardUnregistered, 3);
  // childrenCreated belongs to construction and not to the stage, so coming back runs create a
  // second time but leaves this count at 1.
  EXPECT_EQ(e->childrenCreatedCalls, 1);
}

TEST_F(EntityLifecycle, AnAncestorLeavingTheStageDestroysTheEntity) {
  auto holder = std::make_shared<rt::Sprite>();
  auto e = probe("e");
  holder->addChild(e);
  stage().addChild(holder);
  ticks(1);
  // The entity keeps its own parent here; only the holder leaves. Destruction therefore has to
  // follow the loss of the stage, not a change of the direct parent.
  stage().removeChild(holder.get());
  EXPECT_EQ(e->destroys, 1);
  EXPECT_FALSE(e->created());
}

TEST_F(EntityLifecycle, ToCreateFalseKeepsEntityAndEntityDescendantsUncreated) {
  auto top = probe("top");
  auto kid = probe("kid");
  auto plain = std::make_shared<rt::MovieClip>();  // not an entity: the descent stops here
  auto behindPlain = probe("behindPlain");
  plain->addChild(behindPlain);
  top->addChild(kid);
  top->addChild(plain);
  // Set before the entity reaches the stage, since creation could otherwise happen by the first
  // tick. The setting passes from top to kid.
  top->toCreate(false);
  stage().addChild(top);
  ticks(2);
  EXPECT_EQ(top->creates, 0);
  EXPECT_EQ(kid->creates, 0);
  EXPECT_EQ(behindPlain->creates, 1);
  stage().removeChild(top.get());
  EXPECT_EQ(top->destroys, 0);  // never created: no clean-up and no destroy
  EXPECT_EQ(kid->destroys, 0);
}

// Walking the live child list by index would fail here: once a leaves slot 0, b moves into it, and
// a step to slot 1 would land on c and skip b. The test expects all three calls and only c left as
// a child.
TEST_F(EntityLifecycle, SiblingsCreatedReachesEveryChildOnceEvenWhenChildrenLeave) {
  auto parent = makeParent({"a", "b", "c"});
  // a and b leave during their own call; c must still get its call.
  for (const char* n : {"a", "b"})
    dynamic_cast<Probe*>(parent->getChildByName(n))->onSiblingsCreated = [](Probe& p) { p.remove(); };
  stage().addChild(parent);
  ticks(2);
  EXPECT_EQ(parent->numChildren(), 1);
  EXPECT_EQ(parent->getChildAt(0)->name(), "c");
  // The log also holds the create and childrenCreated entries, so the siblingsCreated ones are
  // picked out in their order before comparing.
  Log sib;
  for (auto& l : hookLog())
    if (l.find("siblingsCreated") != std::string::npos) sib.push_back(l);
  EXPECT_EQ(sib, (Log{"a:siblingsCreated", "b:siblingsCreated", "c:siblingsCreated"}));
}

// --- the delayed-call slot ------------------------------------------------------------------

TEST_F(EntityLifecycle, ASecondDelayedCallReplacesThePendingOneIncludingChildrenCreated) {
  auto e = probe("e");
  stage().addChild(e);
  Log calls;
  // The slot already holds childrenCreated from construction. Scheduling f pushes that out, and
  // scheduling g pushes out f, so of the three only g runs, at tick 1. The later ticks go past the
  // 2 frames f asked for, to show that it is really gone.
  e->execAfterNoFrames([&] { calls.push_back("f"); }, 2);
  e->execAfterNoFrames([&] { calls.push_back("g"); }, 1);
  ticks(1);
  EXPECT_EQ(calls, (Log{"g"}));
  ticks(3);
  EXPECT_EQ(calls, (Log{"g"}));
  EXPECT_EQ(e->childrenCreatedCalls, 0);  // the construction-time call was replaced too
  EXPECT_FALSE(e->hasDelayedCall());
}

TEST_F(EntityLifecycle, ZeroFramesCallsAtOnceAndLeavesTheSlotAlone) {
  auto e = probe("e");
  bool called = false;
  // A count of 0 runs the function inside this call, without using the slot. childrenCreated is
  // still waiting there and runs at the next tick.
  e->execAfterNoFrames([&] { called = true; }, 0);
  EXPECT_TRUE(called);
  ticks(1);
  EXPECT_EQ(e->childrenCreatedCalls, 1);
}

/// An entity that schedules a call in its constructor, as a derived class may.
class EagerProbe : public Probe {
  RT_CLASS(EagerProbe, Probe)
  EagerProbe() {
    // The base part is constructed first and has already put childrenCreated in the slot, so this
    // call replaces it.
    execAfterNoFrames([this] { fired = true; }, 1);
  }
  bool fired = false;
};

TEST_F(EntityLifecycle, ACallScheduledInTheConstructorCostsChildrenCreatedAndSiblingsCreated) {
  lib.clip("Kid", 1, enginetest::PROBE_CLASS);
  auto def = lib.clip("Eager", 1, "tests.engine::EagerProbe");
  rt::test::TestLibrary::place(*def, "Kid", "kid", 1, 1);
  auto e = lib.make<EagerProbe>("Eager");
  stage().addChild(e);
  ticks(2);
  EXPECT_TRUE(e->fired);
  EXPECT_EQ(e->childrenCreatedCalls, 0);
  // The child gets siblingsCreated as a result of its parent's childrenCreated. As the parent's
  // call was replaced, the child goes without, although it is an ordinary Probe itself.
  EXPECT_EQ(dynamic_cast<Probe*>(e->getChildByName("kid"))->siblingsCreatedCalls, 0);
}

TEST_F(EntityLifecycle, DelayedCallTimingFollowsTheHandlerOrder) {
  struct Case {
    const char* what;
    std::function<void(Probe&, std::vector<uint64_t>&, rt::Runtime&)> arrange;
    std::vector<uint64_t> firedAtTicks;
  };
  // In the first case the outer call fires at tick 2 and schedules another with count 1, which
  // fires at 3 and not within the same tick. In the second, create runs during tick 1 and the
  // countdown comes after it in that tick, so a one-frame delay ends at tick 1 already.
  std::vector<Case> cases = {
      {"scheduled from the fired function: waits its own count from the next tick",
       [](Probe& p, std::vector<uint64_t>& at, rt::Runtime& r) {
         p.execAfterNoFrames(
             [&p, &at, &r] {
               at.push_back(r.tickCount());
               p.execAfterNoFrames([&at, &r] { at.push_back(r.tickCount()); }, 1);
             },
             2);
       },
       {2, 3}},
      {"scheduled in create at the first tick: the countdown runs after the creation check",
       [](Probe& p, std::vector<uint64_t>& at, rt::Runtime& r) {
         p.onCreate = [&at, &r](Probe& self) { self.delayCallOneFrame([&at, &r] { at.push_back(r.tickCount()); }); };
       },
       {1}},
      {"three frames",
       [](Probe& p, std::vector<uint64_t>& at, rt::Runtime& r) {
         p.execAfterNoFrames([&at, &r] { at.push_back(r.tickCount()); }, 3);
       },
       {3}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = probe("e");
    std::vector<uint64_t> at;
    // One runtime serves all the cases and its tick count keeps growing, by 5 a case. Subtracting
    // the start makes the recorded ticks comparable with the table.
    uint64_t start = runtime.tickCount();
    c.arrange(*e, at, runtime);
    stage().addChild(e);
    // Five ticks outlast the longest expected wait of 3, so a call that fired again would show up
    // as an extra entry.
    ticks(5);
    for (auto& t : at) t -= start;
    EXPECT_EQ(at, c.firedAtTicks);
    stage().removeChild(e.get());
  }
}

// --- the after-create queue -------------------------------------------------------------------

TEST_F(EntityLifecycle, AfterCreateQueueWaitsForCreationAndRunsInOrder) {
  auto e = probe("e");
  Log calls;
  // Unlike the delayed-call slot, this queue keeps every function given to it: f2 joins f1 instead
  // of replacing it.
  e->execAfterCreate([&] { calls.push_back("f1"); });
  e->execAfterCreate([&] { calls.push_back("f2"); });
  ticks(2);
  EXPECT_TRUE(calls.empty());  // off the stage: not created
  stage().addChild(e);
  EXPECT_TRUE(calls.empty());  // created now, the queue is checked at the next tick
  ticks(1);
  EXPECT_EQ(calls, (Log{"f1", "f2"}));
  e->execAfterCreate([&] { calls.push_back("g"); });  // already created: the next tick
  ticks(1);
  EXPECT_EQ(calls, (Log{"f1", "f2", "g"}));
}

// --- helpers -------------------------------------------------------------------------------------

TEST_F(EntityLifecycle, SetRotReducesIntoATurnAndSetPosCopiesAnythingWithXY) {
  auto e = probe("e");
  // Whole turns are added or taken away until the angle lies from 0 up to but not including 360:
  // -90 + 360 = 270, 725 - 720 = 5, and 360 itself becomes 0.
  for (auto [in, out] : std::vector<std::pair<double, double>>{{-90, 270}, {725, 5}, {360, 0}, {0, 0}}) {
    e->setRot(in);
    EXPECT_DOUBLE_EQ(e->rotation(), out) << in;
  }
  e->setPos(rt::Point{3, 4});
  EXPECT_EQ(e->x(), 3);
  EXPECT_EQ(e->y(), 4);
  auto other = std::make_shared<rt::Sprite>();
  other->setX(-7);
  other->setY(8.5);
  e->setPos(other.get());
  EXPECT_EQ(e->x(), -7);
  EXPECT_EQ(e->y(), 8.5);
}

TEST_F(EntityLifecycle, RemoveServesAsAListener) {
  auto e = probe("e");
  stage().addChild(e);
  auto button = std::make_shared<rt::Sprite>();
  // The handler wraps remove as a listener, so an event from an unrelated dispatcher can take the
  // entity off its parent.
  button->addEventListener("click", e->removeHandler());
  button->dispatchEvent("click");
  EXPECT_EQ(e->parent(), nullptr);
  e->remove();  // no parent: nothing
}

}  // namespace

// The text must equal the class name given to the "Eager" clip above, which is how the test
// library's symbol is tied to this class.
RT_DEFINE_CLASS(EagerProbe, "tests.engine::EagerProbe")
