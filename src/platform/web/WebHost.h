#pragma once
#include <functional>
#include <memory>
#include "platform/app/App.h"

namespace platform {

/// Runs the app in the page. The browser's animation frames drive it: a frame tick is made
/// whenever one is due at the stage's frame rate (never more than one per animation frame,
/// and no catching up after a stall). The page reaches the running game through the
/// functions `zen_resize`, `zen_locate`, `zen_idle`, `zen_ticks` and `zen_frame_report`
/// (see web/index.html and tests/web). Returns at once; the app lives as long as the page.
void runInBrowser(std::unique_ptr<App> app, const std::function<void(rt::Runtime&)>& start);

}  // namespace platform
