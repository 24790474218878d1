/*
 * Pins down how events travel through a chain of sprites and how listeners are stored, ordered,
 * compared and dropped. The Events fixture nests c in b in a, so an event sent from c passes a and
 * b on the way down and, if it bubbles, b and a on the way up. Listeners write to a log or a local
 * vector, and the tests compare the whole sequence, so an extra call fails as surely as a lost
 * one. The last test needs no chain and uses a single sprite.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "runtime/display/Runtime.h"
#include "runtime/display/Sprite.h"

namespace {

using rt::Event;
using rt::Listener;

// Logs "tag:phase" for each call. It derives from rt::Object so that a Listener can be made from
// the object and its method; the log is borrowed and must outlive it.
struct Recorder : rt::Object {
  std::vector<std::string>* log;
  std::string tag;
  Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  void on(Event& e) {
    // Indexed by the numeric value of the phase, so the order has to follow the EventPhase enum.
    const char* ph[] = {"none", "capture", "target", "bubble"};
    log->push_back(tag + ":" + ph[static_cast<int>(e.eventPhase())]);
  }
};

class Events : public ::testing::Test {
 protected:
  // Declared first, so it exists before the sprites are made and goes away after them.
  rt::Runtime runtime;
  std::shared_ptr<rt::Sprite> a = std::make_shared<rt::Sprite>();
  std::shared_ptr<rt::Sprite> b = std::make_shared<rt::Sprite>();
  std::shared_ptr<rt::Sprite> c = std::make_shared<rt::Sprite>();
  std::vector<std::string> log;
  void SetUp() override {
    a->addChild(b);
    b->addChild(c);
  }
};

TEST_F(Events, CaptureTargetBubbleOrder) {
  Recorder ra(&log, "a"), rb(&log, "b"), rc(&log, "c");
  // Each sprite gets its recorder twice, for capture and for the rest. c still logs once, because
  // a capture listener is not called at the target itself.
  for (auto [d, r] : {std::pair{a.get(), &ra}, {b.get(), &rb}, {c.get(), &rc}}) {
    d->addEventListener("ping", Listener(r, &Recorder::on), true);
    d->addEventListener("ping", Listener(r, &Recorder::on), false);
  }
  Event bubbling("ping", true);
  c->dispatchEvent(bubbling);
  EXPECT_EQ(log, (std::vector<std::string>{"a:capture", "b:capture", "c:target", "b:bubble", "a:bubble"}));
  log.clear();
  // Without bubbling the capture pass still takes place; only the way back up is missing.
  Event plain("ping", false);
  c->dispatchEvent(plain);
  EXPECT_EQ(log, (std::vector<std::string>{"a:capture", "b:capture", "c:target"}));
}

TEST_F(Events, PrioritiesThenOrderOfAdding) {
  std::vector<int> order;
  c->addEventListener("x", Listener::fn([&](Event&) { order.push_back(1); }), false, 0);
  c->addEventListener("x", Listener::fn([&](Event&) { order.push_back(2); }), false, 5);
  c->addEventListener("x", Listener::fn([&](Event&) { order.push_back(3); }), false, 0);
  c->addEventListener("x", Listener::fn([&](Event&) { order.push_back(4); }), false, 9999999);
  c->dispatchEvent("x");
  // Higher priority goes first: 9999999, then 5. Listeners 1 and 3 share priority 0 and keep the
  // order in which they were added.
  EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3}));
}

TEST_F(Events, StopAndStopImmediately) {
  std::vector<std::string> seen;
  c->addEventListener("x", Listener::fn([&](Event& e) {
                        seen.push_back("c1");
                        // The other listeners on c still run, so c2 is logged, but the event never
                        // reaches b.
                        e.stopPropagation();
                      }));
  c->addEventListener("x", Listener::fn([&](Event&) { seen.push_back("c2"); }));
  b->addEventListener("x", Listener::fn([&](Event&) { seen.push_back("b"); }));
  c->dispatchEvent("x", true);
  EXPECT_EQ(seen, (std::vector<std::string>{"c1", "c2"}));

  seen.clear();
  auto d = std::make_shared<rt::Sprite>();
  d->addEventListener("y", Listener::fn([&](Event& e) {
                        seen.push_back("d1");
                        // Stronger than stopPropagation: even the next listener on the same object
                        // is skipped.
                        e.stopImmediatePropagation();
                      }));
  d->addEventListener("y", Listener::fn([&](Event&) { seen.push_back("d2"); }));
  d->dispatchEvent("y");
  EXPECT_EQ(seen, (std::vector<std::string>{"d1"}));
}

TEST_F(Events, ListenerIdentityIsObjectAndMethod) {
  Recorder r(&log, "r");
  c->addEventListener("x", Listener(&r, &Recorder::on));
  c->addEventListener("x", Listener(&r, &Recorder::on));  // same listener: kept once
  c->dispatchEvent("x");
  EXPECT_EQ(log.size(), 1u);
  c->addEventListener("x", Listener(&r, &Recorder::on), true);  // capture flag makes another entry
  c->removeEventListener("x", Listener(&r, &Recorder::on));     // a freshly made value removes it
  EXPECT_TRUE(c->hasEventListener("x"));                        // the capture one is still there
  c->removeEventListener("x", Listener(&r, &Recorder::on), true);
  EXPECT_FALSE(c->hasEventListener("x"));

  Recorder other(&log, "o");
  EXPECT_FALSE(Listener(&r, &Recorder::on) == Listener(&other, &Recorder::on));
  // A Listener made from a lambda is equal to its own copies only. Another fn() call gives a
  // different listener even for the same code, so whoever wants to remove one later must keep the
  // value.
  auto f = Listener::fn([](Event&) {});
  auto copy = f;
  EXPECT_TRUE(f == copy);
  EXPECT_FALSE(f == Listener::fn([](Event&) {}));
}

TEST_F(Events, DeadOwnersAreDroppedNotCalled) {
  auto r = std::make_unique<Recorder>(&log, "r");
  c->addEventListener("x", Listener(r.get(), &Recorder::on), false, 0, true);
  EXPECT_TRUE(c->hasEventListener("x"));
  r.reset();
  // The entry no longer counts as soon as its owner is gone, before any dispatch has had a chance
  // to clear it out.
  EXPECT_FALSE(c->hasEventListener("x"));
  c->dispatchEvent("x");
  EXPECT_TRUE(log.empty());
}

TEST_F(Events, RemovedDuringDispatchIsNotCalledAddedWaits) {
  std::vector<int> order;
  // Both are kept in variables because the first listener needs these very values to remove and
  // add them.
  auto second = Listener::fn([&](Event&) { order.push_back(2); });
  auto late = Listener::fn([&](Event&) { order.push_back(3); });
  c->addEventListener("x", Listener::fn([&](Event&) {
                        order.push_back(1);
                        c->removeEventListener("x", second);
                        c->addEventListener("x", late);
                      }));
  c->addEventListener("x", second);
  c->dispatchEvent("x");
  EXPECT_EQ(order, (std::vector<int>{1}));
  c->dispatchEvent("x");
  // The second round runs 1 again and then late, which was added in the first. Listener 1 adds
  // late once more, but an equal listener is kept once, so 3 appears a single time.
  EXPECT_EQ(order, (std::vector<int>{1, 1, 3}));
}

TEST_F(Events, TargetAndCurrentTargetAndRedispatchCopies) {
  rt::EventDispatcher* target = nullptr;
  rt::EventDispatcher* current = nullptr;
  b->addEventListener("x", Listener::fn([&](Event& e) {
                        target = e.target();
                        current = e.currentTarget();
                      }));
  Event e("x", true);
  c->dispatchEvent(e);
  EXPECT_EQ(target, c.get());
  EXPECT_EQ(current, b.get());
  EXPECT_EQ(e.target(), c.get());
  b->dispatchEvent(e);  // re-dispatch goes out as a copy with a new target
  EXPECT_EQ(target, b.get());
  EXPECT_EQ(e.target(), c.get());
  // willTrigger also looks at the ancestors: c has no listener for "x" itself but its parent b has
  // one. a lies above b, so it has none to find.
  EXPECT_TRUE(c->willTrigger("x"));
  EXPECT_FALSE(a->willTrigger("x"));
}

}  // namespace

namespace {

struct BaseHandler : rt::Object {
  int calls = 0;
  void handle(rt::Event&) { ++calls; }
};
struct DerivedHandler : BaseHandler {};

// Identity must not depend on the pointer type through which the object was given. Adding twice
// through DerivedHandler counts one call, and a Listener made from the BaseHandler pointer removes
// that same entry.
TEST(ListenerIdentity, ABaseClassMethodOnADerivedObject) {
  rt::Runtime runtime;
  DerivedHandler d;
  auto s = std::make_shared<rt::Sprite>();
  s->addEventListener("x", Listener(&d, &BaseHandler::handle));
  s->addEventListener("x", Listener(&d, &BaseHandler::handle));
  s->dispatchEvent("x");
  EXPECT_EQ(d.calls, 1);
  s->removeEventListener("x", Listener(static_cast<BaseHandler*>(&d), &BaseHandler::handle));
  EXPECT_FALSE(s->hasEventListener("x"));
}

}  // namespace
