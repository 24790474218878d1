#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "runtime/geom/Rectangle.h"
#include "runtime/graphics/Graphics.h"

namespace rt {

/// The outcome of an SVG import: the art, the document's size and what was skipped.
struct SvgImport {
  /// The art in document pixels (the viewBox already mapped to width/height); never null.
  std::shared_ptr<const Graphics> graphics = std::make_shared<Graphics>();
  double width = 0;   ///< document width in px (from width, else the viewBox)
  double height = 0;  ///< document height in px
  Rectangle viewBox;  ///< the document's viewBox, or 0,0,width,height when it has none
  /// Unsupported features met, each once per file ("file: unsupported SVG element <text> (ignored)").
  std::vector<std::string> warnings;
  /// Empty on success, else a message naming the file and the problem.
  std::string error;

  /// True when the import succeeded.
  bool ok() const { return error.empty(); }
};

/// Turns SVG files into Graphics with its own geometry and style parsing (paths, basic shapes,
/// groups, use, transforms, presentation attributes and style, solid and gradient paints).
/// Documents are parsed once per path and kept until clearCache (a movie's load clears them
/// once it has its art); the art of each imported id is kept too, so taking many pieces from
/// one file is cheap. A warning about a file is reported only by the
/// first import that meets it. Everything runs on the caller's thread; the cache is locked.
class SvgImporter {
 public:
  /// Elements that the imports of one file may visit together, counting every copy that
  /// <use> makes; an import that goes past it fails.
  static constexpr size_t MAX_EXPANDED_ELEMENTS = 100000;

  /// Imports everything the document draws.
  static SvgImport importFile(const std::string& path);
  /// Imports one element (and its children) by id, placed where the document shows it: its
  /// ancestors' transforms and inherited styles apply, but hidden ancestors do not hide it.
  static SvgImport importElement(const std::string& path, const std::string& id);
  /// Imports SVG text that does not come from a file (not cached); `name` is used in messages.
  static SvgImport importText(std::string_view svg, const std::string& name = "<svg text>", const std::string& id = {});
  /// Forgets every parsed document.
  static void clearCache();
  /// How many documents were parsed since the program started (the cache saves parses).
  static size_t parseCount();
};

}  // namespace rt
