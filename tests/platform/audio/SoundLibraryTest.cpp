/*
 * Defines named sounds in a SoundLibrary, mostly over files in a temporary folder, and checks when
 * they are decoded, how often, and what is reported. Defining a file decodes nothing; the first
 * get, decodeAll, decodeNext or the background helper does, and later calls share the same object
 * or the same remembered failure. Faults go to a sink that collects lines, so the cases can count
 * reports as well as read them. The budget is counted in stereo float bytes, and a redefinition
 * starts the name afresh.
 */
#include "platform/audio/SoundLibrary.h"

#include "platform/audio/AudioFixtures.h"

#include <gtest/gtest.h>

using audio_test::TempFolder;
using platform::MIXER_RATE;
using platform::SoundLibrary;

namespace {

// The sink captures this object's address, so a Lines must stay in place and outlive the library
// that calls it; the cases declare it before the library, which is then destroyed first.
struct Lines {
  std::vector<std::string> lines;
  platform::DebugLine sink() {
    return [this](const std::string& l) { lines.push_back(l); };
  }
};

}  // namespace

TEST(SoundLibrary, DecodesOnFirstUseAndOnlyOnce) {
  TempFolder dir;
  audio_test::writeSound(dir / "success.wav", std::vector<float>(441, 0.5f), 1, MIXER_RATE);
  SoundLibrary library(dir.path());
  library.define("Success", "success.wav");
  EXPECT_TRUE(library.contains("Success"));
  EXPECT_FALSE(library.isDecoded("Success"));

  const auto first = library.get("Success");
  ASSERT_NE(first, nullptr) << library.error("Success");
  EXPECT_TRUE(library.isDecoded("Success"));
  EXPECT_EQ(first->frames(), 441u);

  // The file is not read again: removing it changes nothing.
  std::filesystem::remove(dir / "success.wav");
  // Equal pointers show that the stored object itself is shared, not an equal copy.
  EXPECT_EQ(library.get("Success"), first);
  EXPECT_EQ(library.file("Success"), std::filesystem::path("success.wav"));
}

TEST(SoundLibrary, AFileThatFailsIsReportedOnceWithFileAndClass) {
  TempFolder dir;
  audio_test::writeBytes(dir / "music.ogg", "not really a vorbis stream");
  Lines debug;
  SoundLibrary library(dir.path(), debug.sink());
  library.define("MusicLoop", "music.ogg");
  library.define("Gone", dir / "gone.wav");
  EXPECT_EQ(library.get("MusicLoop"), nullptr);
  EXPECT_EQ(library.get("MusicLoop"), nullptr);
  EXPECT_EQ(library.get("Gone"), nullptr);
  // Three calls give two lines, as the second get of MusicLoop finds the failure remembered. The
  // count is asserted first because the lines are indexed below.
  ASSERT_EQ(debug.lines.size(), 2u);
  EXPECT_NE(debug.lines[0].find((dir / "music.ogg").string()), std::string::npos) << debug.lines[0];
  EXPECT_NE(debug.lines[0].find("not a sound file"), std::string::npos) << debug.lines[0];
  EXPECT_NE(debug.lines[0].find("'MusicLoop'"), std::string::npos) << debug.lines[0];
  EXPECT_NE(debug.lines[1].find("file not found"), std::string::npos) << debug.lines[1];
  EXPECT_EQ(library.error("MusicLoop"), debug.lines[0]);
  EXPECT_FALSE(library.isDecoded("MusicLoop"));
}

TEST(SoundLibrary, AnUnknownNameGivesNoSoundAndOneLine) {
  Lines debug;
  SoundLibrary library({}, debug.sink());
  EXPECT_EQ(library.get("Hover"), nullptr);
  EXPECT_EQ(library.get("Hover"), nullptr);
  ASSERT_EQ(debug.lines.size(), 1u);
  EXPECT_NE(debug.lines[0].find("'Hover'"), std::string::npos);
  // Asking for an undefined name stores its error but does not define it: contains stays false. A
  // name that was not asked for has an empty error.
  EXPECT_EQ(library.error("Hover"), debug.lines[0]);
  EXPECT_FALSE(library.contains("Hover"));
  EXPECT_EQ(library.error("Never asked"), "");
}

TEST(SoundLibrary, RedefiningReplacesTheFile) {
  TempFolder dir;
  audio_test::writeSound(dir / "a.wav", std::vector<float>(100, 0.1f), 1, MIXER_RATE);
  audio_test::writeSound(dir / "b.wav", std::vector<float>(200, 0.1f), 1, MIXER_RATE);
  SoundLibrary library(dir.path());
  library.define("Click", "a.wav");
  const auto a = library.get("Click");
  // The library lets go of its decoded sound here, while a still holds the old one; the next get
  // decodes from the new file.
  library.define("Click", "b.wav");
  EXPECT_FALSE(library.isDecoded("Click"));
  const auto b = library.get("Click");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->frames(), 100u) << "sounds already handed out stay valid";
  EXPECT_EQ(b->frames(), 200u);
}

