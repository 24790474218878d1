#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace rt {

/// How a display object is composited onto what lies below it.
enum class BlendMode {
  Normal,
  Layer,  ///< drawn into a group of its own, then composited (an isolation group for "erase")
  Erase,  ///< removes what lies below it inside the nearest enclosing layer group
};

/// The blend mode of a content name ("normal", "layer", "erase"); false when unknown.
bool parseBlendMode(const std::string& text, BlendMode& out);
const char* blendModeName(BlendMode m);

/// Gaussian-like blur; quality is the number of box-blur passes (1 to 3).
struct BlurFilter {
  double blurX = 4, blurY = 4;
  int quality = 1;
  bool operator==(const BlurFilter&) const = default;
};

/// A glow around (or inside) the object's opaque pixels.
struct GlowFilter {
  uint32_t color = 0xFF0000;
  double alpha = 1, blurX = 6, blurY = 6, strength = 2;
  int quality = 1;
  bool inner = false, knockout = false;
  bool operator==(const GlowFilter&) const = default;
};

using Filter = std::variant<BlurFilter, GlowFilter>;
using FilterList = std::vector<Filter>;

}  // namespace rt
