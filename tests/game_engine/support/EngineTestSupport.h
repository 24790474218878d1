#pragma once
// Shared pieces of the engine base-layer tests: a runtime with a clean registry, a capture of
// the debug output, and an entity that logs its hooks.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "game_engine/entity/Entity.h"
#include "game_engine/global/Globals.h"
#include "game_engine/util/Message.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/TestLibrary.h"
#include "runtime/display/Trace.h"

namespace enginetest {

/// Lines written to the debug output while alive.
class TraceCapture {
 public:
  TraceCapture() {
    rt::setTraceSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~TraceCapture() { rt::setTraceSink({}); }
  std::vector<std::string> lines;
};

/// The hooks of every Probe, in the order they ran: "name:hook".
std::vector<std::string>& hookLog();

/// An entity that logs its hooks; hooks can be given extra work (which must not outlive what it
/// captures: a probe still on the stage at the end of a test runs destroy() in the teardown).
class Probe : public game_engine::entity::Entity {
  RT_CLASS(Probe, game_engine::entity::Entity)
  Probe() = default;

  std::function<void(Probe&)> onCreate, onChildrenCreated, onSiblingsCreated, onDestroy;
  int creates = 0, destroys = 0, childrenCreatedCalls = 0, siblingsCreatedCalls = 0;
  bool registerEmptyAtDestroy = false;  ///< at the last destroy()

  // Give tests access to the protected parts.
  using Entity::delayCallOneFrame;

 protected:
  void create() override {
    note("create", onCreate);
    ++creates;
  }
  void childrenCreated() override {
    note("childrenCreated", onChildrenCreated);
    ++childrenCreatedCalls;
  }
  void siblingsCreated() override {
    note("siblingsCreated", onSiblingsCreated);
    ++siblingsCreatedCalls;
  }
  void destroy() override {
    registerEmptyAtDestroy = listenerRegister().isEmpty();
    note("destroy", onDestroy);
    ++destroys;
  }

 private:
  void note(const char* hook, const std::function<void(Probe&)>& extra) {
    hookLog().push_back((name().empty() ? std::string("?") : name()) + ":" + hook);
    if (extra) extra(*this);
  }
};

/// The qualified name Probe is registered under (for TestLibrary symbols).
inline constexpr const char* PROBE_CLASS = "tests.engine::Probe";

/// A runtime, an in-code symbol library, and a clean registry and log for every test.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    hookLog().clear();
    game_engine::global::Globals::reset();
    game_engine::util::Message::resetRun();
  }
  ~EngineTest() override {
    game_engine::global::Globals::reset();
    hookLog().clear();
  }

  /// A Probe made by code, named.
  static std::shared_ptr<Probe> probe(const std::string& name) {
    auto p = std::make_shared<Probe>();
    p->setName(name);
    return p;
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) runtime.tick();
  }
  rt::Stage& stage() { return runtime.stage(); }

  rt::Runtime runtime{800, 600, 30};
  rt::test::TestLibrary lib;
};

}  // namespace enginetest
