#include "game_engine/preloader/Preloader.h"
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/network/Network.h"
#include "game_engine/util/LoadingBar.h"
#include "platform/files/Loader.h"
#include "runtime/display/Runtime.h"

namespace game_engine::preloader {

Preloader::Preloader() {
  game_zone = ZONE;
  // A clip from content is put into its parent after its construction: the parent is held
  // on this frame as soon as there is one.
  if (auto* p = dynamic_cast<rt::MovieClip*>(parent()))
    p->stop();
  else
    addEventListener(rt::Event::ADDED, rt::Listener(this, &Preloader::onAdded));
  loading_bar = error::ErrorHandler::getChildByType<util::LoadingBar>(this);
}

Preloader::~Preloader() = default;

void Preloader::onAdded(rt::Event& e) {
  if (e.target() != this) return;
  removeEventListener(rt::Event::ADDED, rt::Listener(this, &Preloader::onAdded));
  if (auto* p = dynamic_cast<rt::MovieClip*>(parent())) p->stop();
}

void Preloader::create() {
  if (rt::Runtime* r = runtime()) r->setScene(classInfo().name());
  init();
  if (!_loaded) {
    loading_bar->setDalay(delay);
    // Attached directly: only the end of loading takes it off.
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Preloader::barTick));
  }
  if (!button_list.empty())
    listenWhileVisible(this, rt::Event::ENTER_FRAME, rt::Listener(this, &Preloader::buttonsTick));
  // What the play button leads to is known: the parent's next frame gets its art made while
  // the bar fills, so that the first screen does not make it all in its first frame. (The
  // button's click comes between ticks: the new screen has played a tick when it is drawn.)
  if (auto* p = dynamic_cast<rt::MovieClip*>(parent())) p->prepareFrame(p->currentFrame() + 1, 1);
}

std::optional<std::pair<double, double>> Preloader::loadingInfo() const {
  for (auto* p = parent(); p; p = p->parent()) {
    if (auto* loader = dynamic_cast<platform::Loader*>(p))
      return std::make_pair(loader->bytesLoaded(), loader->bytesTotal());
  }
  return std::nullopt;
}

void Preloader::barTick(rt::Event&) {
  bool full;
  auto info = loadingInfo();
  if (info && info->first > 0 && info->second > 0)
    full = loading_bar->load(info->first / info->second);
  else
    full = loading_bar->move();
  if (!full) return;
  removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Preloader::barTick));
  _loaded = true;
  loadingDone();
}

void Preloader::buttonsTick(rt::Event&) {
  // Repeated at every tick, so buttons that appear on later frames are wired as they show.
  for (const auto& name : button_list) {
    if (auto* c = getChildByName(name))
      listenWhileVisible(c, rt::MouseEvent::CLICK, rt::Listener(this, &Preloader::portalClick));
  }
  if (auto* play = getChildByName(play_button_tag))
    listenWhileVisible(play, rt::MouseEvent::CLICK, rt::Listener(this, &Preloader::playClick));
}

void Preloader::portalClick(rt::MouseEvent& e) {
  std::string suffix;
  if (auto* clicked = dynamic_cast<rt::DisplayObject*>(e.target())) {
    auto it = _suffixes.find(clicked->name());
    if (it != _suffixes.end()) suffix = std::string(network::Network::ZONE_SUFFIX_DELIM) + it->second;
  }
  network::Network::singleton().outgoing(std::string(ZONE) + suffix);
}

void Preloader::playClick(rt::MouseEvent&) { playGame(); }

void Preloader::playGame() {
  if (auto* p = dynamic_cast<rt::MovieClip*>(parent())) p->nextFrame();
}

void Preloader::addNameSuffix(const std::string& childName, const std::string& suffix) {
  _suffixes[childName] = suffix;
}

}  // namespace game_engine::preloader

RT_DEFINE_CLASS(game_engine::preloader::Preloader, "game_engine.preloader::Preloader", {
  b.property("delay", &game_engine::preloader::Preloader::delay);
  b.describe("delay", "minimum display time of the loading bar in seconds; 0 (the default) fills it at once");
  b.requiresChildOfClass<game_engine::util::LoadingBar>("code 101 fault when the preloader is made");
  b.mayHaveChild(game_engine::preloader::Preloader::PLAY_BUTTON_TAG,
                 "the play button (the name is the class's `play_button_tag`); a click moves the document on. "
                 "Without it the game does not start");
})
