#pragma once
// A document clip holding the real navigator with a two-transition cover and probe screens
// on seven frames, for the navigator tests.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "game_engine/body/Body.h"
#include "game_engine/elements/Transition.h"
#include "game_engine/events/GameEvent.h"
#include "game_engine/units/Game.h"
#include "game_engine/support/EngineTestSupport.h"

namespace navtest {

namespace ev = game_engine::events;
using game_engine::units::Game;

/// What happened, in order: "construct 4", "4 heard UNIT_MEMORY/TYPE_ANSWER", "swap 4", ...
std::vector<std::string>& navLog();

/// A screen that listens on its navigator (from the moment it has one) for every answer and
/// notice, and sends events from itself, bubbling, as screens do.
class ProbeScreen : public game_engine::entity::Entity {
  RT_CLASS(ProbeScreen, game_engine::entity::Entity)
  ProbeScreen();

  /// The frame of the navigator this screen sits on (set when added).
  int frame = 0;
  /// Everything heard from the navigator: type/param type.
  std::vector<std::string> heard;
  /// The records heard, in the same order.
  std::vector<std::shared_ptr<ev::GameEventParameter>> records;
  /// Runs inside the listener, while the navigator's event is being dispatched.
  std::function<void(ev::GameEvent&)> onHeard;

  /// Dispatches a bubbling GameEvent from this screen.
  void send(const std::string& type, std::shared_ptr<ev::GameEventParameter> params);
  /// The last record of that event type and parameter type heard, or null.
  template <class P>
  std::shared_ptr<P> lastHeard(const std::string& what) const {
    for (size_t i = heard.size(); i-- > 0;)
      if (heard[i] == what) return std::dynamic_pointer_cast<P>(records[i]);
    return nullptr;
  }
  int creates = 0;

 protected:
  void create() override;

 private:
  void onAdded(rt::Event& e);
  void onNavigator(ev::GameEvent& e);
};

inline constexpr const char* PROBE_SCREEN_CLASS = "tests.navigator::ProbeScreen";

/// The movie: "doc" (2 frames, navigator on frame 2) > "nav" (7 frames, a probe screen per
/// frame, the cover on all) > "cover" (transition 1: start 4 frames, end 3; transition 2: the
/// same lengths; transition 3: a start half only).
class NavigatorTest : public enginetest::EngineTest {
 protected:
  static constexpr int START_FRAMES = 4, END_FRAMES = 3;

  NavigatorTest();
  /// Builds the movie, puts it on the stage, moves the document to the navigator and ticks once.
  void boot();

  Game& nav() { return *_nav; }
  rt::MovieClip& doc() { return *_doc; }
  game_engine::elements::Transition& cover();
  /// The screen on the navigator's current frame.
  ProbeScreen& screen();
  int frame() { return _nav->currentFrame(); }

  /// Sends a unit-done record from the current screen.
  void done(const std::string& type, unsigned next = 0, bool throughLS = false, unsigned transition = 0,
            ev::BodyPtr body = nullptr, unsigned count = 1);
  void next(unsigned nextFrame, bool throughLS, unsigned transition = 0, ev::BodyPtr body = nullptr) {
    done(ev::GameEventUnitDoneParameter::TYPE_NEXT, nextFrame, throughLS, transition, std::move(body));
  }
  void back(unsigned count, unsigned transition = 0) {
    done(ev::GameEventUnitDoneParameter::TYPE_BACK, 0, false, transition, nullptr, count);
  }
  void select(int level);
  void replay(bool withTransition);
  /// Ticks until the navigator's "TRANSITION" notice has been dispatched (at most 40 ticks);
  /// gives the ticks taken, or -1.
  int settle();

  std::shared_ptr<rt::MovieClip> _doc;
  Game* _nav = nullptr;
  std::vector<std::string> transitionsHeard;
};

}  // namespace navtest
