/*
 * Adds no behaviour to Body; it registers `unit` as an instance property, so each placeholder can
 * name its own navigator frame.
 */
#include "game_engine/body/ReplaceableBody.h"

namespace game_engine::body {

ReplaceableBody::ReplaceableBody() = default;

}  // namespace game_engine::body

RT_DEFINE_CLASS(game_engine::body::ReplaceableBody, "game_engine.body::ReplaceableBody", {
  b.property("unit", &game_engine::body::ReplaceableBody::unit);
  b.describe("unit",
             "the navigator frame of the unit whose remembered body takes this placeholder's "
             "place; default 0");
})
