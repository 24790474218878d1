#pragma once
#include <memory>
#include "platform/window/Window.h"

namespace platform {

/// The page's canvas ("#canvas") as the program's window.
std::unique_ptr<Window> openWebWindow(int width, int height);

}  // namespace platform
