#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>
#include "runtime/display/ClassInfo.h"
#include "runtime/display/Listener.h"
#include "runtime/geom/Matrix.h"
#include "runtime/geom/Point.h"
#include "runtime/geom/Rectangle.h"

namespace rt {
class Object;
class Event;
class EventDispatcher;
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
}  // namespace rt

namespace game_engine::util {

/// Stateless helpers over the display tree, plane geometry, angles, easing, time texts, lists
/// and classes. Nothing here owns or keeps anything.
///
/// Functions that put an object into a container need it shared-owned (std::make_shared), as
/// every display object is.
class Util {
 public:
  static constexpr double D2R = std::numbers::pi / 180;  ///< degrees to radians
  static constexpr double R2D = 180 / std::numbers::pi;  ///< radians to degrees
  static constexpr double PI2 = 2 * std::numbers::pi;

  // --- text of values ----------------------------------------------------------------------
  /// A value as text: "true"/"false", numbers in the shortest form that reads back ("3", "1.5",
  /// "NaN", "Infinity"), texts as they are, objects as "[object Name]", null as "null".
  static std::string toText(bool b) { return b ? "true" : "false"; }
  static std::string toText(double d);
  static std::string toText(const std::string& s) { return s; }
  static std::string toText(const char* s) { return s ? s : "null"; }
  static std::string toText(const rt::Object* o);
  template <class N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>, int> = 0>
  static std::string toText(N n) {
    return std::to_string(n);
  }
  template <class T>
  static std::string toText(const std::shared_ptr<T>& o) {
    return toText(static_cast<const rt::Object*>(o.get()));
  }

