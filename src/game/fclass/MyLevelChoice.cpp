#include "game/fclass/MyLevelChoice.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <variant>
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/global/Globals.h"
#include "game_engine/sound/SoundList.h"
#include "game_engine/sound/SoundTrack.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Trace.h"

namespace fclass {

using game_engine::error::ErrorHandler;
using game_engine::global::Globals;

MyLevelChoice::MyLevelChoice() {
  addEventListener(rt::MouseEvent::ROLL_OVER, rt::Listener(this, &MyLevelChoice::onOver));
  addEventListener(rt::MouseEvent::ROLL_OUT, rt::Listener(this, &MyLevelChoice::onOut));
  // The glow is drawn around the whole card, so the card is drawn through its own cache.
  setCacheAsBitmap(true);
}

MyLevelChoice::~MyLevelChoice() { _glowTween.kill(); }

void MyLevelChoice::create() {
  LevelChoice::create();
  _unlockStarted = false;
  auto* anim = ErrorHandler::getChildByName<rt::MovieClip>(this, LOCK_ANIMATION_NAME);
  auto* animated = ErrorHandler::getChildByType<rt::MovieClip>(anim);
  _lockAnimation = anim->self<rt::MovieClip>();
  _animated = animated->self<rt::MovieClip>();
  _animated->stop();
  _lockAnimation->stop();
}

int MyLevelChoice::countForLevel() {
  // Read as an integer: a number is cut to its whole part, a text is parsed, none counts as 0.
  auto v = Globals::getObject(COUNT_NAME);
  if (auto* d = std::get_if<double>(&v)) return std::isfinite(*d) ? static_cast<int>(std::trunc(*d)) : 0;
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&v)) return std::atoi(s->c_str());
  return 0;
}

void MyLevelChoice::setCountForLevel(int count) { Globals::addObject(static_cast<double>(count), COUNT_NAME, true); }

void MyLevelChoice::activate(ChooseHandler handler, game_engine::events::BodyPtr body) {
  // Once activated, or while its unlock plays, the choice takes no second activation.
  if (active() || _unlockStarted) return;
  const int c = countForLevel();
  if (id == c || id == c - 1) {
    LevelChoice::activate(std::move(handler), std::move(body));
    if (pointerIsOver()) tweenGlow(1, 10, 40, 3);
    return;
  }
  if (!_animated) {  // activated before its first creation: nothing to animate yet
    rt::trace(qualifiedClassName() + " \"" + name() +
              "\": activated before it was created; unlocked without animation");
    LevelChoice::activate(std::move(handler), std::move(body));
    return;
  }
  _unlockStarted = true;
  _pendingHandler = std::move(handler);
  _pendingBody = std::move(body);
  game_engine::sound::SoundList::singleton().getSound(UNLOCK_SOUND)->play();
  setCountForLevel(c + 1);
  const int last = _animated->totalFrames();
  if (last <= 1) {
    rt::trace(qualifiedClassName() + " \"" + name() + "\": the first clip of \"" + LOCK_ANIMATION_NAME +
              "\" has a single frame, so there is no unlock to play; the level opens at once");
    finishUnlock();
    return;
  }
  _animated->addFrameScript(last, rt::lifeBound(this, &MyLevelChoice::finishUnlock));
  _animated->play();
  _lockAnimation->play();
}

void MyLevelChoice::finishUnlock() {
  // The animation rests on its last look instead of starting over.
  if (_animated) _animated->stop();
  if (_lockAnimation) _lockAnimation->stop();
  auto handler = std::move(_pendingHandler);
  auto body = std::move(_pendingBody);
  _pendingHandler = nullptr;
  _pendingBody = nullptr;
  LevelChoice::activate(std::move(handler), std::move(body));
  // The pointer may have rested on the card while it unlocked.
  if (pointerIsOver()) tweenGlow(1, 10, 40, 3);
}

// Only a choice that can be clicked glows: a locked card (or one still playing its unlock)
// does not invite the player to press it.
void MyLevelChoice::onOver(rt::MouseEvent&) {
  if (active()) tweenGlow(1, 10, 40, 3);
}

void MyLevelChoice::onOut(rt::MouseEvent&) {
  if (_glowAlpha > 0 || _glowStrength > 0 || _glowTween.active()) tweenGlow(0, 0, 0, 0);
}

bool MyLevelChoice::pointerIsOver() const {
  const rt::DisplayObject* target = requireRuntime().pointerTarget();
  for (const rt::DisplayObject* o = target; o; o = o->parent())
    if (o == this) return true;
  return false;
}

void MyLevelChoice::tweenGlow(double alpha, double blurX, double blurY, double strength) {
  _glowTween.kill();
  const double a0 = _glowAlpha, x0 = _glowBlurX, y0 = _glowBlurY, s0 = _glowStrength;
  auto apply = [a0, x0, y0, s0, alpha, blurX, blurY, strength](MyLevelChoice& c, double t) {
    c._glowAlpha = a0 + (alpha - a0) * t;
    c._glowBlurX = x0 + (blurX - x0) * t;
    c._glowBlurY = y0 + (blurY - y0) * t;
    c._glowStrength = s0 + (strength - s0) * t;
    rt::GlowFilter glow;
    glow.color = 0xFFFFFF;
    glow.alpha = c._glowAlpha;
    glow.blurX = c._glowBlurX;
    glow.blurY = c._glowBlurY;
    glow.strength = c._glowStrength;
    c.setFilters({glow});
  };
  rt::TweenOptions options;
  options.duration = GLOW_TIME;
  // A faded-out glow draws nothing: drop the filter rather than draw it at zero.
  if (alpha == 0 && strength == 0)
    options.onComplete = rt::lifeBound(this, [](MyLevelChoice& c) {
      if (c._glowAlpha == 0 && c._glowStrength == 0) c.setFilters({});
    });
  _glowTween = requireRuntime().tweens().value(*this, 0, 1, rt::lifeBound(this, apply), options);
}

}  // namespace fclass

RT_DEFINE_CLASS(fclass::MyLevelChoice, "fclass::MyLevelChoice", {
  b.requiresChild<rt::MovieClip>(fclass::MyLevelChoice::LOCK_ANIMATION_NAME,
                                 "code 100 fault (102 when it is not a clip) each time the card enters the stage; "
                                 "it must hold a clip of its own, the unlocking animation (code 101 without one)");
})
