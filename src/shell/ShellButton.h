#pragma once
#include <memory>
#include <string>
#include "platform/files/Loader.h"
#include "runtime/display/Sprite.h"

namespace shell {

/// A shell button: loads its art from the app folder at construction, stretches it to its
/// shown size, and reacts to clicks only once the art is there.
class ShellButton : public rt::Sprite {
  RT_CLASS(ShellButton, rt::Sprite)

  ShellButton(std::string art, double width, double height);
  /// True once the art has arrived and clicks are heard.
  bool ready() const { return _ready; }

 protected:
  /// What a click does.
  virtual void clicked() = 0;

 private:
  void artLoaded(rt::Event&);
  void onClick(rt::Event&);
  std::shared_ptr<platform::Loader> _loader;
  double _width, _height;
  bool _ready = false;
};

/// Opens the privacy-policy page.
class PrivacyPolicy : public ShellButton {
  RT_CLASS(PrivacyPolicy, ShellButton)
  PrivacyPolicy();

 protected:
  void clicked() override;
};

/// Opens the store page of the maker's other apps.
class MoreGames : public ShellButton {
  RT_CLASS(MoreGames, ShellButton)
  MoreGames();

 protected:
  void clicked() override;
};

/// Asks for the in-app review.
class RateUs : public ShellButton {
  RT_CLASS(RateUs, ShellButton)
  RateUs();

 protected:
  void clicked() override;
};

}  // namespace shell
