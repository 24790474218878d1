#pragma once
#include <functional>
#include <memory>
#include <string>
#include "game_engine/entity/Entity.h"

namespace rt {
class MovieClip;
class DisplayObjectContainer;
}  // namespace rt
namespace game_engine::timing {
class FrameTimer;
}
namespace game_engine::events {
class AnimationEvent;
}

namespace game_engine::util {

/// Designer-made animated art under program control: stopped as a whole when made, played as
/// a whole (nested clips with it), played for a time, reset; hears the done and info
/// announcements that frame scripts inside it make (AnimationEvent, bubbling).
///
/// An animation hidden when it starts playing is visible while it plays and hidden again by the
/// next stopAnimation; one that was visible stays visible.
class Animation : public entity::Entity {
  RT_CLASS(Animation, entity::Entity)

  /// Stops everything in it (visibility as placed), makes its frame timer and listens to the
  /// announcements of its descendants while it is visible.
  Animation();
  ~Animation() override;

  /// Clears the playing flag, stops its timeline and its nested clips, then hides itself again
  /// if it was hidden before the last playAnimation.
  void stopAnimation();
  /// When not playing: notes whether it is hidden, shows itself, plays its timeline and its
  /// nested clips.
  void playAnimation();
  /// Plays for `seconds` (counted in frame-made tenths of a second), then stops and calls
  /// `callback`. A call while playing replaces the pending stop.
  void playTime(double seconds, std::function<void()> callback = {});
  /// Clears the playing flag and sends itself and every nested clip to frame 1, stopped.
  /// Visibility and a pending timed stop are left alone.
  void resetAnimation();
  /// True between playAnimation and stopAnimation (or resetAnimation).
  bool playing() const { return _playing; }

  /// Stops the clip and hides it.
  static void hideAnim(rt::MovieClip* clip);
  /// Shows the clip, and plays it when asked.
  static void showAnim(rt::MovieClip* clip, bool play = false);
  /// Dispatches from the clip a bubbling "EVENT_ANIMATION_DONE" without parameters.
  static void announceDone(rt::DisplayObject* clip);
  /// Dispatches from the clip a bubbling "EVENT_ANIMATION_INFO" carrying `info`.
  static void announceInfo(rt::DisplayObject* clip, const std::string& info);

 protected:
  /// Hook: an ANIMATION_DONE event reached this animation.
  virtual void animationDone() {}
  /// Hook: an ANIMATION_INFO event reached this animation with its info text.
  virtual void animationInfo(const std::string& info) { (void)info; }

 private:
  void onAnimationDone(events::AnimationEvent& e);
  void onAnimationInfo(events::AnimationEvent& e);
  void timedStop();
  static void playNested(rt::DisplayObjectContainer& c, bool play);
  static void resetNested(rt::DisplayObjectContainer& c);

  bool _playing = false;
  bool _hiddenBeforePlay = false;
  std::unique_ptr<timing::FrameTimer> _timer;
  std::function<void()> _callback;
};

}  // namespace game_engine::util
