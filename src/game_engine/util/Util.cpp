/*
 * Gives the engine its shared static helpers for display tree changes, conversions between clip
 * coordinate spaces, angles, easing, random numbers, time texts and class tests. Moves within the
 * tree take a shared pointer first, so an object survives the moment between two parents, and work
 * out positions while the old parent still counts. Coordinate helpers go from one clip to another
 * through global coordinates. State that outlives a call is the random engine with its seed record
 * and the single listener behind the enter-frame guard.
 */
#include "game_engine/util/Util.h"
#include <cctype>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <optional>
#include <random>
#include <unordered_set>
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Trace.h"
#include "platform/Services.h"
#include "runtime/movie/Movie.h"

namespace game_engine::util {

namespace {

// A caller holds this pointer while the object changes parents; without it, removal could destroy
// the object if the parent held the last reference.
std::shared_ptr<rt::DisplayObject> owned(rt::DisplayObject* o) { return o ? o->self<rt::DisplayObject>() : nullptr; }

/// The remainder with the sign of the dividend.
double rem(double a, double b) { return std::fmod(a, b); }

// Two is the least width, not a limit: 7 gives "07" but 123 stays "123". The time functions
// therefore reduce their values before calling this.
std::string twoDigits(long long n) { return fmt::format("{:02d}", n); }

/// The one listener object behind stopInvisibleEnterFrame, so the subscription has a fixed
/// identity and can be removed again.
class InvisibleTickGuard : public rt::Object {
 public:
  void check(rt::Event& e) { Util::checkInvisibleEnterFrame(e); }
  // The static guard lives for the rest of the run, so the pointer inside each listener stays
  // valid, and adding and removing both name the same object and method.
  static rt::Listener listener() {
    static InvisibleTickGuard guard;
    return rt::Listener(&guard, &InvisibleTickGuard::check);
  }
};

}  // namespace

// --- text ------------------------------------------------------------------------------------------

std::string Util::toText(double d) {
  // NaN and the infinities are handled by hand because fmt would write them as "nan" and "inf".
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  // Negative zero also compares equal to 0, so it gives "0" here instead of the "-0" that fmt
  // would write.
  if (d == 0) return "0";
  return fmt::format("{}", d);
}

std::string Util::toText(const rt::Object* o) {
  if (!o) return "null";
  return "[object " + o->classInfo().name() + "]";
}

// --- display tree ----------------------------------------------------------------------------------

void Util::remove(rt::DisplayObject* object) {
  if (object && object->parent()) object->parent()->removeChild(object);
}

// Moves the object to another container without a visible jump: its matrix is rewritten so that it
// looks the same under the new parent. The callback runs between removal and adding, when the
// object has been taken from its old parent. A negative depth appends the object; otherwise depth
// is the child index.
void Util::relocate(rt::DisplayObject* object, rt::DisplayObjectContainer* target, int depth,
                    const std::function<void()>& callback) {
  if (!object || !target) return;
  auto keep = owned(object);
  // This must come before the removal, because the object's global matrix includes its present
  // parents.
  object->setMatrix(localizeMatrix(target, object));
  remove(object);
  if (callback) callback();
  if (depth < 0)
    target->addChild(keep);
  else
    target->addChildAt(keep, depth);
}

rt::Point Util::getPos(const rt::DisplayObject* object) {
  return object ? rt::Point{object->x(), object->y()} : rt::Point{};
}

void Util::setRot(rt::DisplayObject* object, double angle) {
  if (object) object->setRotation(reduceAngle(angle));
}

// The position is in the container's coordinates and is set before the child is added, so code
// that reacts to the adding already sees the child in place. A negative depth appends.
void Util::addChildAtPos(rt::DisplayObjectContainer* container, rt::DisplayObject* child, rt::Point position,
                         int depth) {
  if (!container || !child) return;
  auto keep = owned(child);
  child->setX(position.x);
  child->setY(position.y);
  if (depth < 0)
    container->addChild(keep);
  else
    container->addChildAt(keep, depth);
}

// Places the child where a point of the reference appears, even when the reference lives in
// another branch of the tree. Without a point, the reference's own origin is used.
void Util::addChildAtPosOf(rt::DisplayObjectContainer* container, rt::DisplayObject* child,
                           const rt::DisplayObject* reference, int depth, std::optional<rt::Point> point) {
  if (!container || !reference) return;
  addChildAtPos(container, child, localizePoint(container, reference, point), depth);
}

namespace {
// Shared core of addChildUnder and addChildAbove: offset 0 takes the reference's index and pushes
// the reference up, offset 1 takes the index after it. The position is copied unconverted, which
// fits because both end up under the same parent.
void insertNextTo(rt::DisplayObject* child, const rt::DisplayObject* reference, bool copyPosition, int offset) {
  if (!child || !reference || !reference->parent() || child == reference) return;
  rt::DisplayObjectContainer* parent = reference->parent();
  auto keep = owned(child);
  // A child of the same parent leaves before the index is read, since its removal can shift the
  // reference. With [child, a, reference] the reference moves from 2 to 1, so offset 1 inserts at
  // 2, the end of the shortened list.
  if (child->parent() == parent) parent->removeChild(child);
  int index = parent->getChildIndex(reference);
  if (index < 0) return;  // a removal listener took the reference away
  if (copyPosition) {
    child->setX(reference->x());
    child->setY(reference->y());
  }
  parent->addChildAt(keep, index + offset);
}
}  // namespace

void Util::addChildUnder(rt::DisplayObject* child, const rt::DisplayObject* reference, bool copyPosition) {
  insertNextTo(child, reference, copyPosition, 0);
}

void Util::addChildAbove(rt::DisplayObject* child, const rt::DisplayObject* reference, bool copyPosition) {
  insertNextTo(child, reference, copyPosition, 1);
}

// The nested object may lie at any depth below the container; the child goes beneath the direct
// child of the container that holds it. If there is none, the lookup gives null and nothing is
// inserted.
void Util::addChildUnderNested(rt::DisplayObjectContainer* container, rt::DisplayObject* child,
                               const rt::DisplayObject* nested, bool copyPosition) {
  addChildUnder(child, findChildContaining(container, nested), copyPosition);
}

void Util::addChildAboveNested(rt::DisplayObjectContainer* container, rt::DisplayObject* child,
                               const rt::DisplayObject* nested, bool copyPosition) {
  addChildAbove(child, findChildContaining(container, nested), copyPosition);
}

// Takes children from the front until the container is empty, reading the count anew in each round
// because removal listeners may change the list.
void Util::removeChildren(rt::DisplayObjectContainer* container) {
  if (!container) return;
  while (container->numChildren() > 0) {
    int before = container->numChildren();
    container->removeChildAt(0);
    if (container->numChildren() >= before) break;  // a listener puts children back: do not spin
  }
}

// The replacement enters at the old object's index before the old one leaves, so it inherits the
// stacking place: [a, old, b] becomes [a, replacement, old, b] and then [a, replacement, b].
// Position and scale are not carried over; copyInfo does that.
void Util::replace(rt::DisplayObject* old, rt::DisplayObject* replacement) {
  if (!old || !replacement || old == replacement || !old->parent()) return;
  rt::DisplayObjectContainer* parent = old->parent();
  // Keeps the old object alive until this function returns, even if the parent held the last
  // reference.
  auto keepOld = owned(old);
  parent->addChildAt(owned(replacement), parent->getChildIndex(old));
  parent->removeChild(old);
}

// Climbs from the object until the parent is the container. A direct child is returned itself; the
// container itself, or an object outside it, gives null.
rt::DisplayObject* Util::findChildContaining(const rt::DisplayObjectContainer* container,
                                             const rt::DisplayObject* object) {
  if (!container) return nullptr;
  for (const rt::DisplayObject* o = object; o; o = o->parent())
    if (o->parent() == container) return const_cast<rt::DisplayObject*>(o);
  return nullptr;
}

rt::DisplayObject* Util::findAncestorOfClass(const rt::DisplayObject* object, const rt::ClassInfo& cls,
                                             bool includeSelf) {
  if (!object) return nullptr;
  if (includeSelf && object->isInstanceOf(cls)) return const_cast<rt::DisplayObject*>(object);
  for (rt::DisplayObject* p = object->parent(); p; p = p->parent())
    if (p->isInstanceOf(cls)) return p;
  return nullptr;
}

// Tests the object itself first, then its ancestors, and stops before the movie root, which is
// therefore not tested. Without a movie root the climb goes on to the top of the tree.
rt::DisplayObject* Util::getParentByType(const rt::DisplayObject* object, const rt::ClassInfo& cls) {
  const rt::DisplayObject* movieRoot = getMovieRoot(object);
  for (const rt::DisplayObject* o = object; o && o != movieRoot; o = o->parent())
    if (o->isInstanceOf(cls)) return const_cast<rt::DisplayObject*>(o);
  return nullptr;
}

rt::DisplayObject* Util::getRoot(const rt::DisplayObject* object) {
  if (!object) return nullptr;
  return const_cast<rt::DisplayObject*>(object)->root();
}

namespace {
/// True for the document clip of a loaded movie (what the movie's instantiateRoot made).
bool isDocumentClip(const rt::DisplayObject* o) {
  // Being a document clip takes three things: a definition, a library that is a movie, and a
  // symbol equal to that movie's document symbol.
  auto* clip = dynamic_cast<const rt::MovieClip*>(o);
  if (!clip || !clip->definition()) return false;
  auto* movie = dynamic_cast<const rt::Movie*>(clip->library());
  return movie && clip->definition()->symbol == movie->documentSymbol();
}
}  // namespace

// The nearest document clip wins, so an object inside a movie loaded into another gets the inner
// movie's root. If no ancestor qualifies, the result is the ancestor directly below the stage, or
// null off the stage and for the stage itself.
rt::DisplayObject* Util::getMovieRoot(const rt::DisplayObject* object) {
  if (!object) return nullptr;
  for (const rt::DisplayObject* o = object; o; o = o->parent())
    if (isDocumentClip(o)) return const_cast<rt::DisplayObject*>(o);
  if (!object->stage()) return nullptr;
  const rt::DisplayObject* stage = object->stage();
  const rt::DisplayObject* o = object;
  while (o->parent() && o->parent() != stage) o = o->parent();
  return o == stage ? nullptr : const_cast<rt::DisplayObject*>(o);
}

// Resolves a path one segment at a time: ".." goes to the parent, "." stays, and other segments
// are child names. "/menu/../bar" starts at the root, enters "menu", returns to its parent and
// ends at that parent's child "bar". A step that finds nothing ends the search with null.
rt::DisplayObject* Util::getDisplayObjectByPath(const rt::DisplayObject* start, const std::string& path,
                                                const rt::DisplayObjectContainer* root) {
  if (!start) return nullptr;
  const rt::DisplayObject* cur = start;
  std::string rest = path;
  // A leading slash makes the path absolute: it starts at the given root, or at the start object's
  // own root if none is given. The slash is cut off so that it does not produce an empty first
  // segment.
  if (!rest.empty() && rest[0] == '/') {
    cur = root ? static_cast<const rt::DisplayObject*>(root) : getRoot(start);
    rest.erase(0, 1);
  }
  size_t pos = 0;
  while (true) {
    size_t slash = rest.find('/', pos);
    std::string seg = rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (seg == "..") {
      cur = cur->parent();
    } else if (seg != ".") {
      auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(cur);
      cur = c ? c->getChildByName(seg) : nullptr;
    }
    if (!cur) return nullptr;
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return const_cast<rt::DisplayObject*>(cur);
}

rt::DisplayObject* Util::getChildType(const rt::DisplayObjectContainer* container, const rt::ClassInfo& cls) {
  if (!container) return nullptr;
  for (auto& c : container->children())
    if (c->isInstanceOf(cls)) return c.get();
  return nullptr;
}

// Matches any part of the name, so "btn" finds both "btn_1" and "my_btn". Direct children that are
// not movie clips are passed over, and grandchildren are not searched.
std::vector<rt::MovieClip*> Util::getChildrenByName(const rt::DisplayObjectContainer* container,
                                                    const std::string& text) {
  std::vector<rt::MovieClip*> out;
  if (!container) return out;
  for (auto& c : container->children())
    if (auto* mc = dynamic_cast<rt::MovieClip*>(c.get()))
      if (mc->name().find(text) != std::string::npos) out.push_back(mc);
  return out;
}

bool Util::hasChildNameType(const rt::DisplayObjectContainer* container, const std::string& name,
                            const rt::ClassInfo& cls) {
  if (!container) return false;
  rt::DisplayObject* c = container->getChildByName(name);
  return c && c->isInstanceOf(cls);
}

void Util::traceChildrenTypeName(const rt::DisplayObjectContainer* container) {
  if (!container) return;
  rt::trace("----------");
  rt::trace("NumChildren: " + std::to_string(container->numChildren()));
  for (int i = 0; i < container->numChildren(); ++i) {
    rt::DisplayObject* c = container->getChildAt(i);
    rt::trace("Child[" + std::to_string(i) + "]: " + c->qualifiedClassName() + " " + c->name());
  }
  rt::trace("----------");
}

// Copies position and scale only; the destination keeps its own rotation.
void Util::copyInfo(rt::DisplayObject* destination, const rt::DisplayObject* source) {
  if (!destination || !source) return;
  destination->setX(source->x());
  destination->setY(source->y());
  destination->setScaleX(source->scaleX());
  destination->setScaleY(source->scaleY());
}

// Copies the frames of nested clips, not the objects: children are paired by index and each
// destination child is stopped at its partner's frame. The two outer clips must have exactly the
// same class, and the destination's own frame is left alone.
bool Util::clone(const rt::MovieClip* source, rt::MovieClip* destination) {
  if (!source || !destination || &source->classInfo() != &destination->classInfo()) return false;
  for (int i = 0; i < source->numChildren(); ++i) {
    auto* from = dynamic_cast<rt::MovieClip*>(source->getChildAt(i));
    if (!from) continue;
    auto* to = dynamic_cast<rt::MovieClip*>(destination->getChildAt(i));
    if (!to) continue;  // the art differs here; there is nothing to send to a frame
    // The frame is set before going deeper, because a frame change can alter which children the
    // clip has. A nested pair of different classes still gets this frame, but the recursion then
    // stops there.
    to->gotoAndStop(from->currentFrame());
    clone(from, to);
  }
  return true;
}

// --- coordinates and bounds ---------------------------------------------------------------------

rt::Matrix Util::localizeMatrix(const rt::DisplayObject* target, const rt::DisplayObject* source) {
  if (!target || !source) return {};
  // Goes from the source's space to global space and back into the target's. With plain shifts, a
  // source at global x 100 and a target at 30 give tx 70.
  rt::Matrix m = source->concatenatedMatrix().concat(target->concatenatedMatrix().inverted());
  // If either object is cached as a bitmap, the shift is taken from the source's mapped origin
  // instead; scale and rotation stay as computed above.
  if (source->cacheAsBitmap() || target->cacheAsBitmap()) {
    rt::Point p = localizePoint(target, source);
    m.tx = p.x;
    m.ty = p.y;
  }
  return m;
}

// With either object missing there is nothing to convert between, so the point comes back
// unchanged, or as a default point if none was given.
rt::Point Util::localizePoint(const rt::DisplayObject* target, const rt::DisplayObject* source,
                              std::optional<rt::Point> point) {
  if (!target || !source) return point.value_or(rt::Point{});
  return target->globalToLocal(source->localToGlobal(point.value_or(rt::Point{})));
}

// Finds the angle that looks the same inside the target: 10 degrees in a source turned by 90
// overall becomes 70 in a target turned by 30. The result is not wrapped.
double Util::localizeRotation(const rt::DisplayObject* target, const rt::DisplayObject* source, double angle) {
  return angle + globalRotation(source) - globalRotation(target);
}

// Adds the rotations of the object and its ancestors without wrapping, so 170 inside 170 gives
// 340. Null gives 0.
double Util::globalRotation(const rt::DisplayObject* object) {
  double r = 0;
  for (const rt::DisplayObject* o = object; o; o = o->parent()) r += o->rotation();
  return r;
}

rt::Rectangle Util::bounds(const rt::DisplayObject* object, bool withStrokes) {
  if (!object) return {};
  return withStrokes ? object->getBounds(object) : object->getRect(object);
}

rt::Point Util::getUpperLeftCorner(const rt::DisplayObject* clip) {
  if (!clip) return {};
  return clip->boundsUnder(clip->matrix(), false).topLeft();
}

// Takes the corner of the box seen by the parent back into the clip's space, which for a turned
// clip is not its own top left. Art of 100 x 50 from its origin, turned by 90 degrees at 0, 0, has
// its corner at -50, 0 in the parent and 0, 50 locally.
rt::Point Util::getLocalUpperLeftCorner(const rt::DisplayObject* clip) {
  if (!clip) return {};
  return clip->matrix().inverted().transform(getUpperLeftCorner(clip));
}

rt::Point Util::getCenter(const rt::DisplayObject* clip) {
  if (!clip) return {};
  rt::Rectangle r = clip->boundsUnder(clip->matrix(), true);
  return {r.x + r.width / 2, r.y + r.height / 2};
}

rt::Point Util::getLocalCenter(const rt::DisplayObject* clip) {
  if (!clip) return {};
  return clip->matrix().inverted().transform(getCenter(clip));
}

// The centre is known in the parent's coordinates, so it is the parent that converts it. Without a
// parent those coordinates are returned as they are.
rt::Point Util::getGlobalCenter(const rt::DisplayObject* clip) {
  if (!clip) return {};
  rt::Point c = getCenter(clip);
  return clip->parent() ? clip->parent()->localToGlobal(c) : c;
}

rt::Point Util::getGlobalPoint(const rt::DisplayObject* object, rt::Point point) {
  return object ? object->localToGlobal(point) : point;
}

// Only the corner is converted, and it is then measured from the clip's upper left corner; width
// and height pass through unscaled. A corner that maps to 20, 30 locally, with the clip's corner
// at -50, -40, gives 70, 70.
rt::Rectangle Util::globalRectToLocalRect(const rt::DisplayObject* clip, const rt::Rectangle& rect) {
  if (!clip) return rect;
  rt::Point corner = clip->globalToLocal(rect.topLeft()) - getLocalUpperLeftCorner(clip);
  return {corner.x, corner.y, rect.width, rect.height};
}

rt::Point Util::getMouseStage(const rt::DisplayObject* clip) {
  if (clip && clip->stage()) return clip->stage()->pointer();
  if (clip) return clip->requireRuntime().stage().pointer();
  return {};
}

// The container only leads to the stage, or to its root when off the stage, and the whole of that
// tree is searched. Each hit is followed up through its parents, and objects of the class are
// collected until max is reached; a max of 0 sets no limit.
std::vector<rt::DisplayObject*> Util::getObjectsUnderPointByClass(const rt::DisplayObjectContainer* container,
                                                                  rt::Point stagePoint, const rt::ClassInfo& cls,
                                                                  unsigned max,
                                                                  std::vector<rt::DisplayObject*>* exclude,
                                                                  bool noAncestors) {
  std::vector<rt::DisplayObject*> result;
  if (!container) return result;
  const rt::DisplayObjectContainer* top = container->stage();
  if (!top)
    top = dynamic_cast<const rt::DisplayObjectContainer*>(const_cast<rt::DisplayObjectContainer*>(container)->root());
  if (!top) return result;
  std::vector<rt::DisplayObject*> under = top->getObjectsUnderPoint(stagePoint);

  std::vector<rt::DisplayObject*> ownExclude;
  // The caller's list is both read and extended, so passing the same list again skips what earlier
  // calls found. Without a list, a local one takes its place.
  std::vector<rt::DisplayObject*>& ex = exclude ? *exclude : ownExclude;
  std::unordered_set<const rt::DisplayObject*> excluded(ex.begin(), ex.end());

  for (auto it = under.rbegin(); it != under.rend(); ++it) {
    for (rt::DisplayObject* o = *it; o; o = o->parent()) {
      if (!o->isInstanceOf(cls) || excluded.count(o)) continue;
      result.push_back(o);
      ex.push_back(o);
      excluded.insert(o);
      if (max > 0 && result.size() >= max) return result;
      // Ends the climb once this hit has given a match. An excluded object does not count as one,
      // so the climb continues past it.
      if (noAncestors) break;
    }
  }
  return result;
}

double Util::getDistance(rt::Point a, rt::Point b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The angle is in radians. Both old values are read before either is written, since each result
// needs both: 1, 0 turned by pi / 2 becomes 0, 1 up to rounding.
void Util::rotateXY(std::array<double, 2>& xy, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  double x = xy[0], y = xy[1];
  xy[0] = c * x - s * y;
  xy[1] = s * x + c * y;
}

// --- numbers, angles and easing --------------------------------------------------------------

int Util::sign(double v) {
  if (v > 0) return 1;
  if (v < 0) return -1;
  return 0;
}

// NaN fails both comparisons and is returned unchanged. If min is above max, a value below min
// still gives min, because that test comes first.
double Util::clamp(double v, double min, double max) {
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

namespace {
// One engine for the run, started again whenever the run's seed changes (a test, a new app).
std::mt19937_64& randomEngine() {
  static std::mt19937_64 engine;
  static std::optional<std::uint64_t> seededWith;
  static bool started = false;
  const auto& seed = platform::services().randomSeed;
  // The flag is needed because an absent seed equals the empty initial record, which would leave
  // the first run unseeded. Seeding again only on a change lets the sequence advance; doing so on
  // each call would repeat its first number.
  if (!started || seed != seededWith) {
    engine.seed(seed ? *seed : std::random_device{}());
    seededWith = seed;
    started = true;
  }
  return engine;
}
}  // namespace

// Scales a draw between 0 and 1, so 0.25 between -10 and 10 gives -5. The bounds may also be given
// in descending order.
double Util::randomRange(double min, double max) {
  std::uniform_real_distribution<double> r(0.0, 1.0);
  return min + (max - min) * r(randomEngine());
}

// Uses the upper half of a 64-bit draw. It advances the same engine as randomRange, so a call here
// changes the numbers that follow there.
std::uint32_t Util::randomSeed() { return static_cast<std::uint32_t>(randomEngine()() >> 32); }

std::vector<int> Util::getRangeInt(int from, int to) {
  std::vector<int> out;
  // Both ends are included: 3 to 6 gives 3, 4, 5, 6, and a start above the end gives an empty
  // list. The wider counter can pass the largest int, where an int would overflow.
  for (long long i = from; i <= to; ++i) out.push_back(static_cast<int>(i));
  return out;
}

// Shifts the target by whole turns so that moving to it in a straight line takes the short way:
// from 350 to 10 gives 370, a turn of 20 instead of 340. For angles of the same sign the
// remainders differ by less than 360, so one correction is enough.
double Util::findBetterAngleTarget(double angle, double target) {
  double r = rem(target, 360);
  r = angle + r - rem(angle, 360);
  if (r - angle > 180)
    r -= 360;
  else if (angle - r > 180)
    r += 360;
  return r;
}

// Moves by at most one step and stops exactly on the target. From 350 towards 10 with step 15 the
// results are 365 and then 370, so angles may leave the 0 to 360 range.
double Util::incrementAngleToTarget(double angle, double target, double step) {
  target = findBetterAngleTarget(angle, target);
  if (target > angle) return std::min(angle + step, target);
  if (target < angle) return std::max(angle - step, target);
  return angle;
}

// In all four easings t runs from 0 to d, b is the start value and c the change, not the end
// value: linearEase(5, 100, 50, 10) gives 125. d is a divisor and must not be 0.
double Util::linearEase(double t, double b, double c, double d) { return b + c * t / d; }
double Util::sinEaseIn(double t, double b, double c, double d) {
  // The cosine falls from 1 to 0, taking the result from b to b + c with a slow start; at half
  // time about 0.29 of the change is done.
  return -c * std::cos(t / d * (std::numbers::pi / 2)) + c + b;
}
double Util::sinEaseOut(double t, double b, double c, double d) {
  // The sine rises fast and flattens at the end, so about 0.71 of the change is done at half time.
  return c * std::sin(t / d * (std::numbers::pi / 2)) + b;
}
double Util::sinEaseInOut(double t, double b, double c, double d) {
  // The cosine runs from 1 to -1 over the full time, giving a slow start and end with exactly half
  // the change, up to rounding, in the middle.
  return -c / 2 * (std::cos(std::numbers::pi * t / d) - 1) + b;
}

// --- time and text ----------------------------------------------------------------------------

namespace {
long long seconds(double t) { return static_cast<long long>(std::floor(t / 1000)) % 60; }
// Turns the milliseconds within the current second into sixtieths: 500 gives 30, and 999 gives 59
// after rounding down.
long long sixtieths(double t) { return static_cast<long long>(std::floor(std::fmod(t, 1000) * 60 / 1000)); }
long long minutes(double t) { return static_cast<long long>(std::floor(t / 60000)) % 100; }
}  // namespace

// The three formats share the same parts: 83500 ms is "23:30" here, "01:23" in timeToString2 and
// "01:23:30" in timeToString3. Minutes wrap at 100, so longer times start again from "00".
std::string Util::timeToString(double ms) { return twoDigits(seconds(ms)) + ":" + twoDigits(sixtieths(ms)); }
std::string Util::timeToString2(double ms) { return twoDigits(minutes(ms)) + ":" + twoDigits(seconds(ms)); }
std::string Util::timeToString3(double ms) {
  return twoDigits(minutes(ms)) + ":" + twoDigits(seconds(ms)) + ":" + twoDigits(sixtieths(ms));
}

// Removes whitespace everywhere in the text, tabs and line breaks included, not just at the ends.
// The cast matters because isspace is undefined for negative char values.
std::string Util::stripSpaces(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text)
    if (!std::isspace(static_cast<unsigned char>(ch))) out.push_back(ch);
  return out;
}

// Keeps the calling thread busy until the time is over, so nothing else runs on it meanwhile. The
// steady clock is unaffected by changes to the system time; zero or less returns at once.
void Util::sleep(int ms) {
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {}
}

double Util::timeStamp() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void Util::traceTimeStamp() { rt::trace(toText(timeStamp())); }

// --- events ----------------------------------------------------------------------------------------

void Util::killEvent(rt::Event& event) { event.stopImmediatePropagation(); }

void Util::addWeakEventListener(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& handler) {
  if (dispatcher) dispatcher->addEventListener(type, handler, false, 0, true);
}

// The guard can only silence listeners that run after it, which is why it is added with a priority
// of its own.
void Util::stopInvisibleEnterFrame(rt::DisplayObject* object) {
  if (object)
    object->addEventListener(rt::Event::ENTER_FRAME, InvisibleTickGuard::listener(), false, INVISIBLE_TICK_PRIORITY,
                             true);
}

void Util::resumeInvisibleEnterFrame(rt::DisplayObject* object) {
  if (object) object->removeEventListener(rt::Event::ENTER_FRAME, InvisibleTickGuard::listener());
}

// Stops the tick for the remaining listeners while the target is off the stage; on the stage the
// event passes untouched.
void Util::checkInvisibleEnterFrame(rt::Event& event) {
  auto* o = dynamic_cast<rt::DisplayObject*>(event.target());
  if (o && !o->stage()) event.stopImmediatePropagation();
}

// --- collections and classes ------------------------------------------------------------------------

const rt::ClassInfo& Util::getClass(const rt::Object& object) { return object.classInfo(); }

// Builds a new object from the class record; none of the given object's state is handed over.
std::shared_ptr<rt::Object> Util::sameInstance(const rt::Object& object) { return object.classInfo().create(); }

std::shared_ptr<rt::Object> Util::creatObjectByClassName(const std::string& qualifiedName) {
  return rt::ClassRegistry::instance().create(qualifiedName);
}

bool Util::testClassExtendsClass(const rt::ClassInfo& cls, const rt::ClassInfo& base) {
  // Object counts as the base of every class, without a look at the chain. Otherwise a class also
  // counts as extending itself, and only the base() chain is followed.
  if (&base == &rt::Object::staticClass()) return true;
  for (const rt::ClassInfo* c = &cls; c; c = c->base())
    if (c == &base) return true;
  return false;
}

bool Util::isClipClass(const rt::ClassInfo& cls) {
  return !cls.isInterface() && testClassExtendsClass(cls, rt::MovieClip::staticClass());
}

// Gives the index of the first class that fits, so a derived class must be listed before its base
// to be recognised. Null entries are skipped but still take up an index; no match or a null value
// gives -1.
int Util::checkType(const rt::Object* value, const std::vector<const rt::ClassInfo*>& classes) {
  if (!value) return -1;
  for (size_t i = 0; i < classes.size(); ++i)
    if (classes[i] && value->isInstanceOf(*classes[i])) return static_cast<int>(i);
  return -1;
}

// Runs only the function at the index of the first matching class. If that slot is empty or beyond
// the list, nothing runs, even when a later class would match too.
void Util::applyFunc(rt::Object* value, const std::vector<const rt::ClassInfo*>& classes,
                     const std::vector<ObjectFunc>& functions) {
  int i = checkType(value, classes);
  if (i >= 0 && i < static_cast<int>(functions.size()) && functions[i]) functions[i](*value);
}

}  // namespace game_engine::util
