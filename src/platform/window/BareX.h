#pragma once

struct SDL_Window;

namespace platform {

/// True when the window is on an X server where no window manager runs (no client redirects
/// the root window's configure requests): nothing there acts on a full-screen request. False
/// on other video drivers and when it cannot be told.
bool onBareXServer(SDL_Window* window);

}  // namespace platform
