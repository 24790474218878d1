/*
 * Gives the logo its click action: a press and release accepted by the inherited button logic asks
 * the network singleton to open the fixed logo zone.
 */
#include "game_engine/buttons/LogoButton.h"
#include "game_engine/network/Network.h"

namespace game_engine::buttons {

LogoButton::LogoButton() { _click_function = rt::Listener(this, &LogoButton::openPortal); }

LogoButton::~LogoButton() = default;

void LogoButton::openPortal(rt::MouseEvent&) { network::Network::singleton().outgoing(std::string(LOGO_ZONE)); }

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::LogoButton, "game_engine.buttons::LogoButton")