TEST(SoundLibrary, DecodedSoundsAndDecodeAll) {
  TempFolder dir;
  audio_test::writeSound(dir / "ok.wav", std::vector<float>(10, 0.1f), 1, MIXER_RATE);
  Lines debug;
  SoundLibrary library(dir.path(), debug.sink());
  library.define("Made", audio_test::rampSound(50));
  library.define("Ok", "ok.wav");
  library.define("Bad", "missing.flac");
  // The typed empty pointer selects the overload that takes a finished sound. Its fault can be
  // read through error but adds no debug line.
  library.define("Null", std::shared_ptr<const platform::SoundData>{});
  EXPECT_EQ(library.names(), (std::vector<std::string>{"Bad", "Made", "Null", "Ok"}));
  // The count takes in sounds that were ready beforehand, so Made counts beside Ok; Bad and Null
  // do not.
  EXPECT_EQ(library.decodeAll(), 2u);
  EXPECT_TRUE(library.isDecoded("Made"));
  EXPECT_TRUE(library.isDecoded("Ok"));
  EXPECT_NE(library.error("Null").find("without a sound"), std::string::npos);
  EXPECT_EQ(debug.lines.size(), 1u) << "only the missing file is reported while decoding";
}

TEST(SoundLibrary, AllSoundsTogetherStayWithinTheBudget) {
  TempFolder dir;
  // Each file decodes to 4410 frames, 35280 bytes; the budget holds two of them.
  for (const char* f : {"a.wav", "b.wav", "c.wav"}) {
    audio_test::writeSound(dir / f, std::vector<float>(4410, 0.25f), 1, MIXER_RATE);
  }
  Lines debug;
  // Mono files are counted as stereo floats: 4410 * 2 * 4 = 35280 bytes. The budget is 70660, so
  // after A and B only 100 bytes are left and C is refused.
  SoundLibrary library(dir.path(), debug.sink(), 2 * 35280 + 100);
  library.define("A", "a.wav");
  library.define("B", "b.wav");
  library.define("C", "c.wav");
  ASSERT_NE(library.get("A"), nullptr);
  ASSERT_NE(library.get("B"), nullptr);
  EXPECT_EQ(library.decodedBytes(), 2u * 35280);
  EXPECT_EQ(library.get("C"), nullptr);
  ASSERT_EQ(debug.lines.size(), 1u);
  EXPECT_NE(debug.lines[0].find((dir / "c.wav").string()), std::string::npos) << debug.lines[0];
  EXPECT_NE(debug.lines[0].find("'C'"), std::string::npos) << debug.lines[0];
  EXPECT_NE(debug.lines[0].find("all sounds may take"), std::string::npos) << debug.lines[0];
  EXPECT_EQ(library.decodedBytes(), 2u * 35280);

  // Redefining a name gives its share back, so another sound fits again.
  library.define("A", "missing.wav");
  EXPECT_EQ(library.decodedBytes(), 35280u);
  // C is defined again because its refusal is remembered; the new definition lets get try the file
  // once more.
  library.define("C", "c.wav");
  EXPECT_NE(library.get("C"), nullptr);
  EXPECT_EQ(library.decodedBytes(), 2u * 35280);
}

