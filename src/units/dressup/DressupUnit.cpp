/*
 * Connects the player's clicks to the looks of the body. init builds the dress-up controller on
 * the body and then the button controller on the panel; from then on a choice runs the button
 * controller's click function, which lands in onChoice, and the chosen button's numbers go to
 * handleItem. Subclasses supply the tables and the concrete button controller.
 */
#include "units/dressup/DressupUnit.h"
#include "game_engine/body/Body.h"
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/entity/Entity.h"
#include "units/dressup/DressupController.h"
#include "units/dressup/ItemButtonsController.h"

namespace units::dressup {

using game_engine::error::ErrorHandler;

DressupUnit::DressupUnit() = default;
DressupUnit::~DressupUnit() = default;

void DressupUnit::init() {
  if (_dressup) return;  // a unit that comes back keeps what the player chose
  initDressupController();
  initButtonsController();
}

void DressupUnit::initDressupController() {
  auto* body = ErrorHandler::getChildByName<game_engine::body::Body>(this, CHARACTER_TAG);
  _body = body->self<game_engine::body::Body>();
  _dressup = std::make_shared<DressupController>(_body);
  // The defaults name categories by number, so the categories have to be created first. Positions
  // in both tables refer to the sorted list the controller has just built from the body.
  _dressup->createCategories(categoryTable());
  _dressup->setDefaultElements(defaultTable());
}

void DressupUnit::initButtonsController() {
  auto* panel = ErrorHandler::getChildByName<game_engine::entity::Entity>(this, ITEM_HOLDER_TAG);
  _buttons = makeButtonsController(panel->self<game_engine::entity::Entity>());
  // The click function holds a raw this while the button controller is shared, so the token keeps
  // a late click from reaching a unit that is gone.
  auto life = lifeToken();
  _buttons->setClickFunc([this, life] {
    if (!life.expired()) onChoice();
  });
}

void DressupUnit::onChoice() {
  if (_dressup && _buttons) _dressup->handleItem(_buttons->buttonID());
}

void DressupUnit::clickNext(rt::MouseEvent&) { goNext(_body); }

}  // namespace units::dressup

RT_DEFINE_CLASS(units::dressup::DressupUnit, "units.dressup::DressupUnit", {
  b.requiresChild<game_engine::body::Body>(units::dressup::DressupUnit::CHARACTER_TAG,
                                           "code 100 fault (102 when it is not a body) when the screen is created; its "
                                           "Item children named \"item_<id>_<type>_<element>\" are the looks");
  b.requiresChild<game_engine::entity::Entity>(
      units::dressup::DressupUnit::ITEM_HOLDER_TAG,
      "code 100 fault (102 when it is not an entity) when the screen is created; "
      "its frames hold the item buttons of one category each");
  b.mayHaveChild(units::dressup::ItemButtonsController::DROP_ZONE_NAME,
                 "the zone onto which draggable panel entries are dropped (hidden)");
})
