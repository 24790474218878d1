#pragma once
#include <memory>
#include <vector>
#include "platform/window/Window.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Renderer.h"

namespace platform {

/// Turns the stage into device pixels each frame, reporting what changed.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  /// Draws the stage; `damage` receives the changed rectangles (empty: everything).
  virtual FramePixels draw(rt::Stage& stage, std::vector<rt::Rectangle>& damage) = 0;
  /// The last frame drawn.
  virtual FramePixels last() const = 0;
  /// Raster memory held by the caches after the last frame.
  virtual size_t cacheBytes() const { return 0; }
  /// What the last frame's drawing did (pieces rasterized, time of its parts).
  virtual rt::RenderStats renderStats() const { return {}; }
  /// Helper threads in use.
  virtual int threads() const { return 0; }
};

/// The renderer of the runtime, at the device size, with `threads` helper threads (-1: from
/// the machine).
std::unique_ptr<FrameRenderer> makeFrameRenderer(int width, int height, int threads = -1);

}  // namespace platform
