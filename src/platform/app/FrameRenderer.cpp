#include "platform/app/FrameRenderer.h"
#include <cairo.h>
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

namespace platform {

namespace {

// Interim frame drawing until the runtime's renderer is wired in: vector art with transforms
// and alpha, no caches or effects.
void drawTree(cairo_t* cr, const rt::DisplayObject& o, const rt::Matrix& parent, double alpha) {
  if (!o.visible() || o.isMask()) return;
  rt::Matrix m = o.matrix().concat(parent);
  double a = alpha * o.alpha();
  cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  auto paint = [&](const rt::Graphics& g) {
    cairo_save(cr);
    cairo_set_matrix(cr, &cm);
    if (a < 1) cairo_push_group(cr);
    g.render(cr);
    if (a < 1) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, a);
    }
    cairo_restore(cr);
  };
  if (auto* s = dynamic_cast<const rt::Shape*>(&o)) paint(s->art());
  if (auto* s = dynamic_cast<const rt::Sprite*>(&o)) paint(s->graphics());
  if (auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(&o))
    for (auto& ch : c->children()) drawTree(cr, *ch, m, a);
}

class InterimRenderer : public FrameRenderer {
 public:
  InterimRenderer(int w, int h) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
  ~InterimRenderer() override { cairo_surface_destroy(surface_); }
  FramePixels draw(rt::Stage& stage, std::vector<rt::Rectangle>& damage) override {
    damage.clear();
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (auto& ch : stage.children()) drawTree(cr, *ch, rt::Matrix(), 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    return last();
  }
  FramePixels last() const override {
    return {reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_)),
            cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_),
            cairo_image_surface_get_stride(surface_)};
  }

 private:
  cairo_surface_t* surface_;
};

}  // namespace

std::unique_ptr<FrameRenderer> makeFrameRenderer(int width, int height) {
  return std::make_unique<InterimRenderer>(width, height);
}

}  // namespace platform
