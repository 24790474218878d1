#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "runtime/display/ClassInfo.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Timeline.h"

namespace rt {

class Graphics;
class TextBlock;

/// What a library symbol is.
enum class SymbolKind { Clip, Shape, Image, Text, Sound };

/// The content-facing name of a kind ("clip", "shape", "image", "text", "sound").
const char* symbolKindName(SymbolKind kind);

/// One symbol of a movie's library. Everything in it is shared by all instances and never
/// changes after loading.
struct MovieSymbol {
  std::string name;
  SymbolKind kind = SymbolKind::Clip;
  std::string where;  ///< "movie.json:line" of its definition
  /// Clips: the timeline, and the class that instances are made of.
  std::shared_ptr<const ClipDefinition> clip;
  const ClassInfo* cls = nullptr;
  /// Shapes: the art.
  std::shared_ptr<const Graphics> art;
  /// Images: the pixels (shared by every Bitmap made of the symbol).
  std::shared_ptr<BitmapData> bitmap;
  /// Static text: the laid-out text.
  std::shared_ptr<const TextBlock> text;
  /// Images and sounds: the canonical path of the file.
  std::string file;
  /// Sounds: the class name the program asks for the sound by.
  std::string soundClass;
};

/// Bounds that a movie must stay within; loading refuses movies beyond them.
struct MovieLimits {
  size_t maxFileBytes = 32u << 20;    ///< movie.json and the files it includes, together
  size_t maxDescriptionFiles = 1000;  ///< movie.json and the files it includes
  size_t maxAssetBytes = 64u << 20;   ///< each asset file
  int maxJsonDepth = 64;              ///< nesting of objects and arrays in movie.json
  size_t maxSymbols = 100000;
  int maxFrames = 100000;          ///< frames of one clip
  size_t maxPlacements = 1000000;  ///< placements in the whole movie
  /// Per-frame entries kept over the whole movie: looks of moving objects (one per frame of
  /// their span) and frame-action lists (one per frame up to a clip's last action).
  size_t maxFrameEntries = 1000000;
  size_t maxImagePixels = BitmapData::MAX_IMAGE_PIXELS;  ///< width x height of each image
  /// Decoded pixels of all images together (4 bytes a pixel; symbols of one file share them).
  size_t maxImageBytes = 256u << 20;
  int maxNesting = 100;          ///< clips inside clips on first frames
  size_t maxInstances = 100000;  ///< objects made when one symbol is instantiated
  int maxStageSize = 16384;      ///< stage width and height
  size_t maxErrors = 200;        ///< messages kept; later ones are counted only
};

class Movie;

/// The outcome of loading a movie: the movie, or the messages that say why it failed.
struct MovieLoad {
  /// The movie; null when loading failed.
  std::shared_ptr<Movie> movie;
  /// "file:line: what is wrong", in file and line order; never empty when movie is null.
  std::vector<std::string> errors;
  /// Problems that do not stop loading (SVG features that were skipped, fonts replaced).
  std::vector<std::string> warnings;

  /// True when the movie loaded.
  bool ok() const { return movie != nullptr; }
  /// All errors, one per line.
  std::string errorText() const;
};

/// A loaded movie: stage settings, the document class and a library of symbols whose clip
/// definitions are shared by all their instances. It is the SymbolLibrary of every clip it
/// makes, so it must outlive them: hold it (the shared_ptr) as long as its objects live.
class Movie : public SymbolLibrary {
 public:
  /// Name of the description file inside a movie folder.
  static constexpr const char* DESCRIPTION = "movie.json";
  /// The class of clip symbols that name none.
  static constexpr const char* DEFAULT_CLIP_CLASS = "runtime.display::MovieClip";

  /// Loads the movie in `folder` (see docs/movie-format.md). Frame-action verbs that content
  /// uses must be defined before (FrameActions, ActionVerbs); classes bound to symbols must be
  /// registered (linked in).
  static MovieLoad load(const std::string& folder, const MovieLimits& limits = {});

  /// The movie folder (canonical).
  const std::string& folder() const { return _folder; }
  /// The stage size in pixels that the movie is drawn for.
  int stageWidth() const { return _stageWidth; }
  int stageHeight() const { return _stageHeight; }
  /// Frames per second.
  double frameRate() const { return _frameRate; }
  /// The stage's background colour, 0xRRGGBB.
  uint32_t backgroundColor() const { return _background; }
  /// The symbol of the document clip, and its class.
  const std::string& documentSymbol() const { return _document; }
  const ClassInfo& documentClass() const { return *_symbols.at(_document).cls; }

  /// The symbol of that name, or null.
  const MovieSymbol* symbol(const std::string& name) const;
  /// Every symbol name, sorted.
  std::vector<std::string> symbolNames() const;
  /// How many symbols the library has.
  size_t symbolCount() const { return _symbols.size(); }
  /// The timeline of a clip symbol, or null.
  std::shared_ptr<const ClipDefinition> clipDefinition(const std::string& name) const;
  /// The file of the sound whose class is `soundClass`; empty when there is none.
  std::string soundFile(const std::string& soundClass) const;
  /// The class names of all sounds, sorted.
  std::vector<std::string> soundClasses() const;

  /// A new instance of a symbol: a clip of its class (its first frame already built, its
  /// constructor run), a shape, a bitmap or a static text. Null, with a debug-output line, for
  /// an unknown symbol or a sound.
  std::shared_ptr<DisplayObject> instantiate(const std::string& symbol) override;
  /// How a new instance looks after `played` ticks, as plain objects: a clip as a sprite of the
  /// looks of its frame's objects (null when that holds nothing), shapes, bitmaps and static
  /// texts as instantiate() makes them; null for unknown symbols and sounds. A class may stop
  /// its clip's timeline (most do): only clips of no class of their own that do not stop on
  /// their first frame are taken to play.
  std::shared_ptr<DisplayObject> instantiateLook(const std::string& symbol, int played, int depth) override;
  /// A new instance of the document clip.
  std::shared_ptr<MovieClip> instantiateRoot();

 private:
  friend class MovieLoader;
  Movie() = default;

  std::string _folder;
  int _stageWidth = 800, _stageHeight = 600;
  double _frameRate = 30;
  uint32_t _background = 0xFFFFFF;
  std::string _document;
  std::map<std::string, MovieSymbol> _symbols;
  std::map<std::string, std::string> _sounds;  ///< sound class -> symbol
};

}  // namespace rt
