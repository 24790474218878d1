#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "game_engine/entity/ZonedEntity.h"
#include "runtime/display/MouseEvent.h"

namespace game_engine::util {
class LoadingBar;
}

namespace game_engine::preloader {

/// The screen on the movie's first frame: holds the document class on that frame, fills its
/// loading bar for at least `delay` seconds (and until the movie has loaded), then lets its play
/// button move the document class to its next frame. Its portal buttons open the portal's
/// "preloader" zone, with a suffix for children that have one.
class Preloader : public entity::ZonedEntity {
  RT_CLASS(Preloader, entity::ZonedEntity)

  /// The zone of every preloader.
  static constexpr const char* ZONE = "preloader";
  /// The default name of the play button child.
  static constexpr const char* PLAY_BUTTON_TAG = "play";

  /// Stops the parent clip and finds the LoadingBar child (guarded lookup).
  Preloader();
  ~Preloader() override;

  /// Instance property: minimum display time of the bar in seconds; 0 (unset) fills at once.
  double delay = 0;
  /// Names of the portal button children; none by default.
  std::vector<std::string> button_list;
  /// Name of the play button child.
  std::string play_button_tag = PLAY_BUTTON_TAG;
  /// The bar child.
  util::LoadingBar* loading_bar = nullptr;

  /// True once the bar is full.
  bool loadingFinished() const { return _loaded; }

 protected:
  /// Called at the start of create (empty here).
  virtual void init() {}
  /// Called once when the bar is full (empty here).
  virtual void loadingDone() {}
  /// Moves the parent clip (the document class) to its next frame.
  void playGame();
  /// Registers the zone suffix sent when the child of that name is clicked.
  void addNameSuffix(const std::string& childName, const std::string& suffix);
  /// The movie's bytes loaded and total, when known (from the platform loader above it).
  virtual std::optional<std::pair<double, double>> loadingInfo() const;

  void create() override;

 private:
  void onAdded(rt::Event& e);
  void barTick(rt::Event& e);
  void buttonsTick(rt::Event& e);
  void portalClick(rt::MouseEvent& e);
  void playClick(rt::MouseEvent& e);

  std::map<std::string, std::string> _suffixes;
  bool _loaded = false;
};

}  // namespace game_engine::preloader
