#pragma once
#include <memory>
#include <string>
#include "platform/files/Loader.h"
#include "runtime/display/Sprite.h"

namespace shell {

/// Loads and holds the game movie. Construction starts the load; when the movie is complete
/// the loader (with the movie in it) becomes the only child and "gameLoaded" is dispatched.
class Game : public rt::Sprite {
  RT_CLASS(Game, rt::Sprite)

  static constexpr double GAME_WIDTH = 800;
  static constexpr double GAME_HEIGHT = 600;
  static constexpr const char* GAME_LOADED = "gameLoaded";

  Game();
  /// Loads another movie than the built-in one (the program's --movie option).
  explicit Game(std::string movieUrl);

  /// File name of the game movie, relative to the app folder.
  std::string url;
  platform::Loader& loader() { return *_loader; }

 private:
  void completeHandler(rt::Event&);
  void errorHandler(rt::Event&);
  std::shared_ptr<platform::Loader> _loader;
};

}  // namespace shell
