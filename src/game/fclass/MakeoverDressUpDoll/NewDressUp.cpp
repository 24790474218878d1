/*
 * Sets the zone of the make-up screen and registers its class with the runtime.
 */
#include "game/fclass/MakeoverDressUpDoll/NewDressUp.h"

namespace fclass::MakeoverDressUpDoll {

NewDressUp::NewDressUp() { game_zone = ZONE; }

}  // namespace fclass::MakeoverDressUpDoll

RT_DEFINE_CLASS(fclass::MakeoverDressUpDoll::NewDressUp, "fclass.MakeoverDressUpDoll::NewDressUp")
