/*
 * Turns each page view or event into one line of text appended to an in-memory list.
 */
#include "game_engine/tracking/AnalyticsTracker.h"
#include "game_engine/util/Util.h"
#include "runtime/display/DisplayObject.h"

namespace game_engine::tracking {

AnalyticsTracker::AnalyticsTracker(rt::DisplayObject* root, std::string account, bool debug)
    : _root(root),
      _rootLife(root ? root->lifeToken() : std::weak_ptr<const void>()),
      _account(std::move(account)),
      _debug(debug) {}

// The raw pointer is handed out only while the life token taken in the constructor is unexpired. A
// null root leaves an empty token, which counts as expired, so it gives null too.
rt::DisplayObject* AnalyticsTracker::root() const { return _rootLife.expired() ? nullptr : _root; }

void AnalyticsTracker::trackPageview(const std::string& page) { _sent.push_back("pageview " + page); }

void AnalyticsTracker::trackEvent(const std::string& category, const std::string& action, const std::string& label,
                                  double value) {
  _sent.push_back("event " + category + " " + action + " " + label + " " + util::Util::toText(value));
}

}  // namespace game_engine::tracking

RT_DEFINE_CLASS(game_engine::tracking::AnalyticsTracker, "game_engine.tracking::AnalyticsTracker")
