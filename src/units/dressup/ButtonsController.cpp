/*
 * Lets category buttons on the unit choose the frame of the item panel. Choosing one hides the
 * category buttons, shows the back button and moves the panel; the back button reverses all three.
 * Hiding is done with scale 0 and showing by setting the scale again, so the children stay on the
 * unit throughout.
 */
#include "units/dressup/ButtonsController.h"
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/entity/Entity.h"
#include "game_engine/error/ErrorHandler.h"
#include "units/dressup/MyUtil.h"

namespace units::dressup {

using game_engine::buttons::BaseButton;

ButtonsController::ButtonsController(std::shared_ptr<game_engine::entity::Entity> panel)
    : ItemButtonsController(std::move(panel), ITEM_TAG, CATEGORY_TAG) {
  // Called from this constructor's body, where virtual calls reach this class's overrides; from
  // the base constructor they would not.
  setUp();
}

ButtonsController::~ButtonsController() = default;

void ButtonsController::setUpOwn() {
  _back = game_engine::error::ErrorHandler::getChildByName(unit(), BACK_BUTTON);
  _back->setScaleX(0);
  _back->setScaleY(0);
}

void ButtonsController::scaleCategoryChildren(double scale) {
  // Every child whose name begins with the tag, buttons or not: content may hang labels on it.
  for (const auto& child : unit()->children())
    if (child->name().rfind(CATEGORY_TAG, 0) == 0) {
      child->setScaleX(scale);
      child->setScaleY(scale);
    }
}

void ButtonsController::categoryClicked(BaseButton& button) {
  playClick();
  scaleCategoryChildren(0);
  _back->setScaleX(BACK_SCALE);
  _back->setScaleY(BACK_SCALE);
  if (auto* back = dynamic_cast<BaseButton*>(_back)) {
    auto life = lifeToken();
    back->setOneTime(false);
    back->setClickFunction(rt::Listener::bound(this, [this, life](rt::Event&) {
      if (!life.expired()) backClicked();
    }));
  }
  auto frame = MyUtil::getID(button, 1);
  // The frame is the number in the button's name: "cat_3" moves the panel to frame 3, and a name
  // without that piece gives frame 1.
  _panel->gotoAndStop(frame ? MyUtil::pieceToInt(*frame) : 1);
  wirePanel();
}

void ButtonsController::backClicked() {
  scaleCategoryChildren(1);
  _back->setScaleX(0);
  _back->setScaleY(0);
  _panel->gotoAndStop(1);
}

}  // namespace units::dressup

RT_DEFINE_CLASS(units::dressup::ButtonsController, "units.dressup::ButtonsController")
