#include "game_engine/main/Main.h"
#include <memory>
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/global/Globals.h"
#include "game_engine/info/GameDistributionUI.h"
#include "game_engine/info/GameInfoUI.h"
#include "game_engine/info/PlatformInfoUI.h"
#include "game_engine/tracking/GameDistribution.h"
#include "game_engine/tracking/GoogleAnalytics.h"
#include "game_engine/util/Message.h"

namespace game_engine::main {

namespace {
// The preloader belongs to a higher package of the engine: it is recognised by its
// registered class, so that the document class works with any preloader or none.
constexpr const char* PRELOADER_CLASS = "game_engine.preloader::Preloader";
}  // namespace

using error::ErrorHandler;

Main::Main() {
  util::Message::show("Engine document class set");
  stop();
  // The runtime has no context menu, so there are no built-in entries to take away.
  ErrorHandler::getChildByType<info::PlatformInfoUI>(this, false, true);
}

Main::~Main() = default;

void Main::childrenCreated() {
  // The carriers published their records in their create, which ran earlier in this tick.
  auto platform = global::Globals::getPlatform();
  if (platform && platform->isWeb()) {
    ErrorHandler::getChildByType<info::GameInfoUI>(this, false, true);
    auto gameInfo = global::Globals::getInfo();
    if (!tracking_done_ && gameInfo && gameInfo->tracking) {
      ErrorHandler::getChildByType<info::GameDistributionUI>(this, false, true);
      tracking_done_ = true;
      startTracking();
    }
  }
  if (!hasPreloader()) nextFrame();
}

bool Main::hasPreloader() const {
  const rt::ClassInfo* cls = rt::ClassRegistry::instance().find(PRELOADER_CLASS);
  for (const auto& child : children()) {
    if (cls && child->isInstanceOf(*cls)) return true;
    if (child->name().find(PRELOADER_NAME) != std::string::npos) return true;
  }
  return false;
}

void Main::startTracking() {
  tracking::GoogleAnalytics::initialize(root());
  _distribution = std::make_shared<tracking::GameDistribution>(this);
  _distribution->initialize();
  util::Message::show("Tracking initialized");
}

}  // namespace game_engine::main

RT_DEFINE_CLASS(game_engine::main::Main, "game_engine.main::Main", {
  b.note(
      "The document class: it stops on frame 1, where the info carriers and the preloader are; frame 2 holds "
      "the navigator. Without a preloader it moves to frame 2 by itself.");
  b.requiresChildOfClass<game_engine::info::PlatformInfoUI>(
      "code 101 fault when the document is made (\"... expects a child with type ... on frame 1\")");
  b.mayHaveChild<game_engine::info::GameInfoUI>(
      "", "the game's info record; required on the web platform (code 101 fault at its first tick)");
  b.mayHaveChild<game_engine::info::GameDistributionUI>(
      "", "the distribution record; required on the web platform when the game info asks for tracking (code 101)");
})
