#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "game_engine/entity/ZonedEntity.h"
#include "game_engine/events/GameEvent.h"
#include "runtime/display/Listener.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/geom/Rectangle.h"

namespace game_engine::body {
class ReplaceableBody;
}

namespace game_engine::units {

/// The base of every screen on a frame of the unit navigator.
///
/// A screen never calls the navigator: it dispatches bubbling GameEvents from itself and hears
/// the navigator's answers through listeners on its parent (listenEvent), attached before it
/// asks, since the answers arrive during the dispatch of the question. On each creation it asks
/// for the bodies remembered for its placeholders and puts them in place, then calls init().
///
/// Buttons wired by instance name (a missing one is skipped): "credits_button",
/// "back_button", "facebook_button", "more_games_button", "logo_button", "kelv_logo_button".
class GameFrame : public entity::ZonedEntity {
  RT_CLASS(GameFrame, entity::ZonedEntity)

  static constexpr const char* CREDITS_BUTTON = "credits_button";        ///< one-time: credits
  static constexpr const char* BACK_BUTTON = "back_button";              ///< one-time: one step back
  static constexpr const char* FACEBOOK_BUTTON = "facebook_button";      ///< the social page
  static constexpr const char* MORE_GAMES_BUTTON = "more_games_button";  ///< portal, screen's zone
  static constexpr const char* LOGO_NAME = "logo_button";                ///< portal, logo zone
  static constexpr const char* KELV_LOGO_NAME = "kelv_logo_button";      ///< the studio page

  /// Stops the own timeline, wires the buttons and listens for the navigator's notices.
  GameFrame();
  ~GameFrame() override;

  /// Instance property: the transition played when the player leaves this screen (0: none).
  unsigned transition_no = 0;

  /// The placeholders found at the last creation, depth first in child order.
  const std::vector<std::shared_ptr<body::ReplaceableBody>>& replaceableBodies() const { return _bodies; }

 protected:
  void create() override;

  /// Hook: at the end of each creation, after the remembered bodies are in place.
  virtual void init() {}
  /// Hook: once the transition into the screen has ended and the screen is created.
  virtual void transitionDone() {}
  /// Hook: each "GAME_FRAME_ERROR" notice of the navigator.
  virtual void handlerGameFrameError(events::GameEvent& event) { (void)event; }

  /// Dispatches a bubbling GameEvent of that type from the screen.
  void throwEvent(const std::string& type, std::shared_ptr<events::GameEventParameter> params = nullptr);
  /// Listens, while visible, on the navigator (the parent) for that event type. Before the
  /// screen has a parent the listener waits and is attached as soon as it gets one.
  void listenEvent(const std::string& type, const rt::Listener& handler);
  /// A unit-done record of that type carrying the screen's transition_no.
  std::shared_ptr<events::GameEventUnitDoneParameter> buildUnitDoneEventParam(const std::string& type);

  /// Goes back `steps` steps (0 counts as 1); without transition the navigator cuts.
  void goBack(unsigned steps = 1, bool withTransition = true);
  /// Opens the credits screen.
  void goCredits();
  /// Asks the navigator to save a picture of the clip (of the area when given).
  void save(std::shared_ptr<rt::DisplayObject> clip, std::optional<rt::Rectangle> area = std::nullopt);
  /// Asks the navigator to print the clip.
  void print(std::shared_ptr<rt::DisplayObject> clip);

  /// The social page of the game info record.
  void navigateFacebook();
  /// The portal page for this screen's zone.
  void navigateMoreGames();
  /// The portal page for the logo zone.
  void navigateLogo();
  /// The studio page of the game info record.
  void navigateKelvLogo();

  /// Click handlers wired to the buttons; each calls the matching operation.
  virtual void clickBack(rt::MouseEvent& event);
  virtual void clickCredits(rt::MouseEvent& event);
  virtual void clickFacebook(rt::MouseEvent& event);
  virtual void clickMoreGames(rt::MouseEvent& event);
  virtual void clickLogo(rt::MouseEvent& event);
  virtual void clickKelvLogo(rt::MouseEvent& event);

  /// Wires the direct child button of exactly that name to a click method of this screen.
  /// The listener carries the screen's life token: a button kept beyond the screen calls nothing.
  template <class C>
  void wireButton(const std::string& name, void (C::*method)(rt::MouseEvent&), bool oneTime) {
    wireButtonListener(name, rt::Listener(static_cast<C*>(this), method), oneTime);
  }

 private:
  void wireButtonListener(const std::string& name, const rt::Listener& handler, bool oneTime);
  void onMemory(events::GameEvent& event);
  void onTransition(events::GameEvent& event);
  void onGameFrameError(events::GameEvent& event);
  void onAdded(rt::Event& event);

  std::vector<std::shared_ptr<body::ReplaceableBody>> _bodies;
  struct PendingListen {
    std::string type;
    rt::Listener handler;
  };
  std::vector<PendingListen> _pending;
  bool _awaitingMemory = false;
};

}  // namespace game_engine::units
