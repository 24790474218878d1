#include "game_engine/tracking/AnalyticsTracker.h"
#include "game_engine/util/Util.h"
#include "runtime/display/DisplayObject.h"

namespace game_engine::tracking {

AnalyticsTracker::AnalyticsTracker(rt::DisplayObject* root, std::string account, bool debug)
    : root_(root), rootLife_(root ? root->lifeToken() : std::weak_ptr<const void>()), account_(std::move(account)),
      debug_(debug) {}

rt::DisplayObject* AnalyticsTracker::root() const { return rootLife_.expired() ? nullptr : root_; }

void AnalyticsTracker::trackPageview(const std::string& page) { sent_.push_back("pageview " + page); }

void AnalyticsTracker::trackEvent(const std::string& category, const std::string& action, const std::string& label,
                                  double value) {
  sent_.push_back("event " + category + " " + action + " " + label + " " + util::Util::toText(value));
}

}  // namespace game_engine::tracking

RT_DEFINE_CLASS(game_engine::tracking::AnalyticsTracker, "game_engine.tracking::AnalyticsTracker")
