#include "units/dressup/DressupUnit.h"
#include "game_engine/body/Body.h"
#include "game_engine/error/ErrorHandler.h"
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
  _dressup->createCategories(categoryTable());
  _dressup->setDefaultElements(defaultTable());
}

void DressupUnit::initButtonsController() {
  auto* panel = ErrorHandler::getChildByName<game_engine::entity::Entity>(this, ITEM_HOLDER_TAG);
  _buttons = makeButtonsController(panel->self<game_engine::entity::Entity>());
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

RT_DEFINE_CLASS(units::dressup::DressupUnit, "units.dressup::DressupUnit")
