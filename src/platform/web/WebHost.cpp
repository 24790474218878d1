#include "platform/web/WebHost.h"
#include <emscripten/emscripten.h>
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>
#include <string>
#include "platform/automation/ObjectPath.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Trace.h"

namespace platform {

namespace {

// The one app of the page.
std::unique_ptr<App> running;
double nextTickMs = 0;

EM_JS(void, zen_ended, (int status), {
  if (Module.onGameEnd) Module.onGameEnd(status);
});

void end(int status) {
  emscripten_cancel_main_loop();
  zen_ended(running->finish(status));
}

void animationFrame() {
  if (!running) return;
  double now = emscripten_get_now();
  if (now < nextTickMs) return;
  double period = 1000.0 / running->runtime().stage().frameRate();
  nextTickMs += period;
  // A page in the background gets no frames; coming back, it goes on instead of racing.
  if (now - nextTickMs > 250) nextTickMs = now + period;
  if (auto status = running->step()) end(*status);
}

}  // namespace

void runInBrowser(std::unique_ptr<App> app, const std::function<void(rt::Runtime&)>& start) {
  running = std::move(app);
  if (auto failed = running->begin(start)) {
    zen_ended(*failed);
    return;
  }
  nextTickMs = emscripten_get_now();
  emscripten_set_main_loop(animationFrame, 0, false);
}

}  // namespace platform

using platform::running;

extern "C" {

/// The page's viewport changed size (in CSS pixels).
EMSCRIPTEN_KEEPALIVE void zen_resize(int width, int height) {
  if (running) running->resize(width, height);
}

/// Where the object that an automation PATH names is, in frame pixels, as JSON:
/// {"x", "y", "width", "height", "visible"} and "frame" for a clip; null when nothing matches; {"error"} when the
/// path is malformed. Visible objects are preferred, as automation scripts' clicks do.
EMSCRIPTEN_KEEPALIVE const char* zen_locate(const char* path) {
  static std::string out;
  nlohmann::json j;
  if (!running) {
    j = nullptr;
  } else {
    std::string why;
    auto p = platform::ObjectPath::parse(path ? path : "", &why);
    rt::Stage& stage = running->runtime().stage();
    if (!why.empty()) {
      j["error"] = why;
    } else if (rt::DisplayObject* o = p.select(stage, true) ? p.select(stage, true) : p.select(stage, false)) {
      auto b = o->getBounds(&stage);
      j = {{"x", b.x},
           {"y", b.y},
           {"width", b.width},
           {"height", b.height},
           {"visible", platform::ObjectPath::visibleOnStage(*o)}};
      // The frame of the match that an automation "expect PATH frame N" looks at: the topmost,
      // visible or not.
      if (auto* clip = dynamic_cast<rt::MovieClip*>(p.select(stage, false))) j["frame"] = clip->currentFrame();
    } else {
      j = nullptr;
    }
  }
  out = j.dump();
  return out.c_str();
}

/// 1 when no screen change is under way (as the automation's "until idle").
EMSCRIPTEN_KEEPALIVE int zen_idle() { return running && running->runtime().idle() ? 1 : 0; }

/// Frame ticks so far.
EMSCRIPTEN_KEEPALIVE double zen_ticks() { return running ? double(running->runtime().tickCount()) : 0; }

/// The frame report of the run so far (the page is started with ?stats for one).
EMSCRIPTEN_KEEPALIVE const char* zen_frame_report() {
  static std::string out;
  out = running ? running->frameReport() : std::string();
  return out.c_str();
}
}
