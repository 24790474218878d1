#include "platform/app/FrameRenderer.h"
#include <cairo.h>
#include <algorithm>
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/Renderer.h"

namespace platform {

namespace {

FramePixels pixelsOf(const rt::BitmapData* b) {
  if (!b) return {};
  cairo_surface_t* s = b->surface();
  cairo_surface_flush(s);
  return {reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s)), cairo_image_surface_get_width(s),
          cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s)};
}

// Rasters kept between frames, in framebuffers' worth of memory: enough for the screen on
// show and the transition over it, while screens left behind are let go.
constexpr size_t CACHE_FRAMEBUFFERS = 10;

class RuntimeFrameRenderer : public FrameRenderer {
 public:
  RuntimeFrameRenderer(int width, int height, int threads) : _renderer(optionsWith(width, height, threads)) {}
  FramePixels draw(rt::Stage& stage, std::vector<rt::Rectangle>& damage) override {
    const rt::BitmapData& frame = _renderer.renderFrame(stage);
    damage.clear();
    for (const auto& r : _renderer.damage()) damage.push_back({double(r.x), double(r.y), double(r.w), double(r.h)});
    // An empty list means "everything"; a frame where nothing changed has one empty rectangle.
    if (damage.empty()) damage.push_back({});
    return pixelsOf(&frame);
  }
  FramePixels last() const override { return pixelsOf(_renderer.framebuffer()); }
  size_t cacheBytes() const override { return _renderer.stats().cacheBytes; }
  rt::RenderStats renderStats() const override { return _renderer.stats(); }
  int threads() const override { return _renderer.options().threads; }

 private:
  static rt::RenderOptions optionsWith(int width, int height, int threads) {
    rt::RenderOptions o;
    o.threads = threads;
    o.cacheBudgetBytes = CACHE_FRAMEBUFFERS * size_t(std::max(width, 1)) * size_t(std::max(height, 1)) * 4;
    return o;
  }
  rt::Renderer _renderer;
};

}  // namespace

std::unique_ptr<FrameRenderer> makeFrameRenderer(int width, int height, int threads) {
  return std::make_unique<RuntimeFrameRenderer>(width, height, threads);
}

}  // namespace platform
