// Kept apart from the window code: Xlib's headers define macros (None, Bool, Status) that
// clash with the runtime's names.
#include "platform/window/BareX.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#endif

namespace platform {

bool onBareXServer(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XWindowAttributes root{};
  if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) return false;
  return (root.all_event_masks & SubstructureRedirectMask) == 0;
#else
  (void)window;
  return false;
#endif
}

}  // namespace platform
