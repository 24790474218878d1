#pragma once
// Buttons made from in-code clips (a 50 x 50 square on every frame), a headless sound setup,
// and a link opener that records what the portal was asked to open.
#include <memory>
#include <string>
#include "game_engine/sound/AudioRig.h"
#include "game_engine/support/EngineTestSupport.h"
#include "platform/Services.h"
#include "platform/links/LinkOpener.h"

namespace enginetest {

class ButtonTest : public EngineTest {
 protected:
  ButtonTest() : _savedLinks(platform::services().links) {
    platform::services().links = &links;
    lib.square("square", 50);
  }
  ~ButtonTest() override { platform::services().links = _savedLinks; }

  /// A clip of class `cls` with `frames` frames, each showing the square; named, placed at x, y.
  template <class T>
  std::shared_ptr<T> make(const std::string& cls, const std::string& name, double x = 0, double y = 0, int frames = 3) {
    const std::string symbol = "sym" + std::to_string(++_symbols);
    auto def = lib.clip(symbol, frames, cls);
    rt::test::TestLibrary::place(*def, "square", "art", 1, frames);
    auto b = lib.make<T>(symbol);
    if (b) {
      b->setName(name);
      b->setX(x);
      b->setY(y);
    }
    return b;
  }

  void moveTo(double x, double y) { runtime.pointerMove(x, y); }
  void press() { runtime.pointerDown(); }
  void release() { runtime.pointerUp(); }

  AudioRig rig;
  platform::RecordingLinkOpener links;

 private:
  platform::LinkOpener* _savedLinks;
  int _symbols = 0;
};

}  // namespace enginetest
