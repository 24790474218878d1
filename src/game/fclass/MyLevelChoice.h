#pragma once
#include <memory>
#include "game_engine/elements/LevelChoice.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Tween.h"

namespace fclass {

/// The game's level choice: once active it glows while the pointer is over it, and a level that becomes
/// available plays its unlock animation ("lockAnimation", whose first clip child is the
/// animated clip) with the "Success" sound before it can be chosen.
///
/// Which activations animate is counted in the registry entry "count_for_level": a choice whose
/// id equals the count or the count - 1 activates at once; any other one plays the unlock and
/// raises the count by one.
class MyLevelChoice : public game_engine::elements::LevelChoice {
  RT_CLASS(MyLevelChoice, game_engine::elements::LevelChoice)

  /// The registry entry that counts the unlock animations played.
  static constexpr const char* COUNT_NAME = "count_for_level";
  /// The instance name of the unlock animation.
  static constexpr const char* LOCK_ANIMATION_NAME = "lockAnimation";
  /// The sound played with the unlock animation.
  static constexpr const char* UNLOCK_SOUND = "Success";
  /// Seconds of the glow's fade in and out.
  static constexpr double GLOW_TIME = 0.1;

  /// Sets up the hover glow and the cached drawing.
  MyLevelChoice();
  ~MyLevelChoice() override;

  /// At once, or through the unlock animation (see the class comment).
  void activate(ChooseHandler handler, game_engine::events::BodyPtr body = nullptr) override;

  /// True once the unlock animation has been started on this choice (since its creation).
  bool unlockStarted() const { return _unlockStarted; }
  /// The unlock animation clip (null before the first creation).
  rt::MovieClip* lockAnimation() const { return _lockAnimation.get(); }

  /// The integer stored under "count_for_level" (0 when none).
  static int countForLevel();
  /// Stores the count under "count_for_level", replacing the old value.
  static void setCountForLevel(int count);

 protected:
  /// The locked frame; clears the unlock flag; stops the unlock animation.
  void create() override;

 private:
  void onOver(rt::MouseEvent& event);
  void onOut(rt::MouseEvent& event);
  bool pointerIsOver() const;
  void tweenGlow(double alpha, double blurX, double blurY, double strength);
  void finishUnlock();

  std::shared_ptr<rt::MovieClip> _lockAnimation;
  std::shared_ptr<rt::MovieClip> _animated;
  bool _unlockStarted = false;
  ChooseHandler _pendingHandler;
  game_engine::events::BodyPtr _pendingBody;
  rt::TweenHandle _glowTween;
  double _glowAlpha = 0, _glowBlurX = 0, _glowBlurY = 0, _glowStrength = 0;
};

}  // namespace fclass
