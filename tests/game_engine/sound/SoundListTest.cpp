/*
 * Checks the list that holds sounds by name and switches music and effects on and off for the
 * whole program. Tests register tones, flip the switches directly or through mouse events, and
 * read the result from the tracks' flags and channels. Two clocks are in play: rig.ticks() mixes
 * sound, while the inherited ticks() runs the stage, which the loader test needs. The list is a
 * singleton that the rig resets before and after each test.
 */
#include <gtest/gtest.h>
#include "game_engine/error/GameError.h"
#include "game_engine/sound/AudioRig.h"
#include "game_engine/sound/SoundLoader.h"
#include "game_engine/support/EngineTestSupport.h"
#include "platform/audio/Channel.h"
#include "runtime/display/MouseEvent.h"

using game_engine::sound::SoundList;
using game_engine::sound::SoundLoader;
using game_engine::sound::SoundTrack;

namespace soundtest {
// A loader of three library sounds, one of them missing from the library.
class ThreeSounds : public SoundLoader {
  RT_CLASS(ThreeSounds, SoundLoader)
  ThreeSounds() : SoundLoader(staticClass()) { list = {{"Music", 0.3}, {"BonusMusicLoop", 0.5}, {"Cling", 0.8}}; }
};

}  // namespace soundtest

namespace {

using soundtest::ThreeSounds;

class SoundListTest : public enginetest::EngineTest {
 protected:
  // Built after the base class's runtime and torn down before it, so the sound list is reset while
  // the runtime still exists.
  enginetest::AudioRig rig;
  enginetest::TraceCapture trace;
  SoundList& list() { return SoundList::singleton(); }
};

TEST_F(SoundListTest, SecondRegistrationKeepsSoundAndKindTakesVolume) {
  auto first = rig.tone(100);
  auto a = list().addSound(first, "Cling", false, 0.8);
  // Differs from the first call in sound, kind and volume, so the checks below show which of them
  // is taken over: the volume alone.
  auto b = list().addSound(rig.tone(300), "Cling", true, 0.4);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->sound(), first);
  EXPECT_FALSE(b->type());
  EXPECT_DOUBLE_EQ(b->volume(), 0.4);
  EXPECT_EQ(list().instanceVector(), std::vector<std::string>{"Cling"});
  EXPECT_EQ(list().soundVector().size(), 1u);
}

TEST_F(SoundListTest, UnknownNameGivesAFreshSilentTrackEachTime) {
  list().addSound(rig.tone(100), "Click", false);
  auto h1 = list().getSound("Hover");
  auto h2 = list().getSound("Hover");
  EXPECT_NE(h1, h2);
  EXPECT_FALSE(list().has("Hover"));
  // Playing a track without sound is silent on the debug output too. The single line expected
  // below comes from stop().
  h1->play();
  EXPECT_FALSE(h1->isPlaying);
  EXPECT_EQ(rig.mixer.activeChannels(), 0u);
  h1->stop();
  EXPECT_EQ(trace.lines, std::vector<std::string>{SoundTrack::NULL_CHANNEL_LINE});
  // Names are exact: no substring or case matches.
  EXPECT_NE(list().getSound("click"), list().getSound("Click"));
}

TEST_F(SoundListTest, StopAndPlayMusicWithoutDesignatedTrackReachEveryMusicTrack) {
  auto m1 = list().addSound(rig.tone(1000), "MusicA", true);
  auto m2 = list().addSound(rig.tone(1000), "MusicB", true);
  auto fx = list().addSound(rig.tone(1000), "cream", false);
  m1->loop();
  m2->loop();
  fx->play();
  rig.ticks(3);
  // With false the tracks lose their loop flag as well. playMusic() below loops them all the same,
  // and the effect is left running throughout.
  list().stopMusic(false);
  EXPECT_FALSE(m1->isPlaying);
  EXPECT_FALSE(m2->isLoop);
  EXPECT_TRUE(fx->isPlaying);
  list().playMusic();
  EXPECT_TRUE(m1->isPlaying && m1->isLoop);
  EXPECT_TRUE(m2->isPlaying && m2->isLoop);
  // Only when music is off does playMusic start anything.
  auto c = m1->channel();
  // A new start would give the track another channel, so the unchanged pointer shows that the
  // running music was left alone.
  list().playMusic();
  EXPECT_EQ(m1->channel(), c);
}

TEST_F(SoundListTest, SettingMusicStopsTheOldAndLoopsTheNew) {
  auto a = list().addSound(rig.tone(1000), "Music", true);
  auto b = list().addSound(rig.tone(1000), "Music2", true);
  list().setMusic(a);
  EXPECT_TRUE(a->isLoop);
  list().setMusic(b);
  EXPECT_FALSE(a->isPlaying);
  EXPECT_TRUE(b->isPlaying && b->isLoop);
  EXPECT_EQ(list().music(), b);
  // A null track is turned down: the current music stays, and a line goes to the debug output.
  list().setMusic(nullptr);
  EXPECT_EQ(list().music(), b);
  EXPECT_FALSE(trace.lines.empty());
  // With music off the new track is stored but not started.
  list().stopMusic();
  list().setMusic(a);
  EXPECT_EQ(list().music(), a);
  EXPECT_FALSE(a->isPlaying);
}

