/*
 * Turns a click on a thumbnail into a portal request. The zone and location are read at click
 * time, so values set after construction still count.
 */
#include "game_engine/buttons/Thumb.h"
#include "game_engine/network/Network.h"

namespace game_engine::buttons {

Thumb::Thumb() { _click_function = rt::Listener(this, &Thumb::openPortal); }

Thumb::~Thumb() = default;

void Thumb::openPortal(rt::MouseEvent&) {
  // A non-empty thumb_name wins over the learned zone: "shop" sends "shop", while "" falls back to
  // _zone.
  std::optional<std::string> zone = thumb_name.empty() ? _zone : std::optional<std::string>(thumb_name);
  network::Network::singleton().outgoing(zone, location);
}

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::Thumb, "game_engine.buttons::Thumb", {
  b.property("thumb_name", &game_engine::buttons::Thumb::thumb_name);
  b.setting<std::string>("location", [](game_engine::buttons::Thumb& t, const std::string& v) { t.location = v; });
  b.describe("thumb_name", "the portal zone a click sends; empty (the default): the zone the screen gave it");
  b.describe("location", "the location inside the portal page; none by default");
})