  // --- display tree ---------------------------------------------------------------------------
  /// Takes the object out of its parent; nothing when it is null or has no parent.
  static void remove(rt::DisplayObject* object);
  /// Moves the object into `target` without changing where it shows on screen: its transform
  /// becomes localizeMatrix(target, object), it leaves its parent, `callback` runs, and it is
  /// added at `depth` (-1: on top, counted after it left).
  static void relocate(rt::DisplayObject* object, rt::DisplayObjectContainer* target, int depth = -1,
                       const std::function<void()>& callback = {});
  /// Copies x and y of `source` to `destination` (display objects or points).
  template <class D, class S>
  static void setPos(D& destination, const S& source) {
    writeXY(destination, readX(source), readY(source));
  }
  template <class D, class S>
  static void setPos(D* destination, const S* source) {
    if (destination && source) setPos(*destination, *source);
  }
  /// The object's x, y as a new point.
  static rt::Point getPos(const rt::DisplayObject* object);
  /// Sets the rotation to `angle` reduced into [0, 360): angle - 360 * floor(angle / 360).
  static void setRot(rt::DisplayObject* object, double angle);
  /// The angle reduced into [0, 360).
  static double reduceAngle(double angle) { return angle - 360 * std::floor(angle / 360); }
  /// Places the child at `position` and adds it on top (depth -1) or at the index.
  static void addChildAtPos(rt::DisplayObjectContainer* container, rt::DisplayObject* child, rt::Point position,
                            int depth = -1);
  /// addChildAtPos at `point` (default the origin) of `reference`, converted into the
  /// container's coordinates.
  static void addChildAtPosOf(rt::DisplayObjectContainer* container, rt::DisplayObject* child,
                              const rt::DisplayObject* reference, int depth = -1,
                              std::optional<rt::Point> point = std::nullopt);
  /// Inserts the child into the reference's parent just below the reference (taking it out of
  /// that parent first when it is there), copying the reference's x, y when `copyPosition`.
  /// Nothing when the reference has no parent.
  static void addChildUnder(rt::DisplayObject* child, const rt::DisplayObject* reference, bool copyPosition = true);
  /// The same, just above the reference (its index read after the child was taken out).
  static void addChildAbove(rt::DisplayObject* child, const rt::DisplayObject* reference, bool copyPosition = true);
  /// addChildUnder with, as reference, the direct child of `container` that holds `nested`.
  static void addChildUnderNested(rt::DisplayObjectContainer* container, rt::DisplayObject* child,
                                  const rt::DisplayObject* nested, bool copyPosition = true);
  /// addChildAbove with, as reference, the direct child of `container` that holds `nested`.
  static void addChildAboveNested(rt::DisplayObjectContainer* container, rt::DisplayObject* child,
                                  const rt::DisplayObject* nested, bool copyPosition = true);
  /// Removes the children one at a time from index 0 until none is left.
  static void removeChildren(rt::DisplayObjectContainer* container);
  /// Puts `replacement` at the index of `old` and removes `old` (position and scale are not
  /// copied); nothing when `old` has no parent.
  static void replace(rt::DisplayObject* old, rt::DisplayObject* replacement);
  /// The direct child of `container` that is `object` or holds it; null when there is none.
  static rt::DisplayObject* findChildContaining(const rt::DisplayObjectContainer* container,
                                                const rt::DisplayObject* object);
  /// The object itself (with `includeSelf`, when it is an instance) or its nearest ancestor
  /// that is an instance of `cls`; null when none.
  static rt::DisplayObject* findAncestorOfClass(const rt::DisplayObject* object, const rt::ClassInfo& cls,
                                                bool includeSelf = false);
  /// The object or its nearest ancestor that is an instance of `cls`. The walk ends, without a
  /// result, at the movie root (getMovieRoot), which is never returned.
  static rt::DisplayObject* getParentByType(const rt::DisplayObject* object, const rt::ClassInfo& cls);
  /// The top-most ancestor: the stage for an object on the stage; the object when it has no parent.
  static rt::DisplayObject* getRoot(const rt::DisplayObject* object);
  /// The root of the movie that the object belongs to: the nearest of the object and its
  /// ancestors that is the document clip of a loaded movie (so a movie shown inside another
  /// still has its own root); for objects made outside any movie, the object or ancestor placed
  /// directly on the stage. Null when there is neither.
  static rt::DisplayObject* getMovieRoot(const rt::DisplayObject* object);
  /// The object reached by a slash-separated path of instance names from `start`: ".." is the
  /// parent, "." stays; a leading "/" starts at `root` (default getRoot(start)). Null when a
  /// name is missing, a ".." goes above the top, or a name is asked of a non-container.
  static rt::DisplayObject* getDisplayObjectByPath(const rt::DisplayObject* start, const std::string& path,
                                                   const rt::DisplayObjectContainer* root = nullptr);
  /// The first child, in index order, that is an instance of `cls`; null when none.
  static rt::DisplayObject* getChildType(const rt::DisplayObjectContainer* container, const rt::ClassInfo& cls);
  /// The clip children whose instance name contains `text` (anywhere), in index order.
  static std::vector<rt::MovieClip*> getChildrenByName(const rt::DisplayObjectContainer* container,
                                                       const std::string& text);
  /// True when a child of that instance name exists and is an instance of `cls`.
  static bool hasChildNameType(const rt::DisplayObjectContainer* container, const std::string& name,
                               const rt::ClassInfo& cls);
  /// Writes the container's children (index, qualified class name, instance name) to the
  /// debug output between two lines of ten hyphens.
  static void traceChildrenTypeName(const rt::DisplayObjectContainer* container);
  /// Copies x, y, scaleX and scaleY from `source` to `destination`.
  static void copyInfo(rt::DisplayObject* destination, const rt::DisplayObject* source);
  /// Sends every nested clip of `destination` to the current frame of the clip at the same
  /// index in `source` (stopped there), at every depth. False, and nothing changed, when the
  /// two are of different classes. The two top-level clips keep their frames.
  static bool clone(const rt::MovieClip* source, rt::MovieClip* destination);

