#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "runtime/display/Sprite.h"
#include "runtime/display/Timeline.h"

namespace rt {

/// A sprite with a timeline of numbered frames (from 1).
///
/// A clip made from content builds the children of its first frame, with their names and
/// instance properties, before the constructor body of its class runs, so constructors can look
/// them up by name. A playing clip on the stage advances one frame per tick and loops.
///
/// Entering a frame (by playback or by a go-to) removes the objects whose span ends, makes the
/// objects of spans that begin (new objects each time), then runs the frame's content actions
/// and its frame script. Go-tos called by code run them before returning; playback runs them
/// in the frame-script phase of the tick.
class MovieClip : public Sprite {
  RT_CLASS(MovieClip, Sprite)

  MovieClip();
  ~MovieClip() override;

  /// How deep timeline objects may nest (counting the clip's ancestors); a span that would be
  /// deeper is not made, with a debug-output line naming its placement.
  static constexpr int MAX_NESTING = 200;

  int currentFrame() const { return _currentFrame; }
  int totalFrames() const;
  /// The label of the current frame, or "" when it has none.
  std::string currentFrameLabel() const;
  /// The frame of a label, or 0 when there is none.
  int frameOfLabel(const std::string& label) const;
  bool isPlaying() const { return _playing; }

  void play() { _playing = true; }
  void stop() { _playing = false; }
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  /// Go-tos by frame label; an unknown label is reported on the debug output and ignored.
  void gotoAndStop(const std::string& label);
  void gotoAndPlay(const std::string& label);
  /// One frame on and stop (stays on the last frame).
  void nextFrame();
  /// One frame back and stop (stays on frame 1).
  void prevFrame();

  /// Attaches the script of a frame (one per frame; a later one replaces it; an empty function
  /// removes it). It runs each time the frame is entered.
  void addFrameScript(int frame, std::function<void()> script);

  /// Asks for the art of `frame` to be made ahead, as that frame shows it when this clip enters
  /// it (a preloader knows that its document goes on to the next frame): the frame's objects,
  /// each as its symbol looks after `played` ticks, made of plain objects that never show and
  /// run no code (a class may still change how its objects look: what it changes is made when
  /// it shows). A go-to made by input, between ticks, is drawn after a tick that moves the new
  /// objects' timelines on once: `played` 1. The renderer makes their art where this clip
  /// stands, with what frames leave of their time, until this clip enters that frame or ends.
  /// Nothing for the current frame, for clips made by code or outside a runtime; a second call
  /// for the same frame replaces the first.
  void prepareFrame(int frame, int played = 0);
  /// How `frame` of a clip of `def` looks, as plain objects `depth` clips deep (see
  /// SymbolLibrary::instantiateLook): the clip's own art under the looks of the frame's
  /// objects; those that show from frame `from` on have played `played` ticks, the others none.
  static std::shared_ptr<Sprite> lookOf(const ClipDefinition& def, int frame, int from, int played,
                                        SymbolLibrary& library, int depth);

  /// The definition this clip was built from (null for clips made by code).
  const ClipDefinition* definition() const { return _def.get(); }
  SymbolLibrary* library() const { return _library; }

  /// Advances one frame if playing (the runtime calls it once per tick for clips on the stage).
  void advance();
  /// Runs the content actions and the script of the current frame if its entry is pending.
  void runPendingFrame();
  bool hasPendingFrame() const { return _pendingFrame != 0; }

  Rectangle boundsUnder(const Matrix& toTarget, bool withStrokes) const override;
  bool hitTestOwnContent(Point local) const override;
  bool hasOwnContent() const override;
  MovieClip* asMovieClip() override { return this; }

 private:
  void enterFrame(int frame);
  void buildSpan(size_t spanIndex, int frame);
  static void applyState(DisplayObject& obj, const PlacementState& s);
  int clampFrame(int frame) const;

  std::shared_ptr<const ClipDefinition> _def;
  SymbolLibrary* _library = nullptr;
  std::vector<std::weak_ptr<DisplayObject>> _spanObjects;
  std::map<int, std::function<void()>> _scripts;
  int _currentFrame = 1;
  int _pendingFrame = 0;
  bool _playing = true;
  bool _nestingReported = false;
};

}  // namespace rt
