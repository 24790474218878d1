/*
 * Wires the save button of the last screen to savePicture, which hides the chrome, writes the
 * picture and shows the chrome again. Going on to the next screen first clears the level counter
 * kept in the globals.
 */
#include "game/fclass/MakeoverDressUpDoll/FinalEndSinck.h"
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/global/Globals.h"
#include "game/fclass/MyLevelChoice.h"
#include "game_engine/util/Output.h"
#include "runtime/display/MovieClip.h"

namespace fclass::MakeoverDressUpDoll {

using fclass::MyLevelChoice;
using game_engine::buttons::BaseButton;

FinalEndSinck::FinalEndSinck() {
  // Looked up only for its fault: a screen without the button stops here, before the click is
  // wired.
  game_engine::error::ErrorHandler::getChildByName(this, SAVE_TAG);
  BaseButton::setButtonNameClick(
      this, SAVE_TAG, rt::Listener::bound(this, [](FinalEndSinck& screen, rt::Event&) { screen.savePicture(); }),
      false);
}

FinalEndSinck::~FinalEndSinck() = default;

void FinalEndSinck::setChromeVisible(bool visible) {
  // Names that the screen lacks are skipped, and a child that is not a movie clip stays visible in
  // the picture.
  for (const char* name : CHROME)
    if (auto* child = getChildByName(name); child && child->asMovieClip()) child->setVisible(visible);
}

void FinalEndSinck::savePicture() {
  game_engine::util::Output output(self<rt::DisplayObject>());
  // The chrome comes back as soon as save returns, so the picture has to be drawn within that
  // call.
  setChromeVisible(false);
  output.save(FILE_NAME, rt::Rectangle(0, 0, SAVE_WIDTH, SAVE_HEIGHT));
  // Everything on the list is shown again, also what was hidden before the save.
  setChromeVisible(true);
}

void FinalEndSinck::clickNext(rt::MouseEvent&) {
  game_engine::global::Globals::addObject(std::monostate{}, MyLevelChoice::COUNT_NAME, true);
  goNext();
}

end_screen::end_screen() = default;

}  // namespace fclass::MakeoverDressUpDoll

RT_DEFINE_CLASS(fclass::MakeoverDressUpDoll::FinalEndSinck, "fclass.MakeoverDressUpDoll::FinalEndSinck", {
  b.requiresChild(fclass::MakeoverDressUpDoll::FinalEndSinck::SAVE_TAG,
                  "code 100 fault when the screen is made; saves \"zenthra.jpg\" with the chrome hidden");
})
RT_DEFINE_CLASS(fclass::MakeoverDressUpDoll::end_screen, "fclass.MakeoverDressUpDoll::end_screen")
