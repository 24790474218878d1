/*
 * Makes GA's shared tracker first, since tracker() throws without one, then records the "start"
 * page view on it.
 */
#include "game_engine/tracking/GoogleAnalytics.h"
#include "game_engine/tracking/GA.h"

namespace game_engine::tracking {

void GoogleAnalytics::initialize(rt::DisplayObject* root, const std::string& account) {
  GA::init(root, account);
  GA::tracker().trackPageview("start");
}

bool GoogleAnalytics::initialized() { return GA::initialised(); }

}  // namespace game_engine::tracking
