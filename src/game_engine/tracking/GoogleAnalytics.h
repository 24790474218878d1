#pragma once
#include <string>

namespace rt {
class DisplayObject;
}

namespace game_engine::tracking {

/// Starts the analytics tracker for the movie's root (the document class does it on the web
/// platform when tracking is on). A minimal layer over GA: no network, it only starts the
/// recording tracker.
class GoogleAnalytics {
 public:
  /// Starts the tracker for the root and records a page view of the start.
  static void initialize(rt::DisplayObject* root, const std::string& account = "");
  /// True once initialize() has run.
  static bool initialized();
};

}  // namespace game_engine::tracking
