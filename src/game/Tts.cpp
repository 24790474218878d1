/*
 * Shrinks the title's buttons to nothing during construction, then starts one tween for each back
 * to full size. SCALED and GROWN hold the same six names in a different order.
 */
#include "game/Tts.h"
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/error/ErrorHandler.h"
#include "runtime/display/Runtime.h"

namespace game {

namespace {
constexpr const char* SCALED[] = {"logo_button",       "next_button", "credits_button",
                                  "more_games_button", "Music",       "Music2"};
constexpr const char* GROWN[] = {"credits_button", "more_games_button", "Music",
                                 "Music2",         "logo_button",       "next_button"};
}  // namespace

Tts::Tts() {
  using game_engine::error::ErrorHandler;
  for (const char* name : SCALED) {
    auto* button = ErrorHandler::getChildByName(this, name, &game_engine::buttons::BaseButton::staticClass());
    button->setScaleX(0);
    button->setScaleY(0);
  }
  auto& tweens = requireRuntime().tweens();
  // The result of getChildByName is dereferenced unchecked here: the loop above has already looked
  // up each of these names, so a name added to GROWN must be in SCALED too.
  for (const char* name : GROWN) {
    rt::TweenOptions grow;
    grow.duration = GROW_TIME;
    tweens.to(*this, *getChildByName(name), {{"scaleX", 1.0}, {"scaleY", 1.0}}, grow);
  }
}

}  // namespace game

RT_DEFINE_CLASS(game::Tts, "Tts", {
  for (const char* name : SCALED)
    b.requiresChild<game_engine::buttons::BaseButton>(
        name, "code 100 fault when the title is made (102 when it is not a button); it grows in from nothing");
})
