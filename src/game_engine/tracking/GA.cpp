#include "game_engine/tracking/GA.h"
#include <stdexcept>

namespace game_engine::tracking {

void GA::init(rt::DisplayObject* root, const std::string& account, bool debug) {
  tracker_ = std::make_shared<AnalyticsTracker>(root, account, debug);
}

AnalyticsTracker& GA::tracker() {
  if (!tracker_) throw std::logic_error(NOT_INITIALISED);
  return *tracker_;
}

}  // namespace game_engine::tracking
