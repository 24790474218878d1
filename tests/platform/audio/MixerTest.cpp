/*
 * Plays known sounds through the mixer into memory and compares samples, positions and peaks.
 * Output is interleaved stereo, so frame i lies at out[2 * i] and out[2 * i + 1]. play() makes a
 * channel, mix() advances it and queues a notice when it ends, and deliverNotices() runs the
 * callback later; the tests keep these steps apart to check them one by one. Ramps show which
 * frame of a sound was mixed, and constant sounds suit gains and peaks. Time is counted in mixed
 * frames, so nothing waits on a clock.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <numeric>

using audio_test::constantSound;
using audio_test::rampSound;
using platform::Channel;
using platform::GeneratedSound;
using platform::Mixer;
using platform::MIXER_RATE;
using platform::SoundTransform;

namespace {

// Mixes `frames` frames in blocks of at most `block` and returns all the output.
std::vector<float> mixFrames(Mixer& mixer, std::size_t frames, std::size_t block = 735) {
  std::vector<float> out(2 * frames);
  for (std::size_t done = 0; done < frames;) {
    // The last block is cut to what remains: 1000 frames in blocks of 300 are mixed as 300, 300,
    // 300 and 100.
    const std::size_t n = std::min(block, frames - done);
    mixer.mix(out.data() + 2 * done, n);
    done += n;
  }
  return out;
}

// At 44100 frames a second, 441 frames are 10 ms.
double framesToMs(std::size_t frames) { return double(frames) * 1000.0 / MIXER_RATE; }

}  // namespace

TEST(Mixer, PositionAdvancesWithMixedFramesWhateverTheBlockSize) {
  for (std::size_t block : {1u, 735u, 1024u, 4410u}) {
    Mixer mixer;
    const auto channel = mixer.play(rampSound(MIXER_RATE));
    ASSERT_NE(channel, nullptr);
    EXPECT_DOUBLE_EQ(channel->position(), 0.0);
    mixFrames(mixer, 4410, block);
    EXPECT_EQ(channel->positionFrames(), 4410u) << "block " << block;
    EXPECT_DOUBLE_EQ(channel->position(), 100.0);
  }
}

TEST(Mixer, OutputIsTheSoundFromTheStartPosition) {
  Mixer mixer;
  const auto sound = rampSound(44100);
  const auto channel = mixer.play(sound, 500.0);
  ASSERT_NE(channel, nullptr);
  EXPECT_DOUBLE_EQ(channel->position(), 500.0);
  const auto out = mixFrames(mixer, 1000, 300);
  // Steps of 111 land in each of the four blocks, so a slip at a block border would show.
  for (std::size_t i = 0; i < 1000; i += 111) {
    // 500 ms is frame 22050, so output frame i must be frame 22050 + i of the sound.
    EXPECT_FLOAT_EQ(out[2 * i], sound->samples()[2 * (22050 + i)]) << "frame " << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], sound->samples()[2 * (22050 + i) + 1]);
  }
  EXPECT_EQ(channel->positionFrames(), 23050u);
}

TEST(Mixer, LoopsCountPassesInTotalAndTheNoticeComesOnTheLastFrame) {
  struct Case {
    int loops;
    int passes;
  };
  // The number is the total of passes, not of repeats: 3 plays three times. Zero, one and a
  // negative number play once.
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {-4, 1}};
  for (const Case& c : cases) {
    Mixer mixer;
    const auto channel = mixer.play(rampSound(1000), 0.0, c.loops);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->passes(), c.passes);
    int notices = 0;
    channel->setOnEnd([&](Channel& ended) {
      EXPECT_EQ(&ended, channel.get());
      ++notices;
    });
    // Stops one frame short of the end, at 1999 for two passes, so that the single frame mixed
    // next must bring the notice.
    mixFrames(mixer, std::size_t(c.passes) * 1000 - 1, 512);
    mixer.deliverNotices();
    EXPECT_EQ(notices, 0) << "loops " << c.loops;
    EXPECT_TRUE(channel->isPlaying());

    mixFrames(mixer, 1);
    EXPECT_TRUE(channel->hasEnded()) << "loops " << c.loops;
    EXPECT_EQ(mixer.pendingNotices(), 1u);
    EXPECT_EQ(mixer.deliverNotices(), 1u);
    EXPECT_EQ(notices, 1);
    // The position is within the sound and not a sum over the passes, so it rests at 1000 frames
    // even after three of them.
    EXPECT_DOUBLE_EQ(channel->position(), framesToMs(1000));

    mixFrames(mixer, 2000);
    EXPECT_EQ(mixer.deliverNotices(), 0u);
    EXPECT_EQ(notices, 1) << "a notice is given once";
    EXPECT_EQ(mixer.activeChannels(), 0u);
  }
}

TEST(Mixer, EachPassStartsAtTheStartPosition) {
  Mixer mixer;
  const auto sound = rampSound(2205);                   // 50 ms
  const auto channel = mixer.play(sound, 10.0, 3);      // 10 ms = frame 441
  const auto out = mixFrames(mixer, 1764 + 100, 1024);  // one pass of 1764 frames, then 100 more
  // Passes count from 1.
  EXPECT_EQ(channel->pass(), 2);
  EXPECT_EQ(channel->positionFrames(), 441u + 100u);
  EXPECT_DOUBLE_EQ(channel->position(), framesToMs(541));
  // Pass 1 runs from frame 441, so output frame 1763 is frame 441 + 1763 = 2204, the last of the
  // sound.
  EXPECT_FLOAT_EQ(out[2 * 1763], sound->samples()[2 * 2204]);  // last frame of pass 1
  EXPECT_FLOAT_EQ(out[2 * 1764], sound->samples()[2 * 441]);   // first frame of pass 2
}

TEST(Mixer, AStartAtOrPastTheEndEndsAtTheNextMix) {
  // The sound lasts 100 ms, so one start is exactly at its end and the other beyond it. The five
  // passes asked for are empty then, and must not keep the mixer looping.
  for (double startMs : {100.0, 250.0}) {
    Mixer mixer;
    const auto channel = mixer.play(rampSound(4410), startMs, 5);
    // A channel is still returned, so the caller can attach its end callback as usual.
    ASSERT_NE(channel, nullptr);
    bool ended = false;
    channel->setOnEnd([&](Channel&) { ended = true; });
    const auto out = mixFrames(mixer, 735);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    mixer.deliverNotices();
    EXPECT_TRUE(ended) << "start " << startMs;
  }
}

TEST(Mixer, StopSilencesAtOnceAndGivesNoNotice) {
  Mixer mixer;
  const auto channel = mixer.play(constantSound(4410, 0.5f, 0.5f));
  bool ended = false;
  channel->setOnEnd([&](Channel&) { ended = true; });
  mixFrames(mixer, 1000);
  EXPECT_FLOAT_EQ(channel->leftPeak(), 0.5f);
  channel->stop();
  EXPECT_TRUE(channel->isStopped());
  EXPECT_FALSE(channel->isPlaying());
  // The peak falls to zero in stop() itself, without another mix.
  EXPECT_EQ(channel->leftPeak(), 0.0f);
  EXPECT_EQ(channel->positionFrames(), 1000u) << "a stopped channel keeps its position";
  // Only 3410 frames were left, so a channel that ran on would reach its end here and queue a
  // notice.
  const auto out = mixFrames(mixer, 5000);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
  EXPECT_EQ(mixer.deliverNotices(), 0u);
  EXPECT_FALSE(ended);
  EXPECT_EQ(channel->positionFrames(), 1000u);

  // Stopping everything is the same for each channel.
  const auto a = mixer.play(rampSound(100));
  const auto b = mixer.play(rampSound(100));
  a->setOnEnd([&](Channel&) { ended = true; });
  mixer.stopAll();
  // Longer than both sounds, so an end notice would have been queued if either had played on.
  mixFrames(mixer, 200);
  EXPECT_EQ(mixer.deliverNotices(), 0u);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(a->isStopped() && b->isStopped());
}

TEST(Mixer, NoticesAreHeldUntilDeliveredAndMayStartNewSounds) {
  Mixer mixer;
  const auto sound = rampSound(500);
  const auto first = mixer.play(sound);
  std::shared_ptr<Channel> second;
  bool called = false;
  first->setOnEnd([&](Channel&) {
    called = true;
    second = mixer.play(sound);  // e.g. a track that loops by restarting itself
  });
  mixFrames(mixer, 735);
  EXPECT_FALSE(called) << "mix() never calls a notice";
  // The callback adds a channel while notices are being delivered, and the count covers only the
  // one delivered.
  EXPECT_EQ(mixer.deliverNotices(), 1u);
  EXPECT_TRUE(called);
  ASSERT_NE(second, nullptr);
  mixFrames(mixer, 100);
  // The restarted sound took no part in the earlier mix and begins with the next.
  EXPECT_EQ(second->positionFrames(), 100u);
}

TEST(Mixer, ANoticeSetAfterTheEndButBeforeDeliveryIsCalled) {
  Mixer mixer;
  const auto channel = mixer.play(rampSound(10));
  // The sound ends while no callback is set, yet its notice stays queued; the callback is looked
  // up at delivery.
  mixFrames(mixer, 20);
  int calls = 0;
  EXPECT_FALSE(channel->hasOnEnd());
  channel->setOnEnd([&](Channel&) { ++calls; });
  EXPECT_TRUE(channel->hasOnEnd());
  mixer.deliverNotices();
  EXPECT_EQ(calls, 1);
}

TEST(SoundTransform, LinearBalanceLaw) {
  struct Case {
    double volume, pan, left, right;
  };
  // Pan lowers only the side it moves away from: at 0.5 the left gain is 1 - 0.5 and the right
  // stays 1, and both are then multiplied by the volume, so volume 0.5 gives 0.25 and 0.5. Volume
  // is held to 0 to 1 and pan to -1 to 1. A volume that is not a number counts as 0, and such a
  // pan as centre.
  const Case cases[] = {
      {1, 0, 1, 1},   {1, 1, 0, 1}, {1, -1, 1, 0}, {1, 0.5, 0.5, 1}, {1, -0.25, 1, 0.75}, {0.5, 0.5, 0.25, 0.5},
      {0, 0.3, 0, 0}, {2, 0, 1, 1}, {1, 3, 0, 1},  {-1, 0, 0, 0},    {NAN, 0, 0, 0},      {1, NAN, 1, 1},
  };
  for (const Case& c : cases) {
    const SoundTransform t{c.volume, c.pan};
    EXPECT_DOUBLE_EQ(t.leftGain(), c.left) << c.volume << " " << c.pan;
    EXPECT_DOUBLE_EQ(t.rightGain(), c.right) << c.volume << " " << c.pan;
  }
  EXPECT_EQ((SoundTransform{7, -9}.clamped()), (SoundTransform{1, -1}));
}

TEST(Mixer, PeaksFollowVolumeAndPan) {
  struct Case {
    SoundTransform t;
    float left, right;
  };
  // In the third case pan 0.5 halves the left 0.5 to 0.25 and leaves the right as it is.
  const Case cases[] = {
      {{1, 0}, 0.5f, 0.25f}, {{0.8, 0}, 0.4f, 0.2f}, {{1, 0.5}, 0.25f, 0.25f},
      {{1, -1}, 0.5f, 0.0f}, {{0, 0}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Mixer mixer;
    const auto channel = mixer.play(constantSound(44100, 0.5f, -0.25f), 0, 0, c.t);
    const auto out = mixFrames(mixer, 735);
    EXPECT_FLOAT_EQ(channel->leftPeak(), c.left) << c.t.volume << " " << c.t.pan;
    EXPECT_FLOAT_EQ(channel->rightPeak(), c.right) << c.t.volume << " " << c.t.pan;
    EXPECT_FLOAT_EQ(out[0], c.left);
    // A peak is a magnitude, while the sample keeps its sign, hence the minus.
    EXPECT_FLOAT_EQ(out[1], -c.right);
  }
}

TEST(Mixer, PeaksAreThoseOfTheLatestBlock) {
  // Loud for 1000 frames, then quiet.
  std::vector<float> s(3000 * 2, 0.1f);
  // 2000 samples are the first 1000 stereo frames.
  std::fill(s.begin(), s.begin() + 2000, 0.9f);
  Mixer mixer;
  const auto channel = mixer.play(platform::SoundData::fromFrames(s, "step"));
  // The block size is given so that one mix() covers all 1200 frames; the default of 735 would
  // split them, and the peak would tell only of the second part. Of these frames 1000 are loud, so
  // the loud value wins.
  mixFrames(mixer, 1200, 1200);
  EXPECT_FLOAT_EQ(channel->leftPeak(), 0.9f);
  mixFrames(mixer, 1200, 1200);
  EXPECT_FLOAT_EQ(channel->leftPeak(), 0.1f);

  channel->setTransform({0.5, 0});
  mixFrames(mixer, 1200, 1200);  // ends 600 frames into this block
  EXPECT_TRUE(channel->hasEnded());
  // 0.1 at volume 0.5 is 0.05. The 600 silent frames after the end do not clear it.
  EXPECT_FLOAT_EQ(channel->rightPeak(), 0.05f) << "the last block it played in";
  mixFrames(mixer, 100);
  EXPECT_EQ(channel->rightPeak(), 0.0f) << "it took no part in this block";
}

TEST(Mixer, SetTransformAppliesFromTheNextBlock) {
  Mixer mixer;
  const auto channel = mixer.play(constantSound(44100, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(mixFrames(mixer, 10)[0], 0.5f);
  channel->setTransform({0.5, 1.0});
  EXPECT_EQ(channel->transform(), (SoundTransform{0.5, 1.0}));
  const auto out = mixFrames(mixer, 10);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  // Pan 1 leaves the right side at full, so only the volume acts: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(out[1], 0.25f);
}

TEST(Mixer, GlobalVolumeMutesAndRestoresWhileChannelsRunOn) {
  Mixer mixer;
  const auto channel = mixer.play(constantSound(44100, 0.5f, 0.5f), 0, 0, {0.8, 0});
  mixer.setGlobalVolume(0);
  EXPECT_EQ(mixer.globalVolume(), 0.0);
  auto out = mixFrames(mixer, 735);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
  EXPECT_EQ(channel->positionFrames(), 735u) << "muting does not pause";
  EXPECT_FLOAT_EQ(channel->leftPeak(), 0.4f) << "channel peaks are before the global volume";
  EXPECT_EQ(mixer.leftPeak(), 0.0f);

  mixer.setGlobalVolume(1);
  out = mixFrames(mixer, 735);
  EXPECT_FLOAT_EQ(out[0], 0.4f);
  EXPECT_FLOAT_EQ(mixer.leftPeak(), 0.4f);

  // The global gains are 0.5 left and 0.25 right, and they multiply the channel's 0.4 to give 0.2
  // and 0.1.
  mixer.setGlobalTransform({0.5, -0.5});
  out = mixFrames(mixer, 735);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(out[1], 0.1f);
}

TEST(Mixer, TheSumIsClippedButChannelPeaksAreNot) {
  Mixer mixer;
  const auto a = mixer.play(constantSound(1000, 0.8f, -0.8f));
  const auto b = mixer.play(constantSound(1000, 0.7f, -0.7f));
  const auto out = mixFrames(mixer, 100);
  // The sum is 0.8 + 0.7 = 1.5, cut to 1; the negative side is cut to -1 in the same way.
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], -1.0f);
  EXPECT_FLOAT_EQ(a->leftPeak(), 0.8f);
  EXPECT_FLOAT_EQ(b->rightPeak(), 0.7f);
}

TEST(Mixer, NoChannelForNoSoundOrWhenAllChannelsAreBusy) {
  Mixer mixer;
  // The empty pointer is typed so that the call picks the overload for decoded sounds; the next
  // line tries a generated sound with no function.
  EXPECT_EQ(mixer.play(std::shared_ptr<const platform::SoundData>{}), nullptr);
  EXPECT_EQ(mixer.play(GeneratedSound{}), nullptr);
  mixer.setMaxChannels(2);
  const auto sound = rampSound(100);
  const auto a = mixer.play(sound);
  const auto b = mixer.play(sound);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(mixer.play(sound), nullptr);
  // The place is free at once, with no mix() needed in between.
  a->stop();
  EXPECT_NE(mixer.play(sound), nullptr) << "a stopped channel frees its place";
  EXPECT_EQ(mixer.activeChannels(), 2u);
}

TEST(Mixer, AChannelPlaysOnWhenTheCallerDropsIt) {
  Mixer mixer;
  // The returned pointer is dropped here, so the mixer has to hold the channel itself.
  mixer.play(constantSound(1000, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(mixFrames(mixer, 10)[0], 0.5f);
  EXPECT_EQ(mixer.activeChannels(), 1u);
}

TEST(Channel, IdleChannelPlaysNothingButKeepsItsTransform) {
  Channel idle;
  EXPECT_FALSE(idle.isPlaying());
  EXPECT_FALSE(idle.hasEnded());
  EXPECT_EQ(idle.position(), 0.0);
  EXPECT_EQ(idle.leftPeak(), 0.0f);
  // Pan 2.0 is clamped when it is stored, even though nothing plays.
  idle.setTransform({0.3, 2.0});
  EXPECT_EQ(idle.transform(), (SoundTransform{0.3, 1.0}));
  idle.stop();
  EXPECT_FALSE(idle.isStopped()) << "it was never playing";
}

TEST(Mixer, GeneratedSoundIsAskedForBlocksAsItPlays) {
  Mixer mixer;
  std::vector<std::uint64_t> positions;
  std::size_t maxOffered = 0;
  // The source writes stereo frames into out and returns how many it wrote; position is the number
  // of frames it has supplied before.
  const auto channel = mixer.play(GeneratedSound{[&](float* out, std::size_t maxFrames, std::uint64_t position) {
    positions.push_back(position);
    maxOffered = maxFrames;
    for (std::size_t i = 0; i < 3072; ++i) {
      out[2 * i] = float((position + i) % 3072) / 3072.0f;
      out[2 * i + 1] = 0.25f;
    }
    return std::size_t(3072);
  }});
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->isGenerated());
  EXPECT_TRUE(positions.empty()) << "nothing is asked before the first mix";
  const auto out = mixFrames(mixer, 735 * 10);  // 7350 frames need three blocks
  // A block is asked for only when the one before is used up, and position grows by the 3072
  // frames returned, not by the room offered.
  EXPECT_EQ(positions, (std::vector<std::uint64_t>{0, 3072, 6144}));
  EXPECT_EQ(maxOffered, GeneratedSound::MAX_BLOCK);
  EXPECT_EQ(channel->positionFrames(), 7350u);
  // Frame 3073 is the second frame of the second block: (3072 + 1) % 3072 = 1.
  EXPECT_FLOAT_EQ(out[2 * 3073], 1.0f / 3072.0f) << "second block continues the first";
  EXPECT_FLOAT_EQ(channel->rightPeak(), 0.25f);
  EXPECT_TRUE(channel->isPlaying());
}

TEST(Mixer, GeneratedSoundEndsAfterAShortBlockHasPlayed) {
  struct Case {
    std::vector<std::size_t> blocks;
    std::size_t frames;  // frames that play before the end
  };
  // The border lies between 2048 frames, after which the sound goes on, and 2047, after which it
  // ends once those frames have played. A first block of 0 ends it without a sound.
  const Case cases[] = {
      {{4096, 8192, 1000}, 4096 + 8192 + 1000},
      {{2048, 2047}, 2048 + 2047},
      {{0}, 0},
      {{20000, 10}, 8192 + 10},  // more than offered is cut to the room offered
  };
  for (const Case& c : cases) {
    Mixer mixer;
    std::size_t calls = 0;
    const auto channel = mixer.play(GeneratedSound{[&](float* out, std::size_t maxFrames, std::uint64_t) {
      // Beyond the list the source would offer full blocks, so a request too many shows in the
      // count of calls.
      const std::size_t n = calls < c.blocks.size() ? c.blocks[calls] : 4096;
      ++calls;
      // The fill keeps to the room offered while the return value does not: the source claims
      // 20000 frames but writes only maxFrames.
      std::fill(out, out + 2 * std::min(n, maxFrames), 0.5f);
      return n;
    }});
    int notices = 0;
    channel->setOnEnd([&](Channel&) { ++notices; });
    // With no frames to play, c.frames - 1 would wrap round to a huge unsigned number.
    if (c.frames > 0) {
      mixFrames(mixer, c.frames - 1, 1024);
      mixer.deliverNotices();
      EXPECT_EQ(notices, 0);
    }
    // Frame 0 of this tail is the last frame that plays, so tail[2], the left sample of frame 1,
    // is the first silence.
    const auto tail = mixFrames(mixer, 1024, 1024);
    mixer.deliverNotices();
    EXPECT_EQ(notices, 1) << "blocks " << c.blocks.size();
    EXPECT_EQ(calls, c.blocks.size()) << "no request after the short block";
    EXPECT_EQ(channel->positionFrames(), c.frames);
    EXPECT_EQ(tail[2], 0.0f) << "silence after the end";
  }
}

TEST(Mixer, AGeneratedSoundMayStopItselfOrStartOthers) {
  Mixer mixer;
  std::shared_ptr<Channel> self;
  std::shared_ptr<Channel> started;
  // The source uses self, which is assigned only when play() returns. That works because a source
  // is first asked during mix().
  self = mixer.play(GeneratedSound{[&](float* out, std::size_t, std::uint64_t position) {
    // The first request comes at position 0 and the second at 2048.
    if (position > 0) {
      self->stop();
      return std::size_t(0);
    }
    started = mixer.play(constantSound(100, 0.5f, 0.5f));
    std::fill(out, out + 2 * 2048, 0.25f);
    return std::size_t(2048);
  }});
  bool ended = false;
  self->setOnEnd([&](Channel&) { ended = true; });
  // One block of 4096 holds both requests, so stop() is called while the mixer is still filling
  // this block.
  const auto out = mixFrames(mixer, 4096, 4096);
  EXPECT_TRUE(self->isStopped());
  EXPECT_EQ(self->positionFrames(), 2048u);
  EXPECT_FLOAT_EQ(out[0], 0.25f) << "the channel started meanwhile joins at the next mix";
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->positionFrames(), 0u);
  mixer.deliverNotices();
  EXPECT_FALSE(ended);
  // Only the channel started from the source is heard now, as the other has stopped.
  EXPECT_FLOAT_EQ(mixFrames(mixer, 10)[0], 0.5f);
}

TEST(Mixer, MixFromInsideASourceIsSilentAndHarmless) {
  Mixer mixer;
  // Filled with a value other than zero, so that zeros afterwards prove the inner call wrote
  // silence.
  std::vector<float> inner(20, 7.0f);
  mixer.play(GeneratedSound{[&](float* out, std::size_t, std::uint64_t) {
    mixer.mix(inner.data(), 10);
    std::fill(out, out + 2 * 4096, 0.5f);
    return std::size_t(4096);
  }});
  const auto out = mixFrames(mixer, 100);
  EXPECT_TRUE(std::all_of(inner.begin(), inner.end(), [](float v) { return v == 0.0f; }));
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  // The 10 frames of the inner call are not counted.
  EXPECT_EQ(mixer.framesMixed(), 100u);
}

TEST(Mixer, AGeneratedSoundCanReplayExtractedFrames) {
  // The way a track plays a library sound at its own speed: extract a block of decoded
  // frames for each request. Rate 1 must give back the sound itself, then silence.
  const auto sound = rampSound(5000);
  Mixer mixer;
  // The source keeps its own read position, moved on by the frames extract() really gave, since
  // the last block is shorter than 3072.
  std::uint64_t read = 0;
  const auto channel = mixer.play(GeneratedSound{[&](float* out, std::size_t, std::uint64_t) {
    const std::size_t got = sound->extract(out, 3072, read);
    read += got;
    return got;
  }});
  const auto out = mixFrames(mixer, 6000, 1024);
  // The frames picked are the start, both sides of the block border at 3072, and the last frame of
  // the sound.
  for (std::size_t i : {0u, 1u, 3071u, 3072u, 4999u}) {
    EXPECT_FLOAT_EQ(out[2 * i], sound->samples()[2 * i]) << "frame " << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], sound->samples()[2 * i + 1]) << "frame " << i;
  }
  EXPECT_EQ(out[2 * 5000], 0.0f);
  EXPECT_TRUE(channel->hasEnded()) << "the second block, 1928 frames, was short";
  EXPECT_EQ(channel->positionFrames(), 5000u);
}
