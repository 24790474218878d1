/*
 * Sets the zone of the dress-up screen and registers its class with the runtime.
 */
#include "game/fclass/MakeoverDressUpDoll/NewDressUp_2.h"

namespace fclass::MakeoverDressUpDoll {

NewDressUp_2::NewDressUp_2() { game_zone = ZONE; }

}  // namespace fclass::MakeoverDressUpDoll

RT_DEFINE_CLASS(fclass::MakeoverDressUpDoll::NewDressUp_2, "fclass.MakeoverDressUpDoll::NewDressUp_2")
