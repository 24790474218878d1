#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "runtime/display/ClassInfo.h"
#include "runtime/display/DisplayTypes.h"
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"

namespace rt {

class DisplayObject;
class MovieClip;
class Graphics;

/// How a placed object looks, apart from its transform.
struct PlacementStyle {
  double alpha = 1;
  bool visible = true;
  ColorTransform color;
  BlendMode blend = BlendMode::Normal;
  FilterList filters;
  bool cacheAsBitmap = false;

  bool operator==(const PlacementStyle&) const = default;
};

/// How a placed object looks on one frame.
struct PlacementState : PlacementStyle {
  Matrix matrix;

  bool operator==(const PlacementState&) const = default;
};

/// A frame action of content: a verb and its arguments ("stop", "gotoAndPlay" 3, ...).
struct FrameAction {
  std::string verb;
  std::vector<PropertyValue> args;
  std::string where;  ///< "file:line" of the action, for messages
};

/// One placed object that continues over consecutive frames of a timeline: its object is made
/// when the playhead enters the span and kept while the playhead stays inside it.
struct TimelineSpan {
  int depth = 0;         ///< stacking order; higher is in front
  int firstFrame = 1;    ///< 1-based, inclusive
  int lastFrame = 1;     ///< 1-based, inclusive
  std::string symbol;    ///< library symbol to instantiate
  std::string name;      ///< instance name
  std::string maskName;  ///< instance name of the sibling that masks this object, if any
  std::vector<std::pair<std::string, PropertyValue>> properties;  ///< instance properties
  PlacementState state;                                           ///< look on firstFrame
  /// When not empty: the look on every frame of the span (motion); index 0 is firstFrame.
  std::vector<PlacementState> frames;
  std::string where;  ///< "file:line" of the placement, for messages
};

/// The timeline of a clip symbol.
struct ClipDefinition {
  std::string symbol;  ///< library name
  int totalFrames = 1;
  std::vector<TimelineSpan> spans;  ///< sorted by depth
  std::map<std::string, int> labels;
  std::vector<std::vector<FrameAction>> actions;  ///< per frame, index frame - 1
  std::shared_ptr<const Graphics> art;            ///< optional own art, drawn under the children
};

/// Makes instances of a movie's symbols (the movie loader implements it).
class SymbolLibrary {
 public:
  virtual ~SymbolLibrary() = default;
  /// A new instance of the symbol with its class and timeline; null (and a message on the
  /// debug output) when the symbol is unknown or cannot be made.
  virtual std::shared_ptr<DisplayObject> instantiate(const std::string& symbol) = 0;
  /// Applies instance properties to an object after its construction. Returns false (with a
  /// message) for a property the object's class does not know or a value that does not fit.
  virtual bool applyProperties(DisplayObject& object, const std::vector<std::pair<std::string, PropertyValue>>& props,
                               const std::string& where);
  /// How a new instance of the symbol looks once it has played `played` ticks, made of plain
  /// objects of the runtime (no class, no timeline, no code runs), `depth` clips deep; for art
  /// made ahead. Null when the symbol draws nothing that can be made so (the default).
  virtual std::shared_ptr<DisplayObject> instantiateLook(const std::string& symbol, int played, int depth);
};

/// Handles a frame action verb on the clip whose frame was entered.
using FrameActionHandler = std::function<void(MovieClip&, const FrameAction&)>;

/// The vocabulary of frame actions. The runtime defines "stop", "play", "gotoAndStop",
/// "gotoAndPlay", "nextFrame" and "prevFrame"; higher layers add their own verbs.
class FrameActions {
 public:
  static FrameActions& instance();
  void define(const std::string& verb, FrameActionHandler handler);
  const FrameActionHandler* find(const std::string& verb) const;

 private:
  FrameActions();
  std::map<std::string, FrameActionHandler> _handlers;
};

/// Hands a clip definition to the MovieClip constructor that runs next (used by libraries).
class ClipConstruction {
 public:
  /// While alive, the next MovieClip constructed takes `def` and `library`.
  ClipConstruction(std::shared_ptr<const ClipDefinition> def, SymbolLibrary* library);
  ~ClipConstruction();
  ClipConstruction(const ClipConstruction&) = delete;
  ClipConstruction& operator=(const ClipConstruction&) = delete;

  struct Pending {
    std::shared_ptr<const ClipDefinition> def;
    SymbolLibrary* library = nullptr;
  };
  /// Takes the pending definition (once); empty when none is pending.
  static Pending take();
  /// The instance name that the next clip constructed takes before its constructor body runs
  /// (timelines name their objects this way, so constructors can report or use their name).
  static void setPendingName(std::string name);
  /// Takes the pending instance name (once); empty when none.
  static std::string takeName();

 private:
  Pending _previous;
};

}  // namespace rt
