#include "game_engine/body/ReplaceableBody.h"

namespace game_engine::body {

ReplaceableBody::ReplaceableBody() = default;

}  // namespace game_engine::body

RT_DEFINE_CLASS(game_engine::body::ReplaceableBody, "game_engine.body::ReplaceableBody",
                { b.property("unit", &game_engine::body::ReplaceableBody::unit); })
