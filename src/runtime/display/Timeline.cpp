/*
 * Applies instance properties through the class's property table, maps action verbs to handlers
 * that drive a clip, and hands a definition and an instance name to the next clip constructed. The
 * hand-over goes through thread-local slots that are emptied when taken. A ClipConstruction saves
 * the pending definition it replaces and puts it back when it ends, so constructions can nest.
 */
#include "runtime/display/Timeline.h"
#include <cstdio>
#include "runtime/display/Trace.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/MovieClip.h"

namespace rt {

namespace {
thread_local ClipConstruction::Pending g_pending;
thread_local std::string g_pendingName;

// A number is cut to a whole frame (3.9 gives 3), a string is looked up as a label, and a missing
// or other argument gives the current frame.
int frameArg(MovieClip& clip, const FrameAction& a) {
  if (a.args.empty()) return clip.currentFrame();
  if (auto* d = std::get_if<double>(&a.args[0])) return static_cast<int>(*d);
  if (auto* s = std::get_if<std::string>(&a.args[0])) return clip.frameOfLabel(*s);
  return clip.currentFrame();
}
}  // namespace

bool SymbolLibrary::applyProperties(DisplayObject& object,
                                    const std::vector<std::pair<std::string, PropertyValue>>& props,
                                    const std::string& where) {
  // One failed property makes the result false, but the remaining ones are still applied.
  bool ok = true;
  for (auto& [name, value] : props) {
    const PropertyDef* def = object.classInfo().findProperty(name);
    if (!def) {
      trace(where + ": class " + object.qualifiedClassName() + " has no property \"" + name + "\"");
      ok = false;
      continue;
    }
    if (auto err = def->set(object, value)) {
      trace(where + ": property \"" + name + "\" " + *err);
      ok = false;
    }
  }
  return ok;
}

std::shared_ptr<DisplayObject> SymbolLibrary::instantiateLook(const std::string&, int, int) { return nullptr; }

FrameActions& FrameActions::instance() {
  static FrameActions actions;
  return actions;
}

FrameActions::FrameActions() {
  define("stop", [](MovieClip& c, const FrameAction&) { c.stop(); });
  define("play", [](MovieClip& c, const FrameAction&) { c.play(); });
  define("gotoAndStop", [](MovieClip& c, const FrameAction& a) { c.gotoAndStop(frameArg(c, a)); });
  define("gotoAndPlay", [](MovieClip& c, const FrameAction& a) { c.gotoAndPlay(frameArg(c, a)); });
  define("nextFrame", [](MovieClip& c, const FrameAction&) { c.nextFrame(); });
  define("prevFrame", [](MovieClip& c, const FrameAction&) { c.prevFrame(); });
}

// Defining a verb again replaces its handler, built-in verbs included.
void FrameActions::define(const std::string& verb, FrameActionHandler handler) { _handlers[verb] = std::move(handler); }

const FrameActionHandler* FrameActions::find(const std::string& verb) const {
  auto it = _handlers.find(verb);
  return it == _handlers.end() ? nullptr : &it->second;
}

ClipConstruction::ClipConstruction(std::shared_ptr<const ClipDefinition> def, SymbolLibrary* library)
    : _previous(std::move(g_pending)) {
  g_pending = Pending{std::move(def), library};
}

ClipConstruction::~ClipConstruction() { g_pending = std::move(_previous); }

ClipConstruction::Pending ClipConstruction::take() {
  Pending p = std::move(g_pending);
  // Moving a raw pointer merely copies it, so without this reset the library would still be
  // pending.
  g_pending = Pending{};
  return p;
}

void ClipConstruction::setPendingName(std::string name) { g_pendingName = std::move(name); }

std::string ClipConstruction::takeName() {
  std::string n = std::move(g_pendingName);
  // A moved-from string has no specified value; clearing it makes a second take return an empty
  // name.
  g_pendingName.clear();
  return n;
}

}  // namespace rt
