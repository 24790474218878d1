// The navigator, its cover and an animation that announces through frame actions, written as a
// movie and loaded by the movie loader, as the game's art is.
#include <gtest/gtest.h>
#include "NavigatorFixture.h"
#include "game_engine/events/AnimationEvent.h"
#include "game_engine/util/Animation.h"
#include "runtime/movie/Movie.h"
#include "support/TestFolder.h"

namespace navtest {
namespace {

// Splices the argument, unquoted, into the JSON as the value of "actions" in the "Sparkle" symbol,
// so it must be a complete JSON value. The tests pass an object keyed by frame number; "Sparkle"
// has 3 frames, so key "3" means its last one.
std::string movie(const std::string& sparkleActions) {
  return R"({
  "version": 1,
  "document": "Doc",
  "symbols": {
    "Half4": { "type": "clip", "frames": 4 },
    "Half3": { "type": "clip", "frames": 3 },
    "Cover": { "type": "clip", "class": "game_engine.elements::Transition", "frames": 2,
      "layers": [
        { "keyframes": [ { "frame": 1, "place": [ { "symbol": "Half4", "name": "start_animation" },
                                                  { "symbol": "Half3", "name": "end_animation" } ] },
                         { "frame": 2, "place": { "symbol": "Half4", "name": "start_animation" } } ] } ] },
    "Sparkle": { "type": "clip", "frames": 3, "actions": )" +
         sparkleActions + R"( },
    "Glitter": { "type": "clip", "class": "game_engine.util::Animation",
      "layers": [ { "place": { "symbol": "Sparkle", "name": "sparkle" } } ] },
    "Screen": { "type": "clip", "class": "tests.navigator::ProbeScreen" },
    "Nav": { "type": "clip", "class": "game_engine.units::Game", "frames": 3,
      "layers": [
        { "name": "screens", "keyframes": [
          { "frame": 1, "place": [ { "symbol": "Screen", "name": "screen_1" }, { "symbol": "Glitter", "name": "glitter" } ] },
          { "frame": 2, "place": { "symbol": "Screen", "name": "screen_2" } },
          { "frame": 3, "place": { "symbol": "Screen", "name": "screen_3" } } ] },
        { "name": "cover", "place": { "symbol": "Cover", "name": "cover" } } ] },
    "Doc": { "type": "clip", "layers": [ { "place": { "symbol": "Nav", "name": "nav" } } ] }
  }
})";
}

class NavigatorMovie : public enginetest::EngineTest {
 protected:
  // The folder object ends with this call, so the tests work from the returned result and never go
  // back to the file.
  rt::MovieLoad load(const std::string& sparkleActions) {
    testsupport::TestFolder d;
    d.write("movie.json", movie(sparkleActions));
    return rt::Movie::load(d.path().string());
  }
};

TEST_F(NavigatorMovie, AnimationsAnnounceThroughFrameActionsAndTheNavigatorRuns) {
  // An array is an action with its argument, a bare string an action without one. They run in the
  // order written, which the list expected below relies on: info before done.
  auto loaded = load(R"({ "3": [ ["announceInfo", "twinkle"], "announceDone", "stop" ] })");
  ASSERT_TRUE(loaded.ok()) << loaded.errorText();
  auto root = loaded.movie->instantiateRoot();
  stage().addChild(root);
  auto* nav = dynamic_cast<Game*>(root->getChildByName("nav"));
  ASSERT_NE(nav, nullptr);
  EXPECT_FALSE(root->isPlaying());  // the navigator holds its document
  auto* glitter = dynamic_cast<game_engine::util::Animation*>(nav->getChildByName("glitter"));
  ASSERT_NE(glitter, nullptr);
  std::vector<std::string> heard;
  for (const char* type : {"EVENT_ANIMATION_INFO", "EVENT_ANIMATION_DONE"})
    glitter->addEventListener(type, rt::Listener::fn([&heard](rt::Event& e) {
                                // The cast to a reference throws when the event is of another
                                // class, so a wrong event type fails the test at once.
                                auto& ae = dynamic_cast<game_engine::events::AnimationEvent&>(e);
                                // The text is added only when the event has a record. The bare
                                // "EVENT_ANIMATION_DONE" expected below therefore also shows that
                                // a done event comes without one.
                                heard.push_back(ae.type() + (ae.params ? " " + ae.params->info : ""));
                              }));
  runtime.tick();
  // Four ticks in all, more than the two that would bring a playing "Sparkle" from frame 1 to its
  // announcing frame 3.
  ticks(3);
  EXPECT_TRUE(heard.empty());  // made standing still
  glitter->playAnimation();
  // Frame 1 to frame 3 takes two ticks.
  ticks(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"EVENT_ANIMATION_INFO twinkle", "EVENT_ANIMATION_DONE"}));

  // A unit done with transition 1 goes to frame 2 behind the cover, then the notice comes.
  bool transitioned = false;
  nav->addEventListener(ev::GameEvent::TRANSITION, rt::Listener::fn([&](rt::Event&) { transitioned = true; }));
  auto p = std::make_shared<ev::GameEventUnitDoneParameter>();
  p->next_frame = 2;
  p->transition_no = 1;
  dynamic_cast<ProbeScreen*>(nav->getChildByName("screen_1"))->send(ev::GameEvent::UNIT_DONE, p);
  // Sending the record does not change the frame at once; that happens during the ticks below.
  EXPECT_EQ(nav->currentFrame(), 1);
  // The cover's halves have 4 and 3 frames, so 20 ticks leave room to spare, and the limit keeps a
  // notice that never comes from hanging the test.
  for (int i = 0; i < 20 && !transitioned; ++i) runtime.tick();
  EXPECT_TRUE(transitioned);
  EXPECT_EQ(nav->currentFrame(), 2);
}

TEST_F(NavigatorMovie, AnnounceInfoWithoutTextIsRefusedWhenTheMovieIsLoaded) {
  // One case gives a number where text belongs, the other gives no argument at all.
  for (const char* bad : {R"({ "3": [ ["announceInfo", 3] ] })", R"({ "3": [ "announceInfo" ] })"}) {
    SCOPED_TRACE(bad);
    auto loaded = load(bad);
    EXPECT_FALSE(loaded.ok());
    // A refusal must name both the file and the action, so that whoever wrote the movie can find
    // the mistake.
    EXPECT_NE(loaded.errorText().find("movie.json:"), std::string::npos) << loaded.errorText();
    EXPECT_NE(loaded.errorText().find("announceInfo"), std::string::npos) << loaded.errorText();
  }
}

}  // namespace
}  // namespace navtest
