/*
 * Sets up a headless game for a test and drives it. The constructor puts this object's mixer,
 * sound library and link opener into the global services and resets the sound list, the destructor
 * undoes it, and ticks() moves the runtime and the audio in step at 30 a second.
 */
#pragma once
// Shared pieces of the game's tests: a runtime with an in-code symbol library, the debug output
// captured, and the platform's headless sound and link services.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "game_engine/sound/SoundList.h"
#include "platform/Services.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/links/LinkOpener.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/TestLibrary.h"
#include "runtime/display/Trace.h"

namespace gametest {

class GameTest : public ::testing::Test {
 protected:
  GameTest() : _saved(platform::services()) {
    rt::setTraceSink([this](const std::string& l) { traces.push_back(l); });
    platform::services().mixer = &mixer;
    platform::services().sounds = &library;
    platform::services().links = &links;
    game_engine::sound::SoundList::reset();
    lib.square("square", 50);
  }
  // Runs before the members are destroyed, so the global services and the trace sink, which hold
  // pointers to them, let go first.
  ~GameTest() override {
    game_engine::sound::SoundList::reset();
    platform::services() = _saved;
    rt::setTraceSink({});
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      runtime.tick();
      audio.tick();
    }
  }
  void clickAt(double x, double y) {
    runtime.pointerMove(x, y);
    runtime.pointerDown();
    runtime.pointerUp();
  }
  rt::Stage& stage() { return runtime.stage(); }

  rt::Runtime runtime{800, 600, 30};
  rt::test::TestLibrary lib;
  platform::Mixer mixer;
  platform::NullAudioOutput audio{mixer, 30};
  platform::SoundLibrary library{{}, [](const std::string& l) { rt::trace(l); }};
  platform::RecordingLinkOpener links;
  std::vector<std::string> traces;

 private:
  // A copy of the services as they were, taken before the constructor body replaces three of them.
  platform::Services _saved;
};

}  // namespace gametest
