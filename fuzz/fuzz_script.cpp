// The automation language: any text as a script, run against a small display tree with
// named, nested and draggable objects. Files are never written: screenshots and tree dumps
// go to callbacks that only build their output.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/automation/ScriptRunner.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

namespace {

std::shared_ptr<rt::Sprite> box(const std::string& name, double x, double y) {
  auto s = std::make_shared<rt::Sprite>();
  s->setName(name);
  s->setX(x);
  s->setY(y);
  s->graphics().beginFill(0x3366cc);
  s->graphics().drawRect(0, 0, 20, 20);
  return s;
}

// Ticks one script may take, so that "wait 999999999" ends.
constexpr int MAX_TICKS = 400;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTrace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rt::Runtime runtime(200, 150, 30);
  auto panel = box("panel", 10, 10);
  auto item = box("item_1", 40, 40);
  auto hidden = box("item_2", 80, 40);
  hidden->setVisible(false);
  auto clip = std::make_shared<rt::MovieClip>();
  clip->setName("clip");
  panel->addChild(item);
  panel->addChild(hidden);
  panel->addChild(clip);
  runtime.stage().addChild(panel);
  rt::Sprite* dragged = item.get();
  item->addEventListener(rt::MouseEvent::MOUSE_DOWN,
                         rt::Listener::bound(dragged, [dragged](rt::Event&) { dragged->startDrag(); }));
  item->addEventListener(rt::MouseEvent::MOUSE_UP,
                         rt::Listener::bound(dragged, [dragged](rt::Event&) { dragged->stopDrag(); }));

  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::ScriptRunner script(runtime, text, "input.zs", [](const std::string& file, std::string* why) {
    if (file.empty()) {
      __builtin_trap();  // the parser lets no command through without its argument
    }
    *why = "screenshots are not taken here";
    return false;
  });
  script.setTreeWriter([](const std::string&, const std::string& json, std::string*) { return !json.empty(); });
  if (!script.parseError().empty()) {
    return 0;
  }
  for (int tick = 0; tick < MAX_TICKS && script.beforeTick(); ++tick) {
    runtime.tick();
  }
  if (script.failed() && script.failure().empty()) {
    __builtin_trap();  // a failed script always says why
  }
  return 0;
}
