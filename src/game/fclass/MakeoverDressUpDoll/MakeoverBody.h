#pragma once
#include "game_engine/body/Body.h"
#include "game_engine/body/ReplaceableBody.h"

namespace fclass::MakeoverDressUpDoll {

/// The make-over body: the make-up looks as items 1 to 30 and 32 ("item_<id>_1_1"), no item 31.
class MakeoverBody : public game_engine::body::Body {
  RT_CLASS(MakeoverBody, game_engine::body::Body)
  MakeoverBody();
};

/// A placeholder drawn like the make-over body, until a remembered body takes its place.
class ReplaceBodyMakeover : public game_engine::body::ReplaceableBody {
  RT_CLASS(ReplaceBodyMakeover, game_engine::body::ReplaceableBody)
  ReplaceBodyMakeover();
};

/// The dress-up body: items 1 to 41 (some of two elements, "_1_1" and "_1_2") and the mask
/// clips "masks", "masks_hair", "masks_hair_2".
class DressUpBody : public game_engine::body::Body {
  RT_CLASS(DressUpBody, game_engine::body::Body)
  DressUpBody();
};

/// The dress-up body as placed on the dress-up screen, with a placeholder inside it through
/// which the made-up body is shown.
class body_dress_up : public DressUpBody {
  RT_CLASS(body_dress_up, DressUpBody)
  body_dress_up();
};

}  // namespace fclass::MakeoverDressUpDoll
