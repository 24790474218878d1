/*
 * Defines the empty constructors of the four body classes and registers each class with the
 * runtime under its full name. They add no behaviour of their own here: what they do comes from
 * the engine's body classes.
 */
#include "game/fclass/MakeoverDressUpDoll/MakeoverBody.h"

namespace fclass::MakeoverDressUpDoll {

MakeoverBody::MakeoverBody() = default;
ReplaceBodyMakeover::ReplaceBodyMakeover() = default;
DressUpBody::DressUpBody() = default;
body_dress_up::body_dress_up() = default;

}  // namespace fclass::MakeoverDressUpDoll

RT_DEFINE_CLASS(fclass::MakeoverDressUpDoll::MakeoverBody, "fclass.MakeoverDressUpDoll::MakeoverBody")
RT_DEFINE_CLASS(fclass::MakeoverDressUpDoll::ReplaceBodyMakeover, "fclass.MakeoverDressUpDoll::ReplaceBodyMakeover")
RT_DEFINE_CLASS(fclass::MakeoverDressUpDoll::DressUpBody, "fclass.MakeoverDressUpDoll::DressUpBody")
RT_DEFINE_CLASS(fclass::MakeoverDressUpDoll::body_dress_up, "fclass.MakeoverDressUpDoll::body_dress_up")
