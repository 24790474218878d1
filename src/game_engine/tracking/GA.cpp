/*
 * Keeps one tracker for the whole process; a reference from tracker() must not be kept across
 * init() or reset().
 */
#include "game_engine/tracking/GA.h"
#include <stdexcept>

namespace game_engine::tracking {

void GA::init(rt::DisplayObject* root, const std::string& account, bool debug) {
  _tracker = std::make_shared<AnalyticsTracker>(root, account, debug);
}

AnalyticsTracker& GA::tracker() {
  if (!_tracker) throw std::logic_error(NOT_INITIALISED);
  return *_tracker;
}

}  // namespace game_engine::tracking
