/*
 * Tests the listeners an entity attaches to other dispatchers and records in its own register.
 * Each entry is a path made of dispatcher, event type, listener and capture flag, and the tests
 * check both sides: what the register holds and what the dispatcher still calls. Entries go away
 * when listening is stopped, when a counted listener has used up its calls, or when the entity
 * leaves the stage. The last tests let the dispatcher or the entity die first.
 */
#include <gtest/gtest.h>
#include "game_engine/support/EngineTestSupport.h"

namespace {

using enginetest::Probe;

/// Something with a listener method, to test identity by object and method.
class Ear : public rt::Object {
 public:
  void hear(rt::Event&) { ++count; }
  int count = 0;
};

class EntityListeners : public enginetest::EngineTest {
 protected:
  // The members below have initialisers, which run before this body, so the entity already exists
  // when it is put on the stage. The tick completes its creation before a test attaches anything.
  EntityListeners() {
    stage().addChild(e);
    ticks(1);  // created
  }
  std::shared_ptr<Probe> e = probe("e");
  std::shared_ptr<rt::Sprite> source = std::make_shared<rt::Sprite>();
  Ear ear;
  // Builds a new listener at each call. They all compare equal, by object and method, so a
  // listener can be detached without keeping the one that was attached.
  rt::Listener hear() { return rt::Listener(&ear, &Ear::hear); }
  size_t entries() const { return e->listenerRegister().paths().size(); }
};

TEST_F(EntityListeners, TheSamePathTwiceIsOneListenerAndOneEntry) {
  e->listenWhileVisible(source.get(), "ping", hear());
  // This path is already in the register, so no second entry is made and one ping still gives one
  // call.
  e->listenWhileVisible(source.get(), "ping", hear(), false, 5);  // priority is not part of the path
  source->dispatchEvent("ping");
  EXPECT_EQ(ear.count, 1);
  EXPECT_EQ(entries(), 1u);
  e->listenWhileVisible(source.get(), "ping", hear(), true);  // the capture flag is
  EXPECT_EQ(entries(), 2u);
  e->listenWhileVisible(nullptr, "ping", hear());  // ignored
  EXPECT_EQ(entries(), 2u);
}

TEST_F(EntityListeners, StopListeningDetachesAndForgetsOnlyThatPath) {
  e->listenWhileVisible(source.get(), "ping", hear());
  e->listenWhileVisible(source.get(), "pong", hear());
  // A fresh function equals no attached listener, so no path matches and both entries stay.
  e->stopListening(source.get(), "ping", rt::Listener::fn([](rt::Event&) {}));  // never attached
  EXPECT_EQ(entries(), 2u);
  e->stopListening(source.get(), "ping", hear());
  EXPECT_EQ(entries(), 1u);
  EXPECT_FALSE(source->hasEventListener("ping"));
  EXPECT_TRUE(source->hasEventListener("pong"));
}

TEST_F(EntityListeners, RemoveListenersFromADispatcherOptionallyOfOneType) {
  auto other = std::make_shared<rt::Sprite>();
  e->listenWhileVisible(source.get(), "ping", hear());
  e->listenWhileVisible(source.get(), "pong", hear());
  // The capture flag makes this a separate entry from the line above, so there are four in all.
  // Removing type "pong" must take both of its entries and leave 4 - 2 = 2.
  e->listenWhileVisible(source.get(), "pong", hear(), true);
  e->listenWhileVisible(other.get(), "ping", hear());
  e->removeListenersFrom(source.get(), "nothing");
  EXPECT_EQ(entries(), 4u);
  e->removeListenersFrom(source.get(), "pong");
  EXPECT_EQ(entries(), 2u);
  EXPECT_FALSE(source->hasEventListener("pong"));
  EXPECT_TRUE(source->hasEventListener("ping"));
  // Without a type, everything left on this dispatcher goes; the entry for the other sprite is the
  // one that remains.
  e->removeListenersFrom(source.get());
  EXPECT_EQ(entries(), 1u);
  EXPECT_TRUE(other->hasEventListener("ping"));
  e->removeAllListeners();
  EXPECT_EQ(entries(), 0u);
  EXPECT_FALSE(other->hasEventListener("ping"));
}

TEST_F(EntityListeners, ExOnlyAttachesWhereNobodyListensToTheType) {
  // Added straight to the source, so the entity's register knows nothing of it. The Ex variant
  // must therefore ask the dispatcher itself, and refuses "ping" while accepting "pong".
  source->addEventListener("ping", rt::Listener::fn([](rt::Event&) {}), true);  // anyone, even capture
  e->listenWhileVisibleEx(source.get(), "ping", hear());
  EXPECT_EQ(entries(), 0u);
  e->listenWhileVisibleEx(source.get(), "pong", hear());
  EXPECT_EQ(entries(), 1u);
}

TEST_F(EntityListeners, OnceHearsTheFirstEventThenDetachesItself) {
  std::vector<std::string> got;
  // What gets attached is a wrapper around this function. On the first event it takes itself off
  // the source and out of the register, so the second ping finds nobody.
  e->listenOnceWhileVisible(source.get(), "ping", rt::Listener::fn([&](rt::Event& ev) { got.push_back(ev.type()); }));
  EXPECT_EQ(entries(), 1u);
  source->dispatchEvent("ping");
  source->dispatchEvent("ping");
  EXPECT_EQ(got, (std::vector<std::string>{"ping"}));
  EXPECT_EQ(entries(), 0u);
  EXPECT_FALSE(source->hasEventListener("ping"));
}

TEST_F(EntityListeners, NTimesPassesTheCountOfEarlierCallsThenDetaches) {
  std::vector<unsigned> counts;
  // The number passed is how many calls came before, so three calls give 0, 1 and 2. The fourth
  // and fifth pings arrive after the listener has detached.
  e->listenNTimesWhileVisible(3, source.get(), "ping", [&](rt::Event&, unsigned n) { counts.push_back(n); });
  for (int i = 0; i < 5; ++i) source->dispatchEvent("ping");
  EXPECT_EQ(counts, (std::vector<unsigned>{0, 1, 2}));
  EXPECT_FALSE(source->hasEventListener("ping"));
  EXPECT_EQ(entries(), 0u);
  // A count of zero attaches nothing at all, rather than a listener that would have to detach on
  // its first event.
  e->listenNTimesWhileVisible(0, source.get(), "ping", [&](rt::Event&, unsigned n) { counts.push_back(n); });
  EXPECT_FALSE(source->hasEventListener("ping"));
}

TEST_F(EntityListeners, LeavingTheStageRemovesWrappersNotYetFiredButNotOthers) {
  int plain = 0, once = 0;
  source->addEventListener("ping", rt::Listener::fn([&](rt::Event&) { ++plain; }));
  e->listenOnceWhileVisible(source.get(), "ping", rt::Listener::fn([&](rt::Event&) { ++once; }));
  e->listenWhileVisible(source.get(), "pong", hear());
  // Leaving the stage empties the register, including the once wrapper that is still waiting for
  // its event. The listener added directly to the source stays and hears the ping.
  stage().removeChild(e.get());
  source->dispatchEvent("ping");
  source->dispatchEvent("pong");
  EXPECT_EQ(once, 0);
  EXPECT_EQ(ear.count, 0);
  EXPECT_EQ(plain, 1);
  EXPECT_TRUE(e->listenerRegister().isEmpty());
}

TEST_F(EntityListeners, ADispatcherThatDiedBeforeTheCleanUpIsJustForgotten) {
  {
    auto shortLived = std::make_shared<rt::Sprite>();
    e->listenWhileVisible(shortLived.get(), "ping", hear());
    e->listenOnceWhileVisible(shortLived.get(), "pong", hear());
  }
  // The sprite is gone at the end of the block, yet its two entries remain until the entity cleans
  // up. That clean-up must cope with keys whose object no longer exists.
  EXPECT_EQ(entries(), 2u);
  stage().removeChild(e.get());
  EXPECT_TRUE(e->listenerRegister().isEmpty());
}

TEST_F(EntityListeners, ListenersOfAnEntityThatIsGoneAreNotCalled) {
  int heard = 0;
  {
    auto gone = probe("gone");  // never on the stage, so nothing cleans its register up
    // Binding ties the listener to the entity's lifetime without owning it. The once call below is
    // given a plain function, so there the wrapper has to provide that tie.
    gone->listenWhileVisible(source.get(), "ping", rt::Listener::bound(gone.get(), [&](rt::Event&) { ++heard; }));
    gone->listenOnceWhileVisible(source.get(), "ping", rt::Listener::fn([&](rt::Event&) { ++heard; }));
  }
  source->dispatchEvent("ping");
  EXPECT_EQ(heard, 0);
  // Beyond not calling the dead listeners, the source must no longer report them after the
  // dispatch.
  EXPECT_FALSE(source->hasEventListener("ping"));
}

}  // namespace
