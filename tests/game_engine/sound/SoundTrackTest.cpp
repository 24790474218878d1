/*
 * Checks single sound tracks: starting, pausing, looping, volume, pan, end notices and playback at
 * a changed rate. A tick of the rig is 1000/30, about 33.3 ms, so the expected positions and pass
 * counts are worked out in ticks. Tracks come either from the sound list, whose switches then act
 * on them, or straight from the constructor. A track's own flags, its current channel and the
 * mixer's count of active channels are checked apart, because a channel can sound on after its
 * track counts as stopped.
 */
#include <gtest/gtest.h>
#include "game_engine/sound/AudioRig.h"
#include "game_engine/support/EngineTestSupport.h"
#include "platform/audio/Channel.h"

using game_engine::sound::SoundList;
using game_engine::sound::SoundTrack;

namespace {

class SoundTrackTest : public ::testing::Test {
 protected:
  enginetest::AudioRig rig;
  enginetest::TraceCapture trace;
  SoundList& list() { return SoundList::singleton(); }
  // Each comparison adds 1 for a match and 0 otherwise. Other lines on the debug output are not
  // counted.
  int nullLines() const {
    int n = 0;
    for (const auto& l : trace.lines) n += l == SoundTrack::NULL_CHANNEL_LINE;
    return n;
  }
};

// play() on a running track opens a second channel and leaves the first one sounding; the track
// then refers to the newer one.
TEST_F(SoundTrackTest, OverlappingClicksEndSeparately) {
  auto click = list().addSound(rig.tone(100), "Click", false);
  click->play();
  rig.ticks(2);
  auto first = click->channel();
  click->play();
  auto second = click->channel();
  ASSERT_NE(first, second);
  EXPECT_EQ(rig.mixer.activeChannels(), 2u);
  // The first click ends after 100 ms: the track counts as stopped while the second sounds on.
  rig.ticks(1);
  EXPECT_TRUE(first->hasEnded());
  EXPECT_TRUE(second->isPlaying());
  EXPECT_FALSE(click->isPlaying);
  // The second click has now had four ticks, about 133 ms, which is past its 100 ms.
  rig.ticks(3);
  EXPECT_TRUE(second->hasEnded());
  EXPECT_EQ(rig.mixer.activeChannels(), 0u);
}

TEST_F(SoundTrackTest, MusicPausedAndResumedThenRestartsFromZero) {
  auto music = list().addSound(rig.tone(1000), "Music", true);
  list().setMusic(music);
  rig.ticks(10);  // 333 ms
  list().stopMusic();
  EXPECT_FALSE(music->isPlaying);
  // The pause keeps the loop flag, and the resumed music goes on looping.
  EXPECT_TRUE(music->isLoop);
  const int paused = music->resumePosition();
  EXPECT_NEAR(paused, 10 * enginetest::AudioRig::TICK_MS, 1.0);
  EXPECT_EQ(rig.mixer.activeChannels(), 0u);

  list().playMusic();
  EXPECT_TRUE(music->isPlaying);
  EXPECT_NEAR(music->position(), paused, 1.0);
  rig.ticks(21);  // 700 ms: the resumed pass has ended and the loop began again at 0
  EXPECT_TRUE(music->isPlaying);
  EXPECT_TRUE(music->isLoop);
  // 333 ms and 700 ms make 1033 ms, so the new pass is about 33 ms in, one tick. The limit allows
  // two.
  EXPECT_LT(music->position(), 2 * enginetest::AudioRig::TICK_MS);
  EXPECT_EQ(rig.mixer.activeChannels(), 1u);
}

TEST_F(SoundTrackTest, SoundsOffSilencesRunningEffectUntilSwitchedOn) {
  auto shower = list().addSound(rig.tone(500), "shower", false);
  shower->play();
  rig.ticks(2);
  // Switching sounds off mutes a running effect and does not stop it, so its time goes on passing.
  list().stopSounds();
  rig.ticks(1);
  EXPECT_TRUE(shower->isPlaying);
  EXPECT_TRUE(shower->channel()->isPlaying());
  EXPECT_EQ(shower->channel()->transform().volume, 0.0);
  EXPECT_EQ(shower->leftLevel(), 0.0);
  list().playSounds();
  rig.ticks(1);
  EXPECT_EQ(shower->channel()->transform().volume, 1.0);
  EXPECT_NEAR(shower->leftLevel(), 0.5, 1e-6);
  // Four ticks have gone by, the muted one included. These 15 take it past its 500 ms.
  rig.ticks(15);
  EXPECT_FALSE(shower->isPlaying);
}

TEST_F(SoundTrackTest, StartRefusedWhileItsSwitchIsOff) {
  auto cling = list().addSound(rig.tone(100), "Cling", false);
  auto tune = list().addSound(rig.tone(100), "Tune", true);
  list().stopSounds();
  list().stopMusic();
  cling->play();
  cling->loop();
  tune->playFrom(20);
  EXPECT_FALSE(cling->isPlaying);
  EXPECT_FALSE(cling->isLoop);
  EXPECT_FALSE(tune->isPlaying);
  EXPECT_EQ(rig.mixer.activeChannels(), 0u);
  // A refused start leaves a running channel alone.
  list().playSounds();
  cling->play();
  // Just the flag is set, without stopSounds(), so that the refused play() is the one call that
  // could touch the running channel.
  list().isSoundPlaying = false;
  cling->play();
  // The refused start clears the track's flag although its earlier channel still sounds.
  EXPECT_FALSE(cling->isPlaying);
  EXPECT_TRUE(cling->channel()->isPlaying());
}

TEST_F(SoundTrackTest, OwnVolumeHoldsAfterRestartsAndLoopPasses) {
  struct Case {
    const char* name;
    bool music;
    double volume;
  } cases[] = {{"Music", true, 0.3}, {"Clocksound", false, 0.3}, {"Click", false, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = list().addSound(rig.tone(100), c.name, c.music, c.volume);
    t->loop();
    EXPECT_DOUBLE_EQ(t->channel()->transform().volume, c.volume);
    // Seven ticks are 233 ms, so the 100 ms tone has begun again twice.
    rig.ticks(7);  // past two passes
    EXPECT_TRUE(t->isPlaying);
    EXPECT_DOUBLE_EQ(t->channel()->transform().volume, c.volume);
    t->play();
    EXPECT_DOUBLE_EQ(t->channel()->transform().volume, c.volume);
    t->stop();
  }
}

TEST_F(SoundTrackTest, PanIsAppliedToEveryNewChannel) {
  auto t = list().addSound(rig.tone(50), "cream", false);
  // Set before the start, so the value has to be carried over to the channel that loop() opens. A
  // negative pan leans to the left, hence the louder left side.
  t->setPan(-0.5);
  t->loop();
  rig.ticks(3);
  EXPECT_DOUBLE_EQ(t->channel()->transform().pan, -0.5);
  EXPECT_GT(t->leftLevel(), t->rightLevel());
}

TEST_F(SoundTrackTest, CompletionAfterEveryPassLoopingOrNot) {
  int calls = 0;
  auto t = std::make_shared<SoundTrack>(rig.tone(100), false, [&](SoundTrack& s) {
    ++calls;
    // When the handler runs the track has already set where it goes on: at the loop position when
    // looping, at 0 otherwise.
    EXPECT_EQ(s.resumePosition(), s.isLoop ? s.loopPosition() : 0);
  });
  t->play();
  rig.ticks(4);
  EXPECT_EQ(calls, 1);
  // A music track with a completion handler still reports each pass.
  t->setType(true);
  t->loop(20);
  // The passes end at 100, 180 and 260 ms, because later ones start at 20. With the one call from
  // before that makes at least 4.
  rig.ticks(9);  // 300 ms: the first pass of 100 ms, then passes of 80 ms
  EXPECT_GE(calls, 4);
  EXPECT_TRUE(t->isPlaying);
}

TEST_F(SoundTrackTest, CompletionSetOnARunningMusicLoopHearsEveryLaterPass) {
  auto music = std::make_shared<SoundTrack>(rig.tone(100), true);
  music->loop();
  rig.ticks(7);  // 233 ms: the loop is in its third pass, inside one channel
  // Makes sure of the starting point: the loop wraps inside a single channel before a handler is
  // set.
  ASSERT_GT(music->channel()->passes(), 1);
  const double before = music->position();
  int calls = 0;
  music->setOnComplete([&](SoundTrack&) { ++calls; });
  // It goes on from the same place, alone.
  EXPECT_NEAR(music->position(), before, 1.0);
  // Setting the handler must not leave a second copy of the music sounding beside the first.
  EXPECT_EQ(rig.mixer.activeChannels(), 1u);
  rig.ticks(2);  // the third pass ends at 300 ms
  EXPECT_EQ(calls, 1);
  rig.ticks(9);  // 300 ms more: three more passes, each with its notice
  EXPECT_GE(calls, 3);
  EXPECT_TRUE(music->isPlaying);
  EXPECT_TRUE(music->isLoop);
  EXPECT_EQ(rig.mixer.activeChannels(), 1u);
}

TEST_F(SoundTrackTest, LoopStartsFirstPassElsewhereWhenResumed) {
  auto t = list().addSound(rig.tone(400), "Clocksound", false);
  t->playFrom(300);
  EXPECT_EQ(t->resumePosition(), 300);
  t->pause();
  EXPECT_FALSE(t->isPlaying);
  // The second argument starts the first pass at the paused 300 ms; later passes start at 100.
  // After the remaining 100 ms, three ticks, the fourth tick stands near 133 ms.
  t->loop(100, true);
  EXPECT_NEAR(t->position(), 300, 1.0);
  rig.ticks(4);  // the resumed pass ends after about 100 ms
  EXPECT_TRUE(t->isPlaying);
  EXPECT_GE(t->position(), 100);
  EXPECT_LT(t->position(), 100 + 2 * enginetest::AudioRig::TICK_MS);
}

TEST_F(SoundTrackTest, StopResetsFlagsAndPositions) {
  auto t = list().addSound(rig.tone(400), "Success", false);
  t->loop(50);
  rig.ticks(3);
  t->pause();
  // pause() keeps a position to resume from. stop() clears it, together with the loop start of 50
  // and both flags.
  t->stop();
  EXPECT_FALSE(t->isPlaying);
  EXPECT_FALSE(t->isLoop);
  EXPECT_EQ(t->resumePosition(), 0);
  EXPECT_EQ(t->loopPosition(), 0);
  EXPECT_EQ(rig.mixer.activeChannels(), 0u);
}

TEST_F(SoundTrackTest, IdleChannelTakesVolumeBeforeFirstStart) {
  auto t = std::make_shared<SoundTrack>(rig.tone(100), false);
  // A track with a sound has a channel before it is first played, so a volume set early has
  // somewhere to go and no null line is written.
  ASSERT_TRUE(t->hasChannel());
  EXPECT_FALSE(t->channel()->isPlaying());
  t->setVolume(0.25);
  EXPECT_DOUBLE_EQ(t->channel()->transform().volume, 0.25);
  EXPECT_EQ(t->position(), 0.0);
  ASSERT_TRUE(t->levels().has_value());
  EXPECT_EQ(nullLines(), 0);
}

TEST_F(SoundTrackTest, EmptyTrackDoesNothingAndSaysSo) {
  SoundTrack empty;
  EXPECT_FALSE(empty.hasChannel());
  EXPECT_FALSE(empty.type());
  empty.play();
  empty.loop();
  EXPECT_FALSE(empty.isPlaying);
  // Set by hand because loop() did not set it: stop() has to clear the flag even without a
  // channel.
  empty.isLoop = true;
  empty.stop();
  EXPECT_FALSE(empty.isLoop);
  EXPECT_EQ(empty.position(), 0.0);
  EXPECT_FALSE(empty.levels().has_value());
  EXPECT_EQ(empty.peak(), 0.0);
  empty.setVolume(0.5);
  // Without a channel the new volume is dropped and the default of 1.0 remains.
  EXPECT_EQ(empty.volume(), 1.0);
  EXPECT_EQ(nullLines(), 5);  // stop, position, levels, peak, volume
}

TEST_F(SoundTrackTest, NoChannelFromThePlatform) {
  // Has to come before the track is made, since its constructor already asks for a channel. The
  // rig's destructor puts the saved services back.
  platform::services().mixer = nullptr;
  auto t = std::make_shared<SoundTrack>(rig.tone(100), false);
  t->loop();
  EXPECT_FALSE(t->isPlaying);
  EXPECT_FALSE(t->isLoop);
  EXPECT_FALSE(t->hasChannel());
  EXPECT_EQ(nullLines(), 1);
}

TEST_F(SoundTrackTest, CleanupDetachesTheEndNotice) {
  auto t = list().addSound(rig.tone(100), "cream", false);
  t->play();
  auto c = t->channel();
  // Playing hangs an end notice on the channel. cleanup() has to take it off as well as stop the
  // sound, so that the channel no longer calls back to the track.
  EXPECT_TRUE(c->hasOnEnd());
  t->cleanup();
  EXPECT_FALSE(c->hasOnEnd());
  EXPECT_FALSE(c->isPlaying());
}

TEST_F(SoundTrackTest, PitchPlaybackFollowsTheRate) {
  // Frame i of the sound holds ((i + 1), -(i + 1)) / 100000.
  std::vector<float> s(40000 * 2);
  // Counting from i + 1 keeps frame 0 apart from silence, which the check at rate 0 depends on.
  for (size_t i = 0; i < 40000; ++i) {
    s[i * 2] = static_cast<float>(i + 1) / 100000.0f;
    s[i * 2 + 1] = -s[i * 2];
  }
  auto t = std::make_shared<SoundTrack>(platform::SoundData::fromFrames(std::move(s), "ramp"), false);
  rig.out.setKeepMixed(true);
  t->pitchPlay();
  EXPECT_TRUE(t->isPlaying);
  EXPECT_EQ(t->pitchRate(), 0.0);
  rig.ticks(3);  // rate 0: the read position stays on frame 0
  // Steps by 2 to read the left samples; each must repeat the value of frame 0, 1 / 100000.
  for (size_t i = 0; i < rig.out.mixed().size(); i += 2) ASSERT_FLOAT_EQ(rig.out.mixed()[i], 1e-5f) << i;

  // A negative rate becomes 0, so the sound cannot be read backwards.
  t->setPitchRate(-1);
  EXPECT_EQ(t->pitchRate(), 0.0);
  t->stop();
  // Drops what the run at rate 0 mixed, so that output frame 0 below is the first frame of the new
  // run.
  rig.out.clearMixed();
  t->pitchPlay();
  t->setPitchRate(2);
  rig.ticks(4);
  const auto& mixed = rig.out.mixed();
  ASSERT_GE(mixed.size(), 2 * 4000u);
  // Twice the speed: output frame i is frame 2i, across the first block boundary too.
  for (size_t i = 0; i < 4000; ++i) {
    // Output frame 1000, for example, is frame 2000 of the sound, which holds 2001 / 100000 =
    // 0.02001.
    ASSERT_NEAR(mixed[i * 2], static_cast<float>(2 * i + 1) / 100000.0f, 1e-6) << "frame " << i;
    ASSERT_NEAR(mixed[i * 2 + 1], -static_cast<float>(2 * i + 1) / 100000.0f, 1e-6);
  }
}

}  // namespace
