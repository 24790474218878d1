/*
 * Changes the item panel behind a doors animation and keeps the body's mask clips in step with the
 * coat and hair accessory chosen. A category click only stores the button and starts the doors;
 * the panel moves later, when the doors' frame script reaches the change frame and reads the
 * stored button. For item buttons, beforeChoice() sets the masks from the position in the button's
 * name.
 */
#include "units/dressup/ButtonsController_2.h"
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/entity/Entity.h"
#include "game_engine/error/ErrorHandler.h"
#include "runtime/display/Timeline.h"
#include "runtime/display/Trace.h"
#include "units/dressup/MyUtil.h"

namespace units::dressup {

using game_engine::buttons::BaseButton;
using game_engine::error::ErrorHandler;

ButtonsController_2::ButtonsController_2(std::shared_ptr<game_engine::entity::Entity> panel)
    : ItemButtonsController(std::move(panel), ITEM_TAG, CATEGORY_TAG) {
  setUp();
}

// The doors' scripts hold our life token, so they do nothing once we are gone.
ButtonsController_2::~ButtonsController_2() = default;

void ButtonsController_2::setUpOwn() {
  auto* u = unit();
  auto* body = ErrorHandler::getChildByName<rt::MovieClip>(u, CHARACTER_NAME);
  _masks = ErrorHandler::getChildByName<rt::MovieClip>(body, MASKS_NAME);
  _masksHair = ErrorHandler::getChildByName<rt::MovieClip>(body, MASKS_HAIR_NAME);
  _masksHair2 = ErrorHandler::getChildByName<rt::MovieClip>(body, MASKS_HAIR_2_NAME);
  for (auto* m : {_masks, _masksHair, _masksHair2}) {
    m->gotoAndStop(1);
    m->setCacheAsBitmap(true);  // soft-edged masks
  }
  _doors = ErrorHandler::getChildByName<rt::MovieClip>(u, DOORS_NAME);
  _doors->gotoAndStop(1);
  auto life = lifeToken();
  auto script = [this, life] {
    if (!life.expired()) doorsFrame();
  };
  _doors->addFrameScript(DOORS_CHANGE_FRAME, script);
  // The last frame needs the script too, because it rewinds the doors there. When it is also the
  // change frame, the first registration already covers it.
  if (_doors->totalFrames() != DOORS_CHANGE_FRAME) _doors->addFrameScript(_doors->totalFrames(), script);
  if (auto* library = u->library()) _sparkle = library->instantiate(SPARKLE_SYMBOL);
  if (!_sparkle) {
    rt::trace(u->qualifiedClassName() + ": no library symbol \"" + SPARKLE_SYMBOL +
              "\" for the sparkle hint; the chosen category is shown without one");
    // The empty clip stands in for the symbol, so the code that follows can use _sparkle without a
    // null test.
    _sparkle = std::make_shared<rt::MovieClip>();
  }
  _sparkle->setMouseEnabled(false);
  if (auto* c = _sparkle->asContainer()) c->setMouseChildren(false);
}

void ButtonsController_2::doorsFrame() {
  int frame = _doors->currentFrame();
  if (frame == DOORS_CHANGE_FRAME) {
    // The button is held weakly; if it is gone by the time the doors close, the panel stays on its
    // frame.
    if (auto category = _category.lock()) {
      auto piece = MyUtil::getID(*category, 1);
      _panel->gotoAndStop(piece ? MyUtil::pieceToInt(*piece) : 1);
      wirePanel();
    }
  }
  // This is a separate test and not an else, since with doors of exactly 8 frames the panel change
  // and the rewind fall on the same frame.
  if (frame == _doors->totalFrames()) _doors->gotoAndStop(1);
}

void ButtonsController_2::categoryClicked(BaseButton& button) {
  _category = button.self<rt::DisplayObject>();
  playClick();
  _sparkle->setX(button.x() + SPARKLE_OFFSET_X);
  _sparkle->setY(button.y());
  unit()->addChild(_sparkle);  // on top, also when it is there already
  _doors->play();
}

void ButtonsController_2::hairMasksTo(int frame) {
  _masksHair->gotoAndStop(frame);
  _masksHair2->gotoAndStop(frame);
}

void ButtonsController_2::beforeChoice(const std::string& buttonName) {
  auto piece = MyUtil::getID(buttonName, 1);
  int n = piece ? MyUtil::pieceToInt(*piece) : 0;
  if (n >= FIRST_COAT && n <= LAST_COAT) {
    // The same coat twice in a row is a toggle: the second choice puts the mask back on frame 1
    // and forgets the coat. Otherwise positions 17 to 24 give mask frames 2 to 9, for example 20 -
    // 15 = 5.
    if (n == _prevCoat) {
      _masks->gotoAndStop(1);
      _prevCoat = 0;
    } else {
      _masks->gotoAndStop(n - COAT_MASK_OFFSET);
      _prevCoat = n;
    }
  } else if (n == HAIR_ACCESSORY_FRAME_3 || n == HAIR_ACCESSORY_FRAME_2) {
    if (n == _prevAccessory) {
      hairMasksTo(1);
      _prevAccessory = 0;
    } else {
      hairMasksTo(n == HAIR_ACCESSORY_FRAME_3 ? 3 : 2);
      _prevAccessory = n;
    }
  } else if (n == HAIR_FREE_ACCESSORY) {
    // The hair masks belong on frame 1 whether this accessory is put on or taken off, so no toggle
    // test is made.
    hairMasksTo(1);
    _prevAccessory = HAIR_FREE_ACCESSORY;
  }
}

}  // namespace units::dressup

RT_DEFINE_CLASS(units::dressup::ButtonsController_2, "units.dressup::ButtonsController_2")
