#pragma once
#include <memory>
#include <string>
#include "game_engine/tracking/AnalyticsTracker.h"

namespace game_engine::tracking {

/// The class-wide access point of the analytics tracker. (Nothing in this game calls it.)
class GA {
 public:
  /// The failure text of tracker() before init().
  static constexpr const char* NOT_INITIALISED =
      "Tracker not initialised. Please use GA.init(..) before accessing the analytics tracker.";

  /// Makes the tracker for the movie's root (replacing an earlier one).
  static void init(rt::DisplayObject* root, const std::string& account, bool debug = false);
  /// The tracker. Before init() this is a fault of the code: throws std::logic_error with
  /// NOT_INITIALISED.
  static AnalyticsTracker& tracker();
  /// True once init() has run.
  static bool initialised() { return static_cast<bool>(_tracker); }
  /// Drops the tracker: a new run in the same process, such as a test.
  static void reset() { _tracker.reset(); }

 private:
  static inline std::shared_ptr<AnalyticsTracker> _tracker;
};

}  // namespace game_engine::tracking
