/*
 * Checks which sounds the game's loader registers, and how they play, against the game's own WAV
 * files. The fixture defines a library sound for each file; once the loader is on the stage and
 * one tick has run, the shared SoundList is filled and the tests read it back. Its names and
 * sounds are parallel lists, so one index serves both.
 */
#include <algorithm>
#include <filesystem>
#include "game/GameTestSupport.h"
#include "game/Sunet.h"
#include "platform/audio/Channel.h"
#include "platform/audio/SoundData.h"

using game_engine::sound::SoundList;

namespace {

class SunetTest : public gametest::GameTest {
 protected:
  SunetTest() {
    // The game movie's sound files, named after the library classes.
    const std::filesystem::path folder = std::filesystem::path(ZEN_CONTENT_DIR) / "game" / "sounds";
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      // The file name without its extension becomes the library name, so Music.wav is defined as
      // "Music". The definitions must be in place before a test puts the loader on the stage.
      if (e.path().extension() == ".wav") library.define(e.path().stem().string(), e.path());
    }
  }
};

TEST_F(SunetTest, RegistersTheGamesSoundsInOrderWithTheirVolumes) {
  auto loader = std::make_shared<game::Sunet>();
  EXPECT_EQ(loader->qualifiedClassName(), "Sunet");
  stage().addChild(loader);
  ticks(1);
  auto& list = SoundList::singleton();
  const std::vector<std::pair<std::string, double>> expected = {{"Clocksound", 1},
                                                                {"Foarfece", 1},
                                                                {"Cling", 0.8},
                                                                {"clickitem", 1},
                                                                {"Music", 0.3},
                                                                {"Success", 0.8},
                                                                {"Click", 1},
                                                                {"shower", 1},
                                                                {"cream", 1},
                                                                // the treatment's painting and sweeping sounds
                                                                {"Swish", 0.7},
                                                                {"Pop", 0.8},
                                                                {"Rinse", 0.8},
                                                                {"Wipe", 0.8},
                                                                {"Sparkle", 0.7},
                                                                {"MaskSet", 0.9}};
  // Stops here on a different count, since the loop below indexes the list by the expected
  // positions.
  ASSERT_EQ(list.instanceVector().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(list.instanceVector()[i], expected[i].first);
    auto t = list.soundVector()[i];
    ASSERT_NE(t->sound(), nullptr) << "the content file did not decode";
    EXPECT_GT(t->sound()->frames(), 0u);
    EXPECT_DOUBLE_EQ(t->volume(), expected[i].second);
    // Music is the one sound of the list whose type is true.
    EXPECT_EQ(t->type(), expected[i].first == "Music");
  }
  // The background music plays at once, looping, at its volume.
  auto music = list.getSound("Music");
  EXPECT_EQ(list.music(), music);
  EXPECT_TRUE(music->isPlaying && music->isLoop);
  ticks(3);
  EXPECT_GT(music->position(), 0);
  EXPECT_DOUBLE_EQ(music->channel()->transform().volume, 0.3);
  // Asked for by name only, never registered.
  for (const char* name : {"Hover", "Over"}) {
    // getSound still returns an object for a name that is not in the list; playing it must leave
    // it stopped.
    auto t = list.getSound(name);
    t->play();
    EXPECT_FALSE(t->isPlaying) << name;
  }
  // The music holds the one active channel, so the two refused plays have taken none.
  EXPECT_EQ(mixer.activeChannels(), 1u);
}

TEST_F(SunetTest, EverySoundFileOfTheGameIsRegisteredButTheRollOverBlip) {
  auto loader = std::make_shared<game::Sunet>();
  stage().addChild(loader);
  ticks(1);
  const auto& names = SoundList::singleton().instanceVector();
  const std::filesystem::path folder = std::filesystem::path(ZEN_CONTENT_DIR) / "game" / "sounds";
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().extension() != ".wav") continue;
    ++files;
    std::string name = e.path().stem().string();
    bool registered = std::find(names.begin(), names.end(), name) != names.end();
    // "Hover" is asked for by name only: a sound made but never registered.
    EXPECT_EQ(registered, name != "Hover") << name;
  }
  // Together with the loop this pairs files and names: with Hover.wav set aside, as many files
  // remain as there are names, so a name without a file would break the count.
  EXPECT_EQ(files, names.size() + 1);
}

TEST_F(SunetTest, StepSoundsPlayByName) {
  auto loader = std::make_shared<game::Sunet>();
  stage().addChild(loader);
  ticks(1);
  auto snip = SoundList::singleton().getSound("Foarfece");
  snip->play();
  EXPECT_TRUE(snip->isPlaying);
  // The length is turned into ticks of 33.3 ms with the fraction cut off, and two ticks are added
  // to get past the end: 510 ms gives 15.3, so 15 + 2 = 17 ticks.
  ticks(static_cast<int>(snip->sound()->lengthMs() / (1000.0 / 30)) + 2);
  EXPECT_FALSE(snip->isPlaying);
}

}  // namespace
