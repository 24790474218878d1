/*
 * Feeds a runtime random pointer and key input, one beforeTick() call at a time. A call may move
 * the pointer, then press or release it, then send a key, and counts what it sent. Some moves aim
 * at objects that react to the pointer, looked up on the stage at that moment.
 */
#include "platform/automation/RandomInput.h"
#include <algorithm>
#include <cmath>
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

namespace platform {

namespace {

bool reactsToPointer(const rt::DisplayObject& o) {
  if (auto* s = dynamic_cast<const rt::Sprite*>(&o); s && s->buttonMode()) return true;
  for (const char* type : {rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_UP, rt::MouseEvent::CLICK})
    if (o.hasEventListener(type)) return true;
  return false;
}

void collect(rt::DisplayObject& o, rt::Stage& stage, std::vector<rt::Point>& out) {
  // A hidden object ends the descent, so its children are skipped too; one with the mouse disabled
  // is merely left out itself and its children are still visited.
  if (!o.visible()) return;
  if (&o != &stage && o.mouseEnabled() && reactsToPointer(o)) {
    rt::Rectangle b = o.getBounds(&stage);
    if (b.width > 0 && b.height > 0 && std::isfinite(b.x) && std::isfinite(b.y)) out.push_back(b.center());
  }
  if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(&o))
    for (const auto& child : c->children()) collect(*child, stage, out);
}

}  // namespace

RandomInput::RandomInput(rt::Runtime& runtime, std::uint64_t seed)
    : _runtime(runtime), _state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
  _at = {runtime.stage().stageWidth() / 2.0, runtime.stage().stageHeight() / 2.0};
}

const std::vector<unsigned>& RandomInput::keys() {
  static const std::vector<unsigned> k{rt::Keyboard::BACK,
                                       rt::Keyboard::ESCAPE,
                                       rt::Keyboard::ENTER,
                                       rt::Keyboard::SPACE,
                                       'A',
                                       'Z',
                                       '1',
                                       37,
                                       38,
                                       39,
                                       40};
  return k;
}

// splitmix64: small, fast, and the same on every platform (unlike the standard distributions).
std::uint64_t RandomInput::next() {
  // The state advances by a fixed odd step and only the copy z is mixed, so the state passes
  // through all 2^64 values before it repeats.
  std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<rt::Point> RandomInput::targets() {
  std::vector<rt::Point> out;
  collect(_runtime.stage(), _runtime.stage(), out);
  return out;
}

void RandomInput::beforeTick() {
  const double w = _runtime.stage().stageWidth(), h = _runtime.stage().stageHeight();
  if (chance(45)) {
    const auto kind = below(10);
    // Kinds 0 to 5 take a small step, 6 and 7 jump anywhere on the stage, 8 and 9 go to a target.
    if (kind < 6) {
      // The step is -30 to 30 on each axis: from x = 10 a draw of 5 gives -15, which is clamped to
      // 0.
      _at.x = std::clamp(_at.x + double(below(61)) - 30, 0.0, w - 1);
      _at.y = std::clamp(_at.y + double(below(61)) - 30, 0.0, h - 1);
    } else if (kind < 8) {
      // The floor of 1 keeps the bound passed to below() from being zero on a stage without size.
      _at = {double(below(std::uint64_t(std::max(1.0, w)))), double(below(std::uint64_t(std::max(1.0, h))))};
    } else if (auto t = targets(); !t.empty()) {
      _at = t[below(t.size())];
      ++_counts.onTargets;
    }
    // When no target was found, the old position is sent again and still counts as a move.
    _runtime.pointerMove(_at.x, _at.y);
    ++_counts.moves;
  }
  if (!_runtime.pointerIsDown() && chance(12)) {
    _runtime.pointerDown();
    ++_counts.presses;
  } else if (_runtime.pointerIsDown() && chance(20)) {
    _runtime.pointerUp();
    ++_counts.releases;
  }
  if (chance(1)) {
    _runtime.keyDown(keys()[below(keys().size())]);
    ++_counts.keys;
  }
}

}  // namespace platform
