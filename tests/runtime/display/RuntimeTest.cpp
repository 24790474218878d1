// The chain of current runtimes, an object's own runtime, and calls bound to an object's life.
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "runtime/display/EventDispatcher.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Sprite.h"

namespace {

// Runtimes made a, b, c and ended in every order: the current one is always the newest still
// alive (none once all have ended), and objects keep the runtime they were made in.
TEST(RuntimeChain, EndingInAnyOrderKeepsTheNewestLiveRuntimeCurrent) {
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}};
  ASSERT_EQ(rt::Runtime::current(), nullptr);
  for (const auto& order : orders) {
    SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
    std::vector<std::unique_ptr<rt::Runtime>> runtimes;
    std::vector<std::shared_ptr<rt::Sprite>> made;
    for (int i = 0; i < 3; ++i) {
      runtimes.push_back(std::make_unique<rt::Runtime>(100, 100, 10));
      made.push_back(std::make_shared<rt::Sprite>());
      EXPECT_EQ(made.back()->runtime(), runtimes.back().get());
    }
    for (int ended : order) {
      runtimes[ended].reset();
      EXPECT_EQ(made[ended]->runtime(), nullptr);
      rt::Runtime* newest = nullptr;
      for (int i = 0; i < 3; ++i) {
        if (!runtimes[i]) continue;
        newest = runtimes[i].get();
        EXPECT_EQ(made[i]->runtime(), runtimes[i].get());
      }
      EXPECT_EQ(rt::Runtime::current(), newest);
      // What is made now belongs to the newest live runtime.
      auto fresh = std::make_shared<rt::Sprite>();
      EXPECT_EQ(fresh->runtime(), newest);
    }
  }
  EXPECT_EQ(rt::Runtime::current(), nullptr);
}

TEST(RuntimeChain, CodeThatNeedsARuntimeSeesItsAbsence) {
  std::shared_ptr<rt::Sprite> orphan;
  {
    rt::Runtime runtime(100, 100, 10);
    orphan = std::make_shared<rt::Sprite>();
    orphan->setName("kept");
    EXPECT_EQ(&orphan->requireRuntime(), &runtime);
  }
  // Its runtime has ended: the object says so instead of handing out a dangling runtime.
  EXPECT_EQ(orphan->runtime(), nullptr);
  try {
    orphan->requireRuntime();
    ADD_FAILURE() << "no fault raised";
  } catch (const rt::NoRuntimeError& e) {
    EXPECT_NE(std::string(e.what()).find("\"kept\""), std::string::npos) << e.what();
  }
  auto never = std::make_shared<rt::Sprite>();
  EXPECT_EQ(never->runtime(), nullptr);
  EXPECT_THROW(never->requireRuntime(), rt::NoRuntimeError);
}

struct Counter : rt::Object {
  int calls = 0;
  int add(int n) { return calls += n; }
  void bump() { ++calls; }
};

TEST(LifeBound, CallsWhileTheOwnerLivesAndNothingAfter) {
  auto owner = std::make_unique<Counter>();
  std::function<void()> byMethod = rt::lifeBound(owner.get(), &Counter::bump);
  std::function<int(int)> withResult = rt::lifeBound(owner.get(), &Counter::add);
  std::function<void(int)> byLambda = rt::lifeBound(owner.get(), [](Counter& c, int n) { c.calls += 10 * n; });
  byMethod();
  EXPECT_EQ(withResult(2), 3);
  byLambda(3);
  EXPECT_EQ(owner->calls, 33);
  owner.reset();
  // Under ASan a call into the destroyed owner would abort here.
  byMethod();
  byLambda(1);
  EXPECT_EQ(withResult(5), 0);  // the default result once the owner is gone
}

// A bound listener may take its owner first instead of capturing it; either form ends with the
// owner, and a dispatcher then drops it.
TEST(LifeBound, BoundListenersTakeTheirOwnerAndEndWithIt) {
  auto source = std::make_shared<rt::EventDispatcher>();
  auto owner = std::make_unique<Counter>();
  int plain = 0;
  source->addEventListener("ping", rt::Listener::bound(owner.get(), [](Counter& c, rt::Event&) { c.bump(); }));
  source->addEventListener("ping", rt::Listener::bound(owner.get(), [&plain](rt::Event&) { ++plain; }));
  source->dispatchEvent("ping");
  EXPECT_EQ(owner->calls, 1);
  EXPECT_EQ(plain, 1);
  owner.reset();
  source->dispatchEvent("ping");
  EXPECT_EQ(plain, 1);
}

}  // namespace
