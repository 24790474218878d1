/*
 * Converts blend modes to and from their content names by exact, case-sensitive comparison.
 */
#include "runtime/display/DisplayTypes.h"

namespace rt {

// An unknown name leaves `out` untouched, so a value set beforehand survives a false return.
bool parseBlendMode(const std::string& text, BlendMode& out) {
  if (text == "normal")
    out = BlendMode::Normal;
  else if (text == "layer")
    out = BlendMode::Layer;
  else if (text == "erase")
    out = BlendMode::Erase;
  else
    return false;
  return true;
}

const char* blendModeName(BlendMode m) {
  switch (m) {
    case BlendMode::Layer:
      return "layer";
    case BlendMode::Erase:
      return "erase";
    default:
      return "normal";
  }
}

}  // namespace rt
