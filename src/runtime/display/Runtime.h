#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "runtime/display/EventDispatcher.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Tween.h"

namespace rt {

class DisplayObject;
class MovieClip;
class Sprite;

/// What the system pointer should look like.
enum class Cursor { Arrow, Hand };

/// The display runtime of one program: stage, frame tick, pointer routing, tweens.
///
/// One tick (tick()) runs these phases, in order:
///   1. Timelines: every playing clip on the stage advances one frame (parents before
///      children); objects of newly entered frames are constructed.
///   2. Tick listeners: "enterFrame" reaches every registered object, on the stage or not,
///      in the order of first registration. Objects registered before this phase starts take
///      part (so objects constructed in phase 1 hear this tick).
///   3. Frame scripts: content actions and scripts of frames entered in phase 1 (and of clips
///      constructed since the last tick) run, in the order the frames were entered.
///   4. Time: the clock moves on by dt; tweens and delayed calls (seconds and ticks) advance.
///   5. Pointer: drags follow the pointer, over/out and roll events for objects that moved
///      under a still pointer.
/// Rendering happens after tick() returns (the platform draws the stage).
class Runtime {
 public:
  Runtime(int stageWidth = 800, int stageHeight = 600, double frameRate = 30);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The runtime that display objects made now belong to (the latest one alive). Runtimes
  /// may end in any order; the one made before an ended runtime takes its place.
  /// Engine and game code reach a runtime through an object's own (DisplayObject::runtime).
  static Runtime* current();
  /// Expires when this runtime ends (after its stage has been taken down).
  std::weak_ptr<const void> lifeToken() const { return _life; }

  Stage& stage() { return *_stage; }
  const std::shared_ptr<Stage>& stagePtr() const { return _stage; }
  /// Application-wide key events ("keyDown"), whatever has the focus.
  EventDispatcher& application() { return *_application; }
  Tweener& tweens() { return _tweens; }

  /// One frame tick; dt is the time step in seconds (default 1 / frame rate).
  void tick(double dt = -1);
  /// Ticks run so far.
  uint64_t tickCount() const { return _ticks; }
  /// Seconds on the runtime clock (advanced by tick()).
  double time() const { return _time; }

  // --- input ---------------------------------------------------------------------------
  void pointerMove(double stageX, double stageY);
  void pointerDown();
  void pointerUp();
  void keyDown(unsigned keyCode);
  bool pointerIsDown() const { return _pointerDown; }
  /// The object that pointer events go to at the pointer now (the stage when nothing else).
  DisplayObject* pointerTarget() const;
  /// The topmost pointer target at a stage point.
  DisplayObject* targetAt(Point stagePoint) const;
  Cursor cursor() const { return _cursor; }
  bool mouseVisible() const { return _mouseVisible; }
  void showMouse() { _mouseVisible = true; }
  void hideMouse() { _mouseVisible = false; }

  /// Asks the program to end (the platform quits after the current tick) with that exit status.
  /// The first non-zero status asked for is kept.
  void quit(int status = 0) {
    _quitRequested = true;
    if (_exitStatus == 0) _exitStatus = status;
  }
  bool quitRequested() const { return _quitRequested; }
  /// A fault of content met while the program runs (clips nested without end, ...): the line
  /// goes to the debug output and, when the run must not pass on broken content (headless or
  /// scripted runs, see setEndOnContentFault), the program ends after this tick with status 1.
  void contentFault(const std::string& line);
  void setEndOnContentFault(bool end) { _endOnContentFault = end; }
  /// The exit status asked for with quit().
  int exitStatus() const { return _exitStatus; }

  /// Marks the program busy while the returned token lives (a screen change under way, say):
  /// automation waits for `idle()` before it looks at what a change has built.
  std::shared_ptr<const void> busyToken();
  /// True when no busy token is alive.
  bool idle();

  /// What the program shows now, in a word (a screen's class name), for reports; set by
  /// whatever changes screens.
  void setScene(std::string name) { _scene = std::move(name); }
  const std::string& scene() const { return _scene; }

  // --- used by display objects -------------------------------------------------------------
  void registerForTick(DisplayObject* o);
  void unregister(DisplayObject* o);
  void frameEntered(MovieClip* clip);
  /// Runs pending frame actions and scripts (go-tos by code call this before returning).
  void runFrameScripts();
  void startDrag(Sprite* s, bool lockCenter, std::optional<Rectangle> limits);
  void stopDrag(Sprite* s);
  /// Re-evaluates what is under the pointer (over/out, roll, cursor).
  void updateHover();

 private:
  void dispatchPointer(const char* type, DisplayObject* target, bool bubbles, DisplayObject* related = nullptr);
  void followDrag();

  std::shared_ptr<Stage> _stage;
  std::shared_ptr<EventDispatcher> _application;
  Tweener _tweens;
  std::vector<DisplayObject*> _tickList;
  size_t _tickHoles = 0;
  struct PendingFrame {
    MovieClip* clip;
    std::weak_ptr<const void> life;
  };
  std::vector<PendingFrame> _pendingFrames;
  bool _runningScripts = false;
  uint64_t _ticks = 0;
  double _time = 0;
  bool _pointerDown = false;
  std::weak_ptr<Object> _pressTarget;
  std::vector<std::weak_ptr<Object>> _hoverChain;  ///< root-first chain under the pointer
  std::weak_ptr<Object> _dragTarget;
  Point _dragOffset;
  std::optional<Rectangle> _dragLimits;
  Cursor _cursor = Cursor::Arrow;
  bool _mouseVisible = true;
  bool _quitRequested = false;
  int _exitStatus = 0;
  bool _endOnContentFault = false;
  std::string _scene;
  std::vector<std::weak_ptr<const void>> _busy;
  Runtime* _previous = nullptr;  ///< the runtime that was current when this one was made
  std::shared_ptr<const void> _life;
};

}  // namespace rt
