#pragma once
#include <memory>
#include <string>
#include <vector>
#include "runtime/display/Object.h"

namespace rt {
class DisplayObject;
}

namespace game_engine::tracking {

/// The analytics tracker of a movie. There is no network behind it: it only records what it
/// was asked to send, so that the game's use of it can be checked.
class AnalyticsTracker : public rt::Object {
  RT_CLASS(AnalyticsTracker, rt::Object)

  AnalyticsTracker(rt::DisplayObject* root, std::string account, bool debug);

  /// The movie root it tracks (null once that object has gone).
  rt::DisplayObject* root() const;
  const std::string& account() const { return _account; }
  bool debug() const { return _debug; }

  /// Records a page view.
  void trackPageview(const std::string& page);
  /// Records an event.
  void trackEvent(const std::string& category, const std::string& action, const std::string& label = "",
                  double value = 0);
  /// What was recorded, one line per call ("pageview <page>", "event <category> <action> ...").
  const std::vector<std::string>& sent() const { return _sent; }

 private:
  rt::DisplayObject* _root;
  std::weak_ptr<const void> _rootLife;
  std::string _account;
  bool _debug;
  std::vector<std::string> _sent;
};

}  // namespace game_engine::tracking