  // --- coordinates and bounds ----------------------------------------------------------------
  /// The source's full transform expressed in the target's coordinate space.
  static rt::Matrix localizeMatrix(const rt::DisplayObject* target, const rt::DisplayObject* source);
  /// `point` (default the origin) of the source's coordinates in the target's coordinates.
  static rt::Point localizePoint(const rt::DisplayObject* target, const rt::DisplayObject* source,
                                 std::optional<rt::Point> point = std::nullopt);
  /// angle + globalRotation(source) - globalRotation(target).
  static double localizeRotation(const rt::DisplayObject* target, const rt::DisplayObject* source, double angle = 0);
  /// The object's rotation plus those of all its ancestors, in degrees.
  static double globalRotation(const rt::DisplayObject* object);
  /// The object's rect (without strokes) or bounds (with strokes) in its own coordinates.
  static rt::Rectangle bounds(const rt::DisplayObject* object, bool withStrokes = false);
  /// The upper-left corner of the rect (no strokes) in the parent's coordinates.
  static rt::Point getUpperLeftCorner(const rt::DisplayObject* clip);
  /// That corner in the clip's own coordinates.
  static rt::Point getLocalUpperLeftCorner(const rt::DisplayObject* clip);
  /// The centre of the bounds (with strokes) in the parent's coordinates.
  static rt::Point getCenter(const rt::DisplayObject* clip);
  /// That centre in the clip's own coordinates.
  static rt::Point getLocalCenter(const rt::DisplayObject* clip);
  /// That centre in stage coordinates.
  static rt::Point getGlobalCenter(const rt::DisplayObject* clip);
  /// The point of the object's coordinates in stage coordinates.
  static rt::Point getGlobalPoint(const rt::DisplayObject* object, rt::Point point);
  /// The rectangle's corner converted into the clip's coordinates, less the clip's local
  /// upper-left corner; width and height unchanged.
  static rt::Rectangle globalRectToLocalRect(const rt::DisplayObject* clip, const rt::Rectangle& rect);
  /// The pointer position in stage coordinates.
  static rt::Point getMouseStage(const rt::DisplayObject* clip);
  /// The objects of class `cls` under the stage point, topmost first, each listed once: for
  /// every object drawn under the point, from the top down, the walk from it up through its
  /// ancestors collects those of the class not in `exclude` (and adds them to it). With
  /// `noAncestors` a walk ends at its first match. `max` > 0 stops at that many.
  /// The objects come from the container's stage (off the stage: from its top-most ancestor).
  static std::vector<rt::DisplayObject*> getObjectsUnderPointByClass(const rt::DisplayObjectContainer* container,
                                                                     rt::Point stagePoint, const rt::ClassInfo& cls,
                                                                     unsigned max = 0,
                                                                     std::vector<rt::DisplayObject*>* exclude = nullptr,
                                                                     bool noAncestors = true);
  /// The straight-line distance between two points.
  static double getDistance(rt::Point a, rt::Point b);
  /// Rotates the pair [x, y] in place by `angle` radians.
  static void rotateXY(std::array<double, 2>& xy, double angle);

  // --- numbers, angles and easing ----------------------------------------------------------------
  /// 1, -1, or 0 (for zero and NaN).
  static int sign(double v);
  static double clamp(double v, double min, double max);
  /// min + (max - min) * r, r uniform in [0, 1).
  static double randomRange(double min, double max);
  /// A seed for a random source of its own (circles, sparkles): drawn from the run's seed when it
  /// has one, so that a scripted run places them the same way every time.
  static std::uint32_t randomSeed();
  /// from, from + 1, ..., to; empty when from > to.
  static std::vector<int> getRangeInt(int from, int to);
  /// `target` moved by whole turns to within 180 degrees of `angle`.
  static double findBetterAngleTarget(double angle, double target);
  /// One step of turning `angle` towards `target` the short way, never past it.
  static double incrementAngleToTarget(double angle, double target, double step);
  /// Easing curves: t elapsed, b start, c change, d duration.
  static double linearEase(double t, double b, double c, double d);
  static double sinEaseIn(double t, double b, double c, double d);
  static double sinEaseOut(double t, double b, double c, double d);
  static double sinEaseInOut(double t, double b, double c, double d);

  // --- time and text ----------------------------------------------------------------------------
  /// "ss:ff": seconds within the minute and sixtieths of the second, of a time in ms.
  static std::string timeToString(double ms);
  /// "mm:ss", minutes modulo 100.
  static std::string timeToString2(double ms);
  /// "mm:ss:ff".
  static std::string timeToString3(double ms);
  /// The text without any whitespace character.
  static std::string stripSpaces(const std::string& text);
  /// Busy-waits for that many milliseconds (the thread does nothing else).
  static void sleep(int ms);
  /// Milliseconds since 1 January 1970.
  static double timeStamp();
  /// Writes timeStamp() to the debug output.
  static void traceTimeStamp();

