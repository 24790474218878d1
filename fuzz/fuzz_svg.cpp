// The SVG importer: any text as an SVG document, imported whole and by an id, then drawn
// by the cairo rasterizer and by the renderer's vector back ends.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/Rasterizer.h"
#include "runtime/graphics/SvgImporter.h"
#include "runtime/render/Renderer.h"

namespace {

constexpr int SIZE = 48;

// Maps the document to the bitmap when its size is sane, else draws it as it is.
rt::Matrix fit(const rt::SvgImport& svg) {
  const double side = std::max(svg.width, svg.height);
  if (!std::isfinite(side) || side <= 0) {
    return {};
  }
  const double k = SIZE / side;
  return rt::Matrix(k, 0, 0, k, 0, 0);
}

// One thread and no caches: every input is drawn afresh and nothing piles up between inputs.
rt::RenderOptions options(rt::RasterBackend backend) {
  rt::RenderOptions o;
  o.caching = false;
  o.threads = 0;
  o.backend = backend;
  return o;
}

void draw(const rt::SvgImport& svg) {
  rt::BitmapData target(SIZE, SIZE);
  rt::rasterize(*svg.graphics, fit(svg), target);
  static rt::Runtime runtime(SIZE, SIZE, 30);
  static rt::Renderer renderers[] = {rt::Renderer(options(rt::RasterBackend::Cairo)),
                                     rt::Renderer(options(rt::RasterBackend::Agg))};
  for (rt::Renderer& renderer : renderers) {
    auto shape = std::make_shared<rt::Shape>();
    shape->setSharedGraphics(svg.graphics);
    rt::BitmapData out(SIZE, SIZE);
    renderer.draw(out, *shape, fit(svg));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTrace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  draw(rt::SvgImporter::importText(text, "input.svg"));
  // Element import takes the id of the first element that has one, if any.
  if (const auto at = text.find("id=\""); at != std::string_view::npos) {
    const auto end = text.find('"', at + 4);
    if (end != std::string_view::npos && end - at - 4 < 64) {
      draw(rt::SvgImporter::importText(text, "input.svg", std::string(text.substr(at + 4, end - at - 4))));
    }
  }
  return 0;
}