TEST_F(SoundListTest, ToggleHandlersMoveTheButtonFrame) {
  // Frame 1 stands for on and frame 2 for off, so the button needs two frames.
  auto def = lib.clip("toggle", 2);
  (void)def;
  auto button = lib.make("toggle");
  stage().addChild(button);
  rt::MouseEvent click(rt::MouseEvent::CLICK, true, {0, 0});
  // The handlers look at the event's current target: dispatch to give it one.
  button->addEventListener(rt::MouseEvent::CLICK, rt::Listener::fn([this](rt::Event& e) {
                             list().changeSoundsStatus(static_cast<rt::MouseEvent*>(&e));
                           }));
  button->dispatchEvent(click);
  EXPECT_FALSE(list().isSoundPlaying);
  EXPECT_EQ(list().soundVolume, 0.0);
  EXPECT_EQ(button->currentFrame(), 2);
  button->dispatchEvent(click);
  EXPECT_TRUE(list().isSoundPlaying);
  EXPECT_EQ(list().soundVolume, 1.0);
  EXPECT_EQ(button->currentFrame(), 1);

  // Called without an event there is no button to move, and just the switch changes.
  list().changeMusicStatus();
  EXPECT_FALSE(list().isMusicPlaying);
  list().changeMusicStatus();
  EXPECT_TRUE(list().isMusicPlaying);
}

// Here the frame is the input: on frame 1 the handler switches both off, on frame 2 both on. It
// does not move the frame, so the test does so between the clicks.
TEST_F(SoundListTest, GlobalChangeFollowsTheTargetFrame) {
  lib.clip("both", 2);
  auto button = lib.make("both");
  button->addEventListener(rt::MouseEvent::CLICK, rt::Listener::fn([this](rt::Event& e) {
                             list().handleGlobalChange(static_cast<rt::MouseEvent*>(&e));
                           }));
  rt::MouseEvent click(rt::MouseEvent::CLICK, true, {0, 0});
  button->dispatchEvent(click);  // frame 1: both off, frame left alone
  EXPECT_FALSE(list().isMusicPlaying);
  EXPECT_FALSE(list().isSoundPlaying);
  EXPECT_EQ(button->currentFrame(), 1);
  button->gotoAndStop(2);
  button->dispatchEvent(click);
  EXPECT_TRUE(list().isMusicPlaying);
  EXPECT_TRUE(list().isSoundPlaying);
  // Without an event both switches toggle.
  list().handleGlobalChange();
  EXPECT_FALSE(list().isMusicPlaying);
  EXPECT_FALSE(list().isSoundPlaying);
}

TEST_F(SoundListTest, MouseOverPlaysTheOverSoundOnce) {
  auto over = list().addSound(rig.tone(200), "Over", false);
  list().mouseOver();
  auto c = over->channel();
  EXPECT_TRUE(over->isPlaying);
  // No tick has passed, so the 200 ms tone is still running. The second call must not start it
  // over on a new channel.
  list().mouseOver();
  EXPECT_EQ(over->channel(), c);
}

TEST_F(SoundListTest, LoaderRegistersByNameAndDesignatesMusic) {
  // Two of the loader's three names are defined, which leaves "Cling" as the missing one.
  rig.library.define("Music", rig.tone(2000));
  rig.library.define("BonusMusicLoop", rig.tone(2000));
  auto loader = std::make_shared<ThreeSounds>();
  stage().addChild(loader);
  // Registration happens once the loader is on the stage and a tick has run, not in its
  // constructor.
  ticks(1);
  ASSERT_EQ(list().instanceVector(), (std::vector<std::string>{"Music", "BonusMusicLoop", "Cling"}));
  auto music = list().getSound("Music");
  EXPECT_EQ(list().music(), music);
  EXPECT_TRUE(music->type());
  EXPECT_TRUE(list().getSound("BonusMusicLoop")->type());
  // It counts as music like the first entry, but just the designated track is started.
  EXPECT_FALSE(list().getSound("BonusMusicLoop")->isPlaying);
  EXPECT_TRUE(music->isPlaying && music->isLoop);
  EXPECT_DOUBLE_EQ(music->channel()->transform().volume, 0.3);
  // "Cling" is not in the library: the library names it on the debug output, the track is silent.
  auto cling = list().getSound("Cling");
  EXPECT_EQ(cling->sound(), nullptr);
  bool named = false;
  for (const auto& l : trace.lines) named |= l.find("Cling") != std::string::npos;
  EXPECT_TRUE(named);

  // Created anew: the same tracks, the music restarted from the beginning.
  rig.ticks(10);
  // Ten ticks are about 333 ms, far enough in to tell a restart from a track that plays on.
  EXPECT_GT(music->position(), 300);
  stage().removeChild(loader.get());
  // The removal gets a tick of its own before the loader is added back, so that it is created a
  // second time.
  ticks(1);
  stage().addChild(loader);
  ticks(1);
  // The names are registered already, so the second pass finds the three tracks instead of adding
  // more.
  EXPECT_EQ(list().soundVector().size(), 3u);
  EXPECT_EQ(list().music(), music);
  EXPECT_LT(music->position(), 1.0);
}

// Uses no fixture: the runtime is made inside the statement, so it exists just in the child
// process that EXPECT_EXIT runs.
TEST(SoundLoaderAbstract, PlainLoaderIsAnAbstractClassFault) {
  EXPECT_EXIT(
      {
        rt::Runtime runtime;
        auto loader = std::make_shared<SoundLoader>();
      },
      ::testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
      "Class \"game_engine.sound::SoundLoader\" is abstract and thus cannot be directly instantiated");
}

}  // namespace

RT_DEFINE_CLASS(soundtest::ThreeSounds, "tests.engine::ThreeSounds")
