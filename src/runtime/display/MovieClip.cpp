#include "runtime/display/MovieClip.h"
#include <algorithm>
#include <cstdio>
#include "runtime/display/Trace.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/graphics/Graphics.h"

namespace rt {

namespace {
/// The nesting level of the object that a timeline is making right now (0: none). A constructor
/// builds its first frame before it is added to its parent, so its future ancestors are not
/// there to count: its children are one level below the level it is made at.
thread_local int g_buildingLevel = 0;
}  // namespace

MovieClip::MovieClip() {
  setName(ClipConstruction::takeName());
  auto pending = ClipConstruction::take();
  _def = std::move(pending.def);
  _library = pending.library;
  if (!_def) return;
  _spanObjects.resize(_def->spans.size());
  // The first frame's children exist before the constructor body of the derived class runs.
  for (size_t i = 0; i < _def->spans.size(); ++i)
    if (_def->spans[i].firstFrame <= 1 && _def->spans[i].lastFrame >= 1) buildSpan(i, 1);
  for (size_t i = 0; i < _def->spans.size(); ++i) {
    auto& span = _def->spans[i];
    if (span.maskName.empty()) continue;
    auto obj = _spanObjects[i].lock();
    auto* m = getChildByName(span.maskName);
    if (obj && m) obj->setMask(m->self<DisplayObject>());
  }
  _pendingFrame = 1;
  if (auto* r = runtime()) r->frameEntered(this);
}

MovieClip::~MovieClip() = default;

int MovieClip::totalFrames() const { return _def ? _def->totalFrames : 1; }

std::string MovieClip::currentFrameLabel() const {
  if (!_def) return "";
  for (auto& [label, frame] : _def->labels)
    if (frame == _currentFrame) return label;
  return "";
}

int MovieClip::frameOfLabel(const std::string& label) const {
  if (!_def) return 0;
  auto it = _def->labels.find(label);
  return it == _def->labels.end() ? 0 : it->second;
}

int MovieClip::clampFrame(int frame) const { return std::clamp(frame, 1, totalFrames()); }

void MovieClip::gotoAndStop(int frame) {
  _playing = false;
  enterFrame(clampFrame(frame));
  if (auto* r = runtime()) r->runFrameScripts();
}

void MovieClip::gotoAndPlay(int frame) {
  _playing = true;
  enterFrame(clampFrame(frame));
  if (auto* r = runtime()) r->runFrameScripts();
}

void MovieClip::gotoAndStop(const std::string& label) {
  int f = frameOfLabel(label);
  if (f == 0) {
    trace("clip \"" + name() + "\": no frame labelled \"" + label + "\"");
    return;
  }
  gotoAndStop(f);
}

void MovieClip::gotoAndPlay(const std::string& label) {
  int f = frameOfLabel(label);
  if (f == 0) {
    trace("clip \"" + name() + "\": no frame labelled \"" + label + "\"");
    return;
  }
  gotoAndPlay(f);
}

void MovieClip::nextFrame() { gotoAndStop(_currentFrame + 1); }
void MovieClip::prevFrame() { gotoAndStop(_currentFrame - 1); }

void MovieClip::addFrameScript(int frame, std::function<void()> script) {
  if (frame < 1 || frame > totalFrames()) return;
  if (script)
    _scripts[frame] = std::move(script);
  else
    _scripts.erase(frame);
}

void MovieClip::advance() {
  if (!_playing || totalFrames() <= 1) return;
  int next = _currentFrame >= totalFrames() ? 1 : _currentFrame + 1;
  enterFrame(next);
}

void MovieClip::enterFrame(int frame) {
  if (frame == _currentFrame) return;
  int from = _currentFrame;
  _currentFrame = frame;
  if (_def) {
    auto keepSelf = self<MovieClip>();
    // Leaving spans first, so that names of new objects do not clash with leaving ones.
    for (size_t i = 0; i < _def->spans.size(); ++i) {
      auto& s = _def->spans[i];
      bool wasIn = from >= s.firstFrame && from <= s.lastFrame;
      bool isIn = frame >= s.firstFrame && frame <= s.lastFrame;
      if (wasIn && !isIn) {
        if (auto obj = _spanObjects[i].lock())
          if (obj->parent() == this) removeChild(obj.get());
        _spanObjects[i].reset();
      }
    }
    std::vector<size_t> made;
    for (size_t i = 0; i < _def->spans.size(); ++i) {
      auto& s = _def->spans[i];
      bool wasIn = from >= s.firstFrame && from <= s.lastFrame;
      bool isIn = frame >= s.firstFrame && frame <= s.lastFrame;
      if (isIn && !wasIn) {
        buildSpan(i, frame);
        made.push_back(i);
      } else if (isIn && !s.frames.empty()) {
        if (auto obj = _spanObjects[i].lock()) applyState(*obj, s.frames[frame - s.firstFrame]);
      }
    }
    for (size_t i : made) {
      auto& s = _def->spans[i];
      if (s.maskName.empty()) continue;
      auto obj = _spanObjects[i].lock();
      auto* m = getChildByName(s.maskName);
      if (obj && m) obj->setMask(m->self<DisplayObject>());
    }
  }
  _pendingFrame = frame;
  if (auto* r = runtime()) r->frameEntered(this);
}

void MovieClip::buildSpan(size_t i, int frame) {
  if (!_library) return;
  const TimelineSpan& s = _def->spans[i];
  // The level of the new object: its parent (this) and this one's ancestors.
  int level = 1;
  if (!parent() && g_buildingLevel > 0)
    level = g_buildingLevel + 1;  // this is being made by a timeline at g_buildingLevel
  else
    for (const DisplayObject* a = parent(); a && level < MAX_NESTING; a = a->parent()) ++level;
  if (level >= MAX_NESTING) {
    // Content that contains itself (the loader refuses the movies it can see) would otherwise
    // nest for ever; the tree stops growing here instead.
    if (!_nestingReported) {  // once: a looping clip would report every pass
      std::string line = s.where + ": clip \"" + s.symbol + "\" is not made: clips are nested " +
                         std::to_string(MAX_NESTING) + " deep (a clip that contains itself?)";
      if (Runtime* r = runtime())
        r->contentFault(line);
      else
        trace(line);
    }
    _nestingReported = true;
    return;
  }
  ClipConstruction::setPendingName(s.name);
  std::shared_ptr<DisplayObject> obj;
  {
    struct Building {
      int saved = g_buildingLevel;
      explicit Building(int level) { g_buildingLevel = level; }
      ~Building() { g_buildingLevel = saved; }
    } building(level);
    obj = _library->instantiate(s.symbol);
  }
  ClipConstruction::takeName();  // not taken when the symbol is no clip
  if (!obj) return;
  obj->setName(s.name);
  obj->setTimelineDepth(s.depth);
  // A go-to may enter the span past its first frame: the object takes the look of the frame entered.
  applyState(*obj,
             s.frames.empty() ? s.state : s.frames[std::clamp(frame - s.firstFrame, 0, int(s.frames.size()) - 1)]);
  if (!s.properties.empty()) _library->applyProperties(*obj, s.properties, s.where);
  // Keep timeline objects in depth order; objects added by code are passed over.
  int index = numChildren();
  for (int c = 0; c < numChildren(); ++c) {
    int d = getChildAt(c)->timelineDepth();
    if (d >= 0 && d > s.depth) {
      index = c;
      break;
    }
  }
  _spanObjects[i] = obj;
  addChildAt(std::move(obj), index);
}

void MovieClip::applyState(DisplayObject& obj, const PlacementState& s) {
  obj.setMatrix(s.matrix);
  obj.setAlpha(s.alpha);
  obj.setVisible(s.visible);
  if (!s.color.isIdentity() || !obj.colorTransform().isIdentity()) obj.setColorTransform(s.color);
  if (s.blend != obj.blendMode()) obj.setBlendMode(s.blend);
  if (s.filters != obj.filters()) obj.setFilters(s.filters);
  if (s.cacheAsBitmap) obj.setCacheAsBitmap(true);
}

void MovieClip::prepareFrame(int frame, int played) {
  Runtime* r = runtime();
  if (!_def || !_library || !r) return;
  frame = clampFrame(frame);
  if (frame == _currentFrame) return;
  int depth = 0;
  for (const DisplayObject* a = parent(); a && depth < MAX_NESTING; a = a->parent()) ++depth;
  // (the go-to makes all the frame's objects at once: all of them play from then on)
  auto look = lookOf(*_def, frame, frame, std::max(played, 0), *_library, depth);
  auto me = self<MovieClip>();
  auto& looks = r->stage().looksAhead();
  std::erase_if(looks, [&](const LookAhead& l) { return l.frame == frame && l.clip.lock() == me; });
  looks.push_back({me, frame, std::move(look)});
}

std::shared_ptr<Sprite> MovieClip::lookOf(const ClipDefinition& def, int frame, int from, int played,
                                          SymbolLibrary& library, int depth) {
  auto look = std::make_shared<Sprite>();
  if (def.art && !def.art->isEmpty()) {
    auto own = std::make_shared<Shape>();
    own->setSharedGraphics(def.art);
    look->addChild(own);
  }
  if (depth >= MAX_NESTING) return look;
  std::vector<DisplayObject*> made(def.spans.size(), nullptr);
  for (size_t i = 0; i < def.spans.size(); ++i) {  // (in depth order)
    const TimelineSpan& s = def.spans[i];
    if (frame < s.firstFrame || frame > s.lastFrame) continue;
    bool there = from >= s.firstFrame && from <= s.lastFrame;
    auto obj = library.instantiateLook(s.symbol, there ? played : 0, depth + 1);
    if (!obj) continue;
    obj->setName(s.name);
    applyState(*obj,
               s.frames.empty() ? s.state : s.frames[std::clamp(frame - s.firstFrame, 0, int(s.frames.size()) - 1)]);
    made[i] = look->addChild(std::move(obj));
  }
  // A masked object whose mask draws nothing here would show unmasked: it is left out.
  for (size_t i = 0; i < def.spans.size(); ++i) {
    if (!made[i] || def.spans[i].maskName.empty()) continue;
    if (DisplayObject* m = look->getChildByName(def.spans[i].maskName))
      made[i]->setMask(m->self<DisplayObject>());
    else
      look->removeChild(made[i]);
  }
  return look;
}

void MovieClip::runPendingFrame() {
  if (_pendingFrame == 0) return;
  int frame = _pendingFrame;
  _pendingFrame = 0;
  if (frame != _currentFrame) return;  // moved on before its turn: only the frame it ends on runs
  if (_def && frame - 1 < static_cast<int>(_def->actions.size())) {
    for (const FrameAction& a : _def->actions[frame - 1]) {
      if (auto* h = FrameActions::instance().find(a.verb))
        (*h)(*this, a);
      else
        trace(a.where + ": unknown frame action \"" + a.verb + "\"");
      if (_currentFrame != frame) return;  // a go-to action moved on; its frame has run
    }
  }
  auto it = _scripts.find(frame);
  if (it != _scripts.end()) {
    auto script = it->second;  // the script may replace itself
    script();
  }
}

Rectangle MovieClip::boundsUnder(const Matrix& toTarget, bool withStrokes) const {
  Rectangle r = Sprite::boundsUnder(toTarget, withStrokes);
  if (_def && _def->art) r = r.united(_def->art->bounds(withStrokes, toTarget));
  return r;
}

bool MovieClip::hitTestOwnContent(Point local) const {
  return Sprite::hitTestOwnContent(local) || (_def && _def->art && _def->art->hitTest(local));
}

bool MovieClip::hasOwnContent() const {
  return Sprite::hasOwnContent() || (_def && _def->art && !_def->art->isEmpty());
}

}  // namespace rt

RT_DEFINE_CLASS(rt::MovieClip, "runtime.display::MovieClip")
