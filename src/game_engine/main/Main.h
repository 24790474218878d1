#pragma once
#include <memory>
#include "game_engine/entity/Entity.h"

namespace game_engine::tracking {
class GameDistribution;
}

namespace game_engine::main {

/// The game movie's document class. Frame 1 holds the preloader and the info carriers
/// (platform, game info, distribution); frame 2 holds the unit navigator. It stays on frame 1
/// until the preloader's play button moves it on, or moves on at once when there is no
/// preloader.
class Main : public entity::Entity {
  RT_CLASS(Main, entity::Entity)

  /// A child whose name contains this counts as a preloader.
  static constexpr const char* PRELOADER_NAME = "preloader";

  /// Logs "Engine document class set", stops on frame 1 and requires a PlatformInfoUI child.
  Main();
  ~Main() override;

  /// True once tracking has been started (at most once per run of this object).
  bool trackingDone() const { return tracking_done_; }
  /// The distribution service started with tracking; null until then.
  const std::shared_ptr<tracking::GameDistribution>& distribution() const { return _distribution; }

 protected:
  /// Reads the carriers' records: on the web platform requires a GameInfoUI child and starts
  /// tracking when the game info asks for it; then moves on unless a preloader is present.
  void childrenCreated() override;

 private:
  bool hasPreloader() const;
  void startTracking();

  bool tracking_done_ = false;
  std::shared_ptr<tracking::GameDistribution> _distribution;
};

}  // namespace game_engine::main
