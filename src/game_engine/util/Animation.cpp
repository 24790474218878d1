/*
 * Drives a clip and the clips nested in it as one animation. Playing and stopping walk down the
 * display tree and hand over to a nested Animation's own methods, while a reset walks through it
 * directly. A timed play is an ordinary play plus a timer call that stops it and then runs the
 * callback. Done and info announcements bubble up from inner clips to the two hooks.
 */
#include "game_engine/util/Animation.h"
#include <utility>
#include "game_engine/events/AnimationEvent.h"
#include "game_engine/timing/FrameTimer.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/MovieClip.h"
#include "runtime/movie/ActionVerbs.h"

namespace game_engine::util {

using events::AnimationEvent;
using events::AnimationEventParam;

Animation::Animation() {
  // Runs before the timer exists, which works because stopAnimation does not touch it.
  // _hiddenBeforePlay is still false, so visibility stays as placed.
  stopAnimation();
  _timer = std::make_unique<timing::FrameTimer>(*this);
  // Announcements bubble up from the clips inside. Attached only here: once the animation
  // has left the stage they are gone for good.
  listenWhileVisible(this, AnimationEvent::ANIMATION_DONE, rt::Listener(this, &Animation::onAnimationDone));
  listenWhileVisible(this, AnimationEvent::ANIMATION_INFO, rt::Listener(this, &Animation::onAnimationInfo));
}

// Defined here, where FrameTimer is a complete type, as the unique_ptr needs for deleting it; the
// header only declares the class.
Animation::~Animation() = default;

void Animation::playNested(rt::DisplayObjectContainer& c, bool play) {
  for (int i = 0; i < c.numChildren(); ++i) {
    auto* child = c.getChildAt(i);
    // Animation must be tested before MovieClip, or a nested one would be played as a plain clip
    // and its flag and visibility rule passed over. Children that are neither are skipped together
    // with their content.
    if (auto* anim = dynamic_cast<Animation*>(child)) {
      // A nested animation handles its own children and its own visibility rule.
      play ? anim->playAnimation() : anim->stopAnimation();
    } else if (auto* mc = dynamic_cast<rt::MovieClip*>(child)) {
      play ? mc->play() : mc->stop();
      playNested(*mc, play);
    }
  }
}

void Animation::resetNested(rt::DisplayObjectContainer& c) {
  for (int i = 0; i < c.numChildren(); ++i) {
    if (auto* mc = dynamic_cast<rt::MovieClip*>(c.getChildAt(i))) {
      mc->gotoAndStop(1);
      // Only the flag is cleared; calling stopAnimation here could also hide the nested animation.
      if (auto* anim = dynamic_cast<Animation*>(mc)) anim->_playing = false;
      resetNested(*mc);
    }
  }
}

void Animation::stopAnimation() {
  _playing = false;
  stop();
  playNested(*this, false);
  if (_hiddenBeforePlay) setVisible(false);
}

void Animation::playAnimation() {
  // A repeated call must not get further: the animation is visible by now, and noting that would
  // lose the fact that it was hidden before.
  if (_playing) return;
  _playing = true;
  _hiddenBeforePlay = !visible();
  setVisible(true);
  play();
  playNested(*this, true);
}

void Animation::playTime(double seconds, std::function<void()> callback) {
  // Drops the pending stop of the earlier timed play, whose callback is then replaced and not
  // called. For example, 2 seconds asked for during a 5 second play count from now.
  if (_playing) _timer->clear();
  _callback = std::move(callback);
  _timer->delayedCall(rt::lifeBound(this, &Animation::timedStop), seconds);
  // Does nothing when already playing, so the timeline runs on without a restart.
  playAnimation();
}

void Animation::timedStop() {
  // Stopping first leaves _playing false, so a play started by the callback really begins and is
  // not stopped again here.
  stopAnimation();
  if (_callback) {
    auto cb = _callback;  // the callback may start another timed play
    cb();
  }
}

void Animation::resetAnimation() {
  _playing = false;
  gotoAndStop(1);
  resetNested(*this);
}

void Animation::hideAnim(rt::MovieClip* clip) {
  if (!clip) return;
  clip->stop();
  clip->setVisible(false);
}

void Animation::showAnim(rt::MovieClip* clip, bool play) {
  if (!clip) return;
  clip->setVisible(true);
  if (play) clip->play();
}

void Animation::announceDone(rt::DisplayObject* clip) {
  if (!clip) return;
  AnimationEvent e(AnimationEvent::ANIMATION_DONE);
  clip->dispatchEvent(e);
}

void Animation::announceInfo(rt::DisplayObject* clip, const std::string& info) {
  if (!clip) return;
  AnimationEvent e(AnimationEvent::ANIMATION_INFO, std::make_shared<AnimationEventParam>(info));
  clip->dispatchEvent(e);
}

void Animation::onAnimationDone(AnimationEvent&) { animationDone(); }

// An announcement without parameters reaches the hook as an empty text.
void Animation::onAnimationInfo(AnimationEvent& e) { animationInfo(e.params ? e.params->info : std::string()); }

namespace {

// Frame actions of the art: { "verb": "announceDone" } and { "verb": "announceInfo", "args": ["text"] }.
const bool g_verbsDefined = [] {
  // Runs once, while g_verbsDefined is initialised, so the verbs need no explicit setup call.
  rt::ActionVerbs::instance().define(
      "announceDone", rt::ActionSignature{{}, 0},
      [](rt::MovieClip& clip, const rt::FrameAction&) { Animation::announceDone(&clip); });
  rt::ActionVerbs::instance().define(
      "announceInfo", rt::ActionSignature{{rt::ActionArg::Text}, 1}, [](rt::MovieClip& clip, const rt::FrameAction& a) {
        // A missing argument or one that is not text gives null, and an empty info is announced.
        const std::string* text = a.args.empty() ? nullptr : std::get_if<std::string>(&a.args[0]);
        Animation::announceInfo(&clip, text ? *text : std::string());
      });
  return true;
}();

}  // namespace

}  // namespace game_engine::util

RT_DEFINE_CLASS(game_engine::util::Animation, "game_engine.util::Animation")
