#include "game_engine/elements/Transition.h"
#include <utility>
#include "runtime/display/MovieClip.h"

namespace game_engine::elements {

namespace {

std::shared_ptr<rt::MovieClip> clipNamed(const rt::MovieClip& parent, const char* name) {
  auto* child = dynamic_cast<rt::MovieClip*>(parent.getChildByName(name));
  return child ? child->self<rt::MovieClip>() : nullptr;
}

/// Attaches `script` to the clip's last frame, then shows and plays the clip. A one-frame clip
/// never enters its last frame again while it plays, so its half is over at once.
void playToLastFrame(rt::MovieClip& mc, const std::function<void()>& script) {
  bool oneFrame = mc.totalFrames() <= 1;
  mc.addFrameScript(mc.totalFrames(), oneFrame ? std::function<void()>() : script);
  mc.setVisible(true);
  mc.play();
  if (oneFrame) script();
}

}  // namespace

Transition::Transition() {
  stop();
  // Nothing covers the first screen: the halves on the first frame wait, hidden, until a
  // transition runs.
  for (const char* name : {START_ANIMATION, END_ANIMATION})
    if (auto half = clipNamed(*this, name)) {
      half->stop();
      half->setVisible(false);
    }
}

void Transition::deactivate(rt::MovieClip& mc) {
  mc.gotoAndStop(1);
  mc.stop();
  mc.setVisible(false);
}

void Transition::start_anim(unsigned n, std::function<void()> handler) {
  auto callHandler = [&] {
    if (handler) handler();
  };
  if (n == 0) {
    _end.reset();
    callHandler();
    return;
  }
  gotoAndStop(static_cast<int>(n));
  auto start = clipNamed(*this, START_ANIMATION);
  auto end = clipNamed(*this, END_ANIMATION);
  if (!start || !end) {
    _end.reset();
    callHandler();
    return;
  }
  _start = start;
  _end = end;
  deactivate(*_end);
  // Replaces whatever an earlier transition left on that frame. The cover keeps playing
  // until end_anim takes it away; should it loop round to its last frame again before that,
  // the first half is not over a second time.
  auto fired = std::make_shared<bool>(false);
  playToLastFrame(*_start, [handler, fired] {
    if (*fired) return;
    *fired = true;
    if (handler) handler();
  });
}

void Transition::end_anim(std::function<void()> handler) {
  if (!_end) {
    if (handler) handler();
    return;
  }
  if (_start) deactivate(*_start);
  std::weak_ptr<rt::MovieClip> weakEnd = _end;
  playToLastFrame(*_end, [weakEnd, handler] {
    if (auto e = weakEnd.lock()) deactivate(*e);
    if (handler) handler();
  });
}

}  // namespace game_engine::elements

RT_DEFINE_CLASS(game_engine::elements::Transition, "game_engine.elements::Transition", {
  b.note(
      "Frame N is transition number N (a screen's `transition_no`); frame 1 stays hidden under the first "
      "screen.");
  b.mayHaveChild<rt::MovieClip>(game_engine::elements::Transition::START_ANIMATION,
                                "the first half, played to its last frame before the screens change; without it "
                                "(or without the second half) on a transition's frame the screens change at once");
  b.mayHaveChild<rt::MovieClip>(game_engine::elements::Transition::END_ANIMATION,
                                "the second half, played over the new screen");
})
