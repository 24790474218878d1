#pragma once
// A stage with a stand-in navigator and an in-code symbol library, for the screen tests.
// The navigator answers the screens' queries the way the real one does: on itself, not
// bubbling, during the dispatch of the query.
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "game_engine/body/Body.h"
#include "game_engine/events/GameEvent.h"
#include "game_engine/global/Globals.h"
#include "game_engine/sound/SoundList.h"
#include "platform/Services.h"
#include "platform/audio/Mixer.h"
#include "platform/links/LinkOpener.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/TestLibrary.h"

namespace screens_test {

namespace ev = game_engine::events;

/// What the stand-in navigator heard.
struct Heard {
  std::string type;       ///< event type
  std::string paramType;  ///< the record's type
  std::shared_ptr<ev::GameEventParameter> params;
};

/// Listens on itself for the five screen events, records them and answers the queries.
class FakeNavigator : public rt::MovieClip {
 public:
  FakeNavigator() {
    for (const char* t : {ev::GameEvent::UNIT_DONE, ev::GameEvent::UNIT_REPLAY, ev::GameEvent::UNIT_SELECT,
                          ev::GameEvent::UNIT_MEMORY, ev::GameEvent::UNIT_OUTPUT})
      addEventListener(t, rt::Listener(this, &FakeNavigator::onEvent));
  }

  /// Bodies remembered per frame, for memory queries.
  std::map<unsigned, ev::BodyPtr> memory;
  /// The answer to level-select queries.
  int pointer = 0;
  std::vector<ev::BodyPtr> memBodies;
  /// Everything heard, answers excluded.
  std::vector<Heard> heard;

  /// The heard events of one type.
  std::vector<Heard> of(const std::string& type) const {
    std::vector<Heard> out;
    for (auto& h : heard)
      if (h.type == type) out.push_back(h);
    return out;
  }

  /// Dispatches a notice on itself, as the navigator does.
  void notify(const std::string& type, std::shared_ptr<ev::GameEventParameter> params) {
    ev::GameEvent e(type, std::move(params));
    dispatchEvent(e);
  }

 private:
  void onEvent(ev::GameEvent& e) {
    // Answers pass here too (they are dispatched on this object): only the questions count.
    if (e.paramType() == "TYPE_ANSWER") return;
    heard.push_back({e.type(), e.paramType(), e.params});
    if (e.type() == ev::GameEvent::UNIT_MEMORY && e.paramType() == ev::GameEventUnitMemoryParameter::TYPE_QUERY) {
      auto q = e.paramsAs<ev::GameEventUnitMemoryParameter>();
      auto a = std::make_shared<ev::GameEventUnitMemoryParameter>(ev::GameEventUnitMemoryParameter::TYPE_ANSWER);
      for (unsigned f : q->requests) a->bodies.push_back(memory.count(f) ? memory[f] : nullptr);
      notify(ev::GameEvent::UNIT_MEMORY, a);
    }
    if (e.type() == ev::GameEvent::UNIT_SELECT && e.paramType() == ev::GameEventUnitSelectParameter::TYPE_QUERY) {
      auto a = std::make_shared<ev::GameEventUnitSelectParameter>(ev::GameEventUnitSelectParameter::TYPE_ANSWER);
      a->pointer = pointer;
      a->mem_bodies = memBodies;
      notify(ev::GameEvent::UNIT_SELECT, a);
    }
  }
};

/// Runtime, library and navigator on the stage; fresh registry and sound list per test.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    game_engine::global::Globals::reset();
    game_engine::sound::SoundList::reset();
    saved = platform::services();
    platform::services().mixer = &mixer;
    platform::services().links = &links;
    nav = std::make_shared<FakeNavigator>();
    runtime.stage().addChild(nav);
    lib.square("square", 40);
    // A button: a base button drawing a 40 x 40 square at its origin.
    auto button = lib.clip("button", 1, "game_engine.buttons::BaseButton");
    rt::test::TestLibrary::place(*button, "square", "art", 1, 1);
    lib.clip("body", 1, "game_engine.body::Body");
    lib.clip("placeholder", 1, "game_engine.body::ReplaceableBody");
    lib.clip("plain", 1);  // a clip that is not an entity
  }
  ~ScreenTest() override {
    platform::services() = saved;
    game_engine::global::Globals::reset();
    game_engine::sound::SoundList::reset();
  }

  /// Makes the symbol and puts it on the navigator (as the navigator's timeline would).
  template <class T>
  std::shared_ptr<T> show(const std::string& symbol) {
    auto obj = lib.make<T>(symbol);
    EXPECT_NE(obj, nullptr) << "symbol " << symbol << " did not make the expected class";
    if (obj) nav->addChild(obj);
    return obj;
  }

  /// A body made by code, as a unit would hand it over.
  ev::BodyPtr makeBody(const std::string& name) {
    auto b = lib.make<game_engine::body::Body>("body");
    b->setName(name);
    return b;
  }

  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) runtime.tick();
  }

  /// Presses and releases the pointer at a stage point.
  void clickAt(double x, double y) {
    runtime.pointerMove(x, y);
    runtime.pointerDown();
    runtime.pointerUp();
  }
  /// Clicks the centre of a 40 x 40 button.
  void click(const rt::DisplayObject& button) {
    auto p = button.localToGlobal({20, 20});
    clickAt(p.x, p.y);
  }

  platform::Services saved;
  platform::Mixer mixer;
  platform::RecordingLinkOpener links;
  rt::Runtime runtime{1024, 768, 30};
  rt::test::TestLibrary lib;
  std::shared_ptr<FakeNavigator> nav;
};

}  // namespace screens_test
