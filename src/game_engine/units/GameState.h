#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace game_engine::body {
class Body;
}

namespace game_engine::units {

/// A step that the navigation history refuses; `id` is GameState::ERROR_LOOP or
/// GameState::ERROR_SELECTED and the message is empty.
class GameStateError : public std::runtime_error {
 public:
  explicit GameStateError(int id) : std::runtime_error(""), id(id) {}
  /// The code of the refusal.
  int id;
};

/// The navigator's memory: the frames passed on the main line and inside each level, the
/// opened levels with their start and last end, the bodies that units handed over, and
/// whether the whole game is done. Knows nothing of events or screens.
///
/// Each distinct frame met gets a position (its index in levels()) for the whole run. A step
/// into a frame whose position lies on a live path (the main line or a level up to the
/// current one) is a loop and is refused.
class GameState {
 public:
  using BodyPtr = std::shared_ptr<body::Body>;

  /// Code of a step that would enter a frame already on a live path.
  static constexpr int ERROR_LOOP = 1;
  /// Code of a selection of a level that has not been opened.
  static constexpr int ERROR_SELECTED = 2;

  /// A history standing at `firstFrame` on the main line.
  explicit GameState(unsigned firstFrame);

  /// Records a step forward from the current frame, remembering `body` there (null erases).
  /// With `throughLS` or `nextFrame` 0 the step goes to the level select and may open the next
  /// level at `nextFrame`, or mark the game done. Ignored while at the level select.
  /// Throws GameStateError(ERROR_LOOP) for a loop (the body is stored all the same).
  void stepForward(bool throughLS, unsigned nextFrame, BodyPtr body);
  /// The frame to show after one step back; 0 means: show the level select.
  unsigned stepBack();
  /// Enters level `level` (from 0) and gives its first frame.
  /// Throws GameStateError(ERROR_SELECTED) for a level that is not open.
  unsigned stepSelect(int level);

  /// The body remembered at the frame's position; null when the frame has none.
  BodyPtr getBodyFrame(long frame) const;
  /// getBodyFrame of each frame, in order.
  std::vector<BodyPtr> getBodiesFrames(const std::vector<unsigned>& frames) const;
  /// The body remembered where level `level` (from 0) last ended; null when it has not ended
  /// yet or is not open.
  BodyPtr getBodyIndex(int level) const;
  /// The number of opened levels.
  unsigned getLSLength() const { return static_cast<unsigned>(ls_start_.size()); }

  /// Set when the last opened level asked for the level select with no next frame.
  bool all_done() const { return all_done_; }
  /// Position of the first frame of each opened level.
  const std::vector<unsigned>& ls_start() const { return ls_start_; }
  /// Position at which each opened level last went to the level select; none until it has.
  const std::vector<std::optional<unsigned>>& ls_end() const { return ls_end_; }

  /// The frame at each position.
  const std::vector<unsigned>& levels() const { return _levels; }
  /// The body remembered at each position (null: none).
  const std::vector<BodyPtr>& bodies() const { return _bodies; }
  /// Stack 0 is the main line, stack k the path inside level k.
  const std::vector<std::vector<unsigned>>& stacks() const { return _stacks; }
  /// The current position.
  unsigned index() const { return _index; }
  /// 0 on the main line, k inside level k.
  unsigned current_level() const { return current_level_; }
  /// True while the history stands at the level select.
  bool ls_state() const { return ls_state_; }
  /// The frame at the current position.
  unsigned currentFrame() const { return _levels[_index]; }

 private:
  std::optional<unsigned> findFrame(long frame) const;
  bool isLive(unsigned position) const;
  unsigned storeFrame(unsigned frame);
  void pushPosition(unsigned position);

  std::vector<unsigned> _levels;
  std::vector<BodyPtr> _bodies;
  std::vector<std::vector<unsigned>> _stacks;
  unsigned _index = 0;
  unsigned current_level_ = 0;
  bool ls_state_ = false;
  std::vector<unsigned> ls_start_;
  std::vector<std::optional<unsigned>> ls_end_;
  bool all_done_ = false;
};

}  // namespace game_engine::units
