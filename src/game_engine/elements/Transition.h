#pragma once
#include <functional>
#include <memory>
#include "game_engine/entity/Entity.h"

namespace rt {
class MovieClip;
}

namespace game_engine::elements {

/// The cover between two screens. Frame n of this clip holds transition number n as two
/// child clips: "start_animation" (covers the old screen; its last frame ends the first half)
/// and "end_animation" (uncovers the new one; its last frame ends the second half).
/// Transition number 0 means none: both halves end at once.
class Transition : public entity::Entity {
  RT_CLASS(Transition, entity::Entity)

  /// Instance name of the first half on a transition frame.
  static constexpr const char* START_ANIMATION = "start_animation";
  /// Instance name of the second half on a transition frame.
  static constexpr const char* END_ANIMATION = "end_animation";

  /// Stops the transition clip and hides the halves on its first frame.
  Transition();

  /// Plays the first half of transition `n`, then calls `handler` (if any) when its last frame
  /// is reached. With n 0, or a frame lacking either half, the handler runs at once.
  void start_anim(unsigned n, std::function<void()> handler = {});
  /// Plays the second half of the running transition, then hides it and calls `handler` (if
  /// any). Without a running transition the handler runs at once.
  void end_anim(std::function<void()> handler = {});

 private:
  static void deactivate(rt::MovieClip& mc);

  std::shared_ptr<rt::MovieClip> _start;
  std::shared_ptr<rt::MovieClip> _end;
};

}  // namespace game_engine::elements
