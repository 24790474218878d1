/*
 * Records a walk through numbered frames as stacks of positions, one for the main line and one per
 * opened level. A frame keeps the position it got when first met, which also indexes its body.
 * Once a step reaches the level select, further forward steps are ignored until a level is
 * selected. _bodies grows together with _levels, and _stacks stays one longer than ls_start_ and
 * ls_end_.
 */
#include "game_engine/units/GameState.h"
#include <algorithm>

namespace game_engine::units {

GameState::GameState(unsigned firstFrame) : _levels{firstFrame}, _bodies{nullptr}, _stacks{{0}} {}

std::optional<unsigned> GameState::findFrame(long frame) const {
  for (size_t p = 0; p < _levels.size(); ++p)
    if (static_cast<long>(_levels[p]) == frame) return static_cast<unsigned>(p);
  return std::nullopt;
}

bool GameState::isLive(unsigned position) const {
  // Levels beyond the current one are not searched: inside level 1, a frame on the path of level 2
  // may be entered again.
  for (unsigned k = 0; k <= current_level_ && k < _stacks.size(); ++k) {
    const auto& s = _stacks[k];
    if (std::find(s.begin(), s.end(), position) != s.end()) return true;
  }
  return false;
}

unsigned GameState::storeFrame(unsigned frame) {
  if (auto p = findFrame(frame)) {
    if (isLive(*p)) throw GameStateError(ERROR_LOOP);
    // A known frame that is off the live paths, for example after a step back, keeps its old
    // position and body.
    return *p;
  }
  _levels.push_back(frame);
  _bodies.push_back(nullptr);
  return static_cast<unsigned>(_levels.size() - 1);
}

void GameState::pushPosition(unsigned position) {
  _stacks[current_level_].push_back(position);
  _index = position;
}

void GameState::stepForward(bool throughLS, unsigned nextFrame, BodyPtr body) {
  // Steps taken from the level select (credits and the like) are not part of any path.
  if (ls_state_) return;
  // _index still names the frame being left, so this must come before any push.
  _bodies[_index] = std::move(body);
  if (nextFrame == 0 || throughLS) {
    // Level k has its end at k - 1, overwritten each time that level is finished.
    if (current_level_ > 0) ls_end_[current_level_ - 1] = _index;
    // Only the last opened level (or the main line before any) opens the next one.
    if (getLSLength() == current_level_ && !all_done_) {
      if (nextFrame == 0) {
        all_done_ = true;
      } else {
        // A loop throws here before the three vectors grow, so their sizes still agree.
        unsigned p = storeFrame(nextFrame);
        ls_start_.push_back(p);
        ls_end_.push_back(std::nullopt);
        _stacks.emplace_back();
      }
    }
    ls_state_ = true;
    return;
  }
  pushPosition(storeFrame(nextFrame));
}

unsigned GameState::stepBack() {
  auto& stack = _stacks[current_level_];
  // The bottom entry is never popped, so each path keeps its start.
  if (stack.size() > 1) {
    stack.pop_back();
    _index = stack.back();
    return _levels[_index];
  }
  if (current_level_ > 0) return 0;
  return _levels[_index];
}

unsigned GameState::stepSelect(int level) {
  if (level < 0 || static_cast<unsigned>(level) >= getLSLength()) throw GameStateError(ERROR_SELECTED);
  current_level_ = static_cast<unsigned>(level) + 1;
  // Without the clearing, frames from an earlier run of this level would count as live and be
  // refused as loops.
  _stacks[current_level_].clear();
  pushPosition(ls_start_[static_cast<size_t>(level)]);
  ls_state_ = false;
  return _levels[_index];
}

GameState::BodyPtr GameState::getBodyFrame(long frame) const {
  auto p = findFrame(frame);
  return p ? _bodies[*p] : nullptr;
}

std::vector<GameState::BodyPtr> GameState::getBodiesFrames(const std::vector<unsigned>& frames) const {
  std::vector<BodyPtr> out;
  out.reserve(frames.size());
  for (unsigned f : frames) out.push_back(getBodyFrame(f));
  return out;
}

GameState::BodyPtr GameState::getBodyIndex(int level) const {
  if (level < 0 || static_cast<size_t>(level) >= ls_end_.size()) return nullptr;
  const auto& end = ls_end_[static_cast<size_t>(level)];
  return end ? _bodies[*end] : nullptr;
}

}  // namespace game_engine::units
