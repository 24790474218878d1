/*
 * Implements the shell's picture buttons on one base class that loads the art and turns a click
 * into a call of clicked(). The constructor starts the load, and artLoaded() sizes and shows the
 * art and only then listens for clicks. The subclasses supply just an art name, a size and an
 * action.
 */
#include "shell/ShellButton.h"
#include <filesystem>
#include "platform/Services.h"
#include "platform/ads/AdExtension.h"
#include "platform/links/LinkOpener.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Trace.h"
#include "shell/ShellSettings.h"

namespace shell {

namespace {
// Without a link service the click only leaves a trace line.
void openPage(const char* url) {
  if (auto* links = platform::services().links)
    links->open(url);
  else
    rt::trace(std::string("shell: no link service to open ") + url);
}
}  // namespace

ShellButton::ShellButton(std::string art, double width, double height)
    : _loader(std::make_shared<platform::Loader>()), _width(width), _height(height) {
  _loader->addEventListener(rt::Event::COMPLETE, rt::Listener(this, &ShellButton::artLoaded));
  _loader->addEventListener(rt::ErrorEvent::IO_ERROR, rt::Listener::bound(this, [](rt::Event& e) {
                              // The button stays empty and deaf; the developer hears why.
                              if (auto* err = dynamic_cast<rt::ErrorEvent*>(&e))
                                rt::trace("shell: button art: " + err->text());
                            }));
  // The art is a movie folder; a lone SVG file of the same name serves as well.
  std::string path = std::string(SHELL_ART) + "/" + art;
  std::error_code ec;
  // The error_code overload returns false for a missing folder instead of throwing, so
  // "shell/RateUs" becomes "shell/RateUs.svg".
  if (!std::filesystem::is_directory(platform::services().appFolder / path, ec)) path += ".svg";
  // Started after both listeners are attached, so that an outcome reported during the call itself
  // is heard too.
  _loader->load(path);
}

void ShellButton::artLoaded(rt::Event&) {
  _loader->setWidth(_width);
  _loader->setHeight(_height);
  addChild(_loader);
  _ready = true;
  setButtonMode(true);
  addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &ShellButton::onClick));
}

// Listeners are bound to this fixed method; the virtual call then picks the subclass's action.
void ShellButton::onClick(rt::Event&) { clicked(); }

PrivacyPolicy::PrivacyPolicy() : ShellButton("PrivacyPolicy", 153, 30) {}
void PrivacyPolicy::clicked() { openPage(PRIVACY_URL); }

MoreGames::MoreGames() : ShellButton("MoreGames", 85, 85) {}
void MoreGames::clicked() { openPage(STORE_URL); }

RateUs::RateUs() : ShellButton("RateUs", 100, 66) {}
// Main's constructor calls preloadReview() at start-up, ahead of this request.
void RateUs::clicked() { platform::AdExtension::instance().showReview(); }

}  // namespace shell

RT_DEFINE_CLASS(shell::ShellButton, "com::ShellButton")
RT_DEFINE_CLASS(shell::PrivacyPolicy, "com::PrivacyPolicy")
RT_DEFINE_CLASS(shell::MoreGames, "com::MoreGames")
RT_DEFINE_CLASS(shell::RateUs, "com::RateUs")
