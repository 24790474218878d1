#pragma once
#include <memory>
#include "runtime/display/Sprite.h"
#include "shell/Game.h"

namespace shell {

/// The shell's document class: asks for the banner, loads and scales the game movie, lays the
/// privacy-policy button over it and quits on the menu key.
class Main : public rt::Sprite {
  RT_CLASS(Main, rt::Sprite)

  Main();
  /// With another movie than the built-in one.
  explicit Main(const std::string& movieUrl);
  ~Main() override;

  Game& game() { return *_game; }

  /// Placement operations: each adds a new button above what is already there.
  void Privacy_Policy();
  void More_Games();
  void Rate_Us();
  void Sound_Manager();

 private:
  void gameLoadedHandler(rt::Event&);
  void stageResizeHandler(rt::Event&);
  void keyDownHandler(rt::Event&);
  /// Fills the stage above the banner with the game movie.
  void scaleGame();
  std::shared_ptr<Game> _game;
  bool _gameLoaded = false;
};

}  // namespace shell
