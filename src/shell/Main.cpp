/*
 * Sets the shell up in one constructor and then works from events. The constructor asks for the
 * banner, prepares the stage, creates the game and puts a button over it. The game is scaled when
 * GAME_LOADED arrives and again on later stage resizes.
 */
#include "shell/Main.h"
#include "platform/ads/AdExtension.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Runtime.h"
#include "shell/ShellButton.h"
#include "shell/ShellSettings.h"
#include "shell/SoundButton.h"

namespace shell {

Main::Main() : Main(GAME_MOVIE) {}

Main::Main(const std::string& movieUrl) {
  auto& ads = platform::AdExtension::instance();
  ads.preloadReview();
  ads.showAdaptiveBanner(AD_UNIT_ID, "BOTTOM");
  rt::Runtime& runtime = requireRuntime();
  rt::Stage& stage = runtime.stage();
  stage.setDisplayState(rt::Stage::FULL_SCREEN_INTERACTIVE);
  stage.align = "TL";
  stage.scaleMode = "noScale";
  _game = std::make_shared<Game>(movieUrl);
  _game->addEventListener(Game::GAME_LOADED, rt::Listener(this, &Main::gameLoadedHandler));
  addChild(_game);
  // Added after _game so that it lies above it; the movie arrives later inside _game and so stays
  // beneath.
  Privacy_Policy();
  runtime.application().addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::Listener(this, &Main::keyDownHandler));
  // A browser window can change size, and a phone turn, while the game runs.
  stage.addEventListener(rt::Event::RESIZE, rt::Listener(this, &Main::stageResizeHandler));
}

Main::~Main() = default;

void Main::gameLoadedHandler(rt::Event&) {
  _gameLoaded = true;
  scaleGame();
}

void Main::stageResizeHandler(rt::Event&) {
  // An earlier resize can be skipped, because gameLoadedHandler() reads the stage size afresh.
  if (_gameLoaded) scaleGame();
}

void Main::scaleGame() {
  rt::Stage& stage = requireRuntime().stage();
  double h = platform::AdExtension::instance().bannerHeight();
  // The axes scale separately, so proportions may change: a 1600 x 900 stage with a 60-high banner
  // gives (900 - 60) / 600 = 1.4 down and 1600 / 800 = 2 across.
  _game->setScaleY((stage.stageHeight() - h) / Game::GAME_HEIGHT);
  _game->setScaleX(stage.stageWidth() / Game::GAME_WIDTH);
}

void Main::keyDownHandler(rt::Event& e) {
  auto* k = dynamic_cast<rt::KeyboardEvent*>(&e);
  if (k && k->keyCode() == rt::Keyboard::MENU) requireRuntime().quit();
}

namespace {
template <class T>
void place(rt::Sprite& parent, double x, double y) {
  auto b = std::make_shared<T>();
  b->setX(x);
  b->setY(y);
  parent.addChild(b);
}
}  // namespace

void Main::Privacy_Policy() { place<PrivacyPolicy>(*this, 5, 5); }
void Main::More_Games() { place<MoreGames>(*this, 1, 64); }
void Main::Rate_Us() { place<RateUs>(*this, 1100, 47); }
void Main::Sound_Manager() { place<SoundButton>(*this, Game::GAME_WIDTH + 90, 5); }

}  // namespace shell

RT_DEFINE_CLASS(shell::Main, "Main")