TEST(SoundLibrary, BackgroundDecodingLeavesFirstUsesNothingToDecode) {
  TempFolder dir;
  audio_test::writeSound(dir / "a.wav", std::vector<float>(4410, 0.25f), 1, MIXER_RATE);
  audio_test::writeSound(dir / "b.wav", std::vector<float>(882, -0.5f), 2, MIXER_RATE);
  audio_test::writeBytes(dir / "bad.wav", "RIFF but nothing else");
  Lines debug;
  SoundLibrary library(dir.path(), debug.sink());
  library.define("A", "a.wav");
  library.define("B", "b.wav");
  library.define("Bad", "bad.wav");
  library.decodeInBackground();
  library.waitForBackground();
  EXPECT_TRUE(library.isDecoded("A"));
  EXPECT_TRUE(library.isDecoded("B"));
  // The 882 samples of b.wav are stereo, so 441 frames; together 4851 frames at 8 bytes make
  // 38808.
  EXPECT_EQ(library.decodedBytes(), (4410u + 441u) * 2 * sizeof(float));
  EXPECT_TRUE(debug.lines.empty()) << "faults are reported by the first use, not by the helper";

  // The files are not read again: the first uses get what the helper decoded.
  for (const char* f : {"a.wav", "b.wav", "bad.wav"}) std::filesystem::remove(dir / f);
  const auto a = library.get("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->frames(), 4410u);
  EXPECT_FLOAT_EQ(a->samples()[2 * 100], 0.25f);
  ASSERT_NE(library.get("B"), nullptr);
  EXPECT_EQ(library.get("B")->frames(), 441u);
  // The helper's failure is kept for the first get, which reports it although the file is gone by
  // now; the second get adds no line.
  EXPECT_EQ(library.get("Bad"), nullptr);
  EXPECT_EQ(library.get("Bad"), nullptr);
  ASSERT_EQ(debug.lines.size(), 1u);
  EXPECT_NE(debug.lines[0].find((dir / "bad.wav").string()), std::string::npos) << debug.lines[0];
  EXPECT_NE(debug.lines[0].find("'Bad'"), std::string::npos) << debug.lines[0];
  EXPECT_EQ(library.error("Bad"), debug.lines[0]);
}

TEST(SoundLibrary, UsesWhileTheHelperDecodesGetTheSameSoundsWithinTheBudget) {
  TempFolder dir;
  // Five sounds of 35280 bytes each; the budget holds three, whoever decodes them.
  const std::vector<std::string> names{"A", "B", "C", "D", "E"};
  for (const auto& n : names) audio_test::writeSound(dir / (n + ".wav"), std::vector<float>(4410, 0.5f), 1, MIXER_RATE);
  Lines debug;
  SoundLibrary library(dir.path(), debug.sink(), 3 * 35280 + 100);
  for (const auto& n : names) library.define(n, n + ".wav");
  library.decodeInBackground();
  // Which three sounds win the budget depends on timing, but their number does not: three take
  // 105840 of 105940 bytes, and a fourth cannot fit.
  size_t got = 0;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {  // from the other end than the helper
    const auto s = library.get(*it);
    EXPECT_EQ(library.get(*it), s) << "decoded once";
    if (s) {
      ++got;
      EXPECT_EQ(s->frames(), 4410u);
    }
  }
  // The helper may still be at work when the loop ends, so the wait comes before the totals are
  // read.
  library.waitForBackground();
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(library.decodedBytes(), 3u * 35280);
  EXPECT_EQ(debug.lines.size(), 2u) << "each sound over the budget is reported once";

  // Defining a name again while the helper may run gives the new file.
  audio_test::writeSound(dir / "new.wav", std::vector<float>(10, 0.5f), 1, MIXER_RATE);  // fits what is left
  // At least 100 bytes are free, and 10 frames need 80, so A fits whether or not its old sound was
  // among the three.
  library.define("A", "new.wav");
  library.decodeInBackground();
  const auto a = library.get("A");
  ASSERT_NE(a, nullptr) << library.error("A");
  EXPECT_EQ(a->frames(), 10u);
}

// Without a helper thread the sounds are decoded one per call, in name order; a broken file
// is tried once and its fault still waits for the first use.
TEST(SoundLibrary, DecodeNextTakesOneSoundAtATime) {
  TempFolder dir;
  audio_test::writeSound(dir / "a.wav", std::vector<float>(441, 0.5f), 1, MIXER_RATE);
  audio_test::writeSound(dir / "c.wav", std::vector<float>(882, 0.25f), 1, MIXER_RATE);
  Lines out;
  SoundLibrary library(dir.path(), out.sink());
  library.define("C", "c.wav");
  library.define("B", "missing.wav");
  library.define("A", "a.wav");
  library.define("Made", audio_test::rampSound(50));
  // A true result means that one name was tried, even if it failed: A, then B with its missing
  // file, then C. Made came in finished and takes no step, so the fourth call returns false, and a
  // caller can loop until then.
  ASSERT_TRUE(library.decodeNext());
  EXPECT_TRUE(library.isDecoded("A"));
  EXPECT_FALSE(library.isDecoded("C"));
  ASSERT_TRUE(library.decodeNext());
  EXPECT_FALSE(library.isDecoded("B"));
  EXPECT_TRUE(out.lines.empty()) << "the fault waits for the first use";
  ASSERT_TRUE(library.decodeNext());
  EXPECT_TRUE(library.isDecoded("C"));
  EXPECT_FALSE(library.decodeNext());
  EXPECT_EQ(library.get("B"), nullptr);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_NE(out.lines[0].find("missing.wav"), std::string::npos) << out.lines[0];
  // The file is not read again: the decoded sound is the one used.
  std::filesystem::remove(dir / "c.wav");
  ASSERT_NE(library.get("C"), nullptr);
  EXPECT_EQ(library.get("C")->frames(), 882u);
}
