#pragma once
#include <memory>
#include <string>
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"

namespace platform {

/// The phone's advertising and in-app review extension, by role. On the desktop there is no
/// advert network: the banner height is 0 unless a phone banner is simulated (--banner H),
/// which shows a neutral strip of H device pixels at the bottom edge.
class AdExtension {
 public:
  /// The one shared instance, made on first use.
  static AdExtension& instance();

  /// Prepares the in-app review (nothing to prepare on the desktop).
  void preloadReview();
  /// Shows an adaptive banner for the ad unit at a screen edge ("BOTTOM").
  void showAdaptiveBanner(const std::string& adUnitId, const std::string& edge);
  /// The banner's height in screen pixels; 0 where none is shown or known.
  int bannerHeight() const;
  /// Asks for the in-app review (a debug line on the desktop).
  void showReview();

  /// Simulates a phone banner of that height (0: none). Set before showAdaptiveBanner.
  void simulateBanner(int height) { _simulated = height > 0 ? height : 0; }
  /// Keeps the strip the topmost child of the stage (the platform calls it every frame).
  void keepOnTop(rt::Stage& stage);
  /// Counts of calls, for tests.
  int reviewRequests() const { return _reviews; }
  bool reviewPreloaded() const { return _preloaded; }

 private:
  int _simulated = 0;
  bool _shown = false;
  bool _preloaded = false;
  int _reviews = 0;
  int _drawnWidth = -1;
  std::shared_ptr<rt::Shape> _strip;
};

}  // namespace platform