  // --- events ---------------------------------------------------------------------------------------
  /// Stops the event at once: no further listener, here or anywhere else, receives it.
  static void killEvent(rt::Event& event);
  /// Subscribes at default priority, outside the capture phase, as a weak subscription.
  static void addWeakEventListener(rt::EventDispatcher* dispatcher, const std::string& type,
                                   const rt::Listener& handler);
  /// From now on the object's frame ticks are swallowed while it is not on the stage.
  static void stopInvisibleEnterFrame(rt::DisplayObject* object);
  /// Undoes stopInvisibleEnterFrame.
  static void resumeInvisibleEnterFrame(rt::DisplayObject* object);
  /// The listener that stopInvisibleEnterFrame installs: stops a tick addressed to an object
  /// that is not on the stage.
  static void checkInvisibleEnterFrame(rt::Event& event);
  /// Priority of that listener: ahead of every ordinary one.
  static constexpr int INVISIBLE_TICK_PRIORITY = 9999999;

  // --- collections and classes ---------------------------------------------------------------------
  /// True when the map holds no key.
  template <class Map>
  static bool dictionaryIsEmpty(const Map& m) {
    return m.empty();
  }
  /// Copies every key of `source`, with its value, into `target`, overwriting.
  template <class Map>
  static void mergeObjects(Map& target, const Map& source) {
    for (auto& [k, v] : source) target.insert_or_assign(k, v);
  }
  /// False when the lengths differ; otherwise sorts both lists ascending in place and compares
  /// them element by element.
  template <class T>
  static bool compareArrays(std::vector<T>& a, std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
  }
  /// Empties the list in place; nothing for null.
  template <class T>
  static void clearArray(std::vector<T>* list) {
    if (list) list->clear();
  }
  /// The last element; nothing for an empty list or null.
  template <class T>
  static std::optional<T> lastElemArray(const std::vector<T>* list) {
    if (!list || list->empty()) return std::nullopt;
    return list->back();
  }
  /// The object's exact class.
  static const rt::ClassInfo& getClass(const rt::Object& object);
  /// A new instance of the object's exact class; null when the class needs arguments.
  static std::shared_ptr<rt::Object> sameInstance(const rt::Object& object);
  /// A new instance of the class of that qualified name; null for a name no class bears or a
  /// class that needs arguments.
  static std::shared_ptr<rt::Object> creatObjectByClassName(const std::string& qualifiedName);
  /// True when `base` is the root object class, or `cls` is `base` or has it among its base
  /// classes (walked up one at a time).
  static bool testClassExtendsClass(const rt::ClassInfo& cls, const rt::ClassInfo& base);
  /// The class of clips: rt::MovieClip or any class derived from it (interfaces are not).
  static bool isClipClass(const rt::ClassInfo& cls);
  /// The index of the first class in `classes` of which `value` is an instance; -1 when none.
  static int checkType(const rt::Object* value, const std::vector<const rt::ClassInfo*>& classes);
  /// Type dispatch: calls functions[checkType(value)] with the value when there is one.
  using ObjectFunc = std::function<void(rt::Object&)>;
  static void applyFunc(rt::Object* value, const std::vector<const rt::ClassInfo*>& classes,
                        const std::vector<ObjectFunc>& functions);
  /// For a list: applyFunc on each element in order (lists of lists too).
  template <class T>
  static void applyFunc(const std::vector<T>& values, const std::vector<const rt::ClassInfo*>& classes,
                        const std::vector<ObjectFunc>& functions) {
    for (auto& v : values) applyFunc(elementPtr(v), classes, functions);
  }

 private:
  template <class T>
  static T* elementPtr(T* p) {
    return p;
  }
  template <class T>
  static T* elementPtr(const std::shared_ptr<T>& p) {
    return p.get();
  }
  template <class T>
  static const std::vector<T>& elementPtr(const std::vector<T>& v) {
    return v;
  }

  template <class S>
  static double readX(const S& s) {
    if constexpr (requires { s.x(); })
      return s.x();
    else
      return s.x;
  }
  template <class S>
  static double readY(const S& s) {
    if constexpr (requires { s.y(); })
      return s.y();
    else
      return s.y;
  }
  template <class D>
  static void writeXY(D& d, double x, double y) {
    if constexpr (requires { d.setX(x); }) {
      d.setX(x);
      d.setY(y);
    } else {
      d.x = x;
      d.y = y;
    }
  }
};

}  // namespace game_engine::util
