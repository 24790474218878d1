#include "shell/Game.h"
#include <filesystem>
#include "platform/Services.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Trace.h"
#include "shell/ShellSettings.h"

namespace shell {

Game::Game() : Game(GAME_MOVIE) {}

Game::Game(std::string movieUrl) : url(std::move(movieUrl)), _loader(std::make_shared<platform::Loader>()) {
  _loader->addEventListener(rt::Event::COMPLETE, rt::Listener(this, &Game::completeHandler));
  _loader->addEventListener(rt::ErrorEvent::IO_ERROR, rt::Listener(this, &Game::errorHandler));
  // A movie named by an absolute path (the --movie option) loads from its own folder.
  std::filesystem::path p(url);
  if (p.is_absolute()) {
    _loader->setRoot(p.parent_path());
    _loader->load(p.filename().string());
  } else {
    _loader->load(url);
  }
}

void Game::completeHandler(rt::Event&) {
  addChild(_loader);
  dispatchEvent(GAME_LOADED);
}

void Game::errorHandler(rt::Event& e) {
  // Nothing is shown to the player; the developer learns which file failed and why.
  auto* err = dynamic_cast<rt::ErrorEvent*>(&e);
  rt::trace("shell: the game movie could not be loaded: " + (err ? err->text() : url));
  // A designer's or CI's run must not pass on a broken movie; a player's window carries on.
  const auto& s = platform::services();
  if (s.headless || s.scripted) requireRuntime().quit(1);
}

}  // namespace shell

RT_DEFINE_CLASS(shell::Game, "com::Game")
