#include "runtime/display/MovieClip.h"
#include <algorithm>
#include <cstdio>
#include "runtime/display/Trace.h"
#include "runtime/display/Runtime.h"
#include "runtime/graphics/Graphics.h"

namespace rt {

MovieClip::MovieClip() {
  setName(ClipConstruction::takeName());
  auto pending = ClipConstruction::take();
  def_ = std::move(pending.def);
  library_ = pending.library;
  if (!def_) return;
  spanObjects_.resize(def_->spans.size());
  // The first frame's children exist before the constructor body of the derived class runs.
  for (size_t i = 0; i < def_->spans.size(); ++i)
    if (def_->spans[i].firstFrame <= 1 && def_->spans[i].lastFrame >= 1) buildSpan(i);
  for (size_t i = 0; i < def_->spans.size(); ++i) {
    auto& span = def_->spans[i];
    if (span.maskName.empty()) continue;
    auto obj = spanObjects_[i].lock();
    auto* m = getChildByName(span.maskName);
    if (obj && m) obj->setMask(m->self<DisplayObject>());
  }
  pendingFrame_ = 1;
  if (auto* r = Runtime::current()) r->frameEntered(this);
}

MovieClip::~MovieClip() = default;

int MovieClip::totalFrames() const { return def_ ? def_->totalFrames : 1; }

std::string MovieClip::currentFrameLabel() const {
  if (!def_) return "";
  for (auto& [label, frame] : def_->labels)
    if (frame == currentFrame_) return label;
  return "";
}

int MovieClip::frameOfLabel(const std::string& label) const {
  if (!def_) return 0;
  auto it = def_->labels.find(label);
  return it == def_->labels.end() ? 0 : it->second;
}

int MovieClip::clampFrame(int frame) const { return std::clamp(frame, 1, totalFrames()); }

void MovieClip::gotoAndStop(int frame) {
  playing_ = false;
  enterFrame(clampFrame(frame));
  if (auto* r = Runtime::current()) r->runFrameScripts();
}

void MovieClip::gotoAndPlay(int frame) {
  playing_ = true;
  enterFrame(clampFrame(frame));
  if (auto* r = Runtime::current()) r->runFrameScripts();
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

void MovieClip::nextFrame() { gotoAndStop(currentFrame_ + 1); }
void MovieClip::prevFrame() { gotoAndStop(currentFrame_ - 1); }

void MovieClip::addFrameScript(int frame, std::function<void()> script) {
  if (frame < 1 || frame > totalFrames()) return;
  if (script) scripts_[frame] = std::move(script);
  else scripts_.erase(frame);
}

void MovieClip::advance() {
  if (!playing_ || totalFrames() <= 1) return;
  int next = currentFrame_ >= totalFrames() ? 1 : currentFrame_ + 1;
  enterFrame(next);
}

void MovieClip::enterFrame(int frame) {
  if (frame == currentFrame_) return;
  int from = currentFrame_;
  currentFrame_ = frame;
  if (def_) {
    auto keepSelf = self<MovieClip>();
    // Leaving spans first, so that names of new objects do not clash with leaving ones.
    for (size_t i = 0; i < def_->spans.size(); ++i) {
      auto& s = def_->spans[i];
      bool wasIn = from >= s.firstFrame && from <= s.lastFrame;
      bool isIn = frame >= s.firstFrame && frame <= s.lastFrame;
      if (wasIn && !isIn) {
        if (auto obj = spanObjects_[i].lock())
          if (obj->parent() == this) removeChild(obj.get());
        spanObjects_[i].reset();
      }
    }
    std::vector<size_t> made;
    for (size_t i = 0; i < def_->spans.size(); ++i) {
      auto& s = def_->spans[i];
      bool wasIn = from >= s.firstFrame && from <= s.lastFrame;
      bool isIn = frame >= s.firstFrame && frame <= s.lastFrame;
      if (isIn && !wasIn) {
        buildSpan(i);
        made.push_back(i);
      } else if (isIn && !s.frames.empty()) {
        if (auto obj = spanObjects_[i].lock()) applyState(*obj, s.frames[frame - s.firstFrame]);
      }
    }
    for (size_t i : made) {
      auto& s = def_->spans[i];
      if (s.maskName.empty()) continue;
      auto obj = spanObjects_[i].lock();
      auto* m = getChildByName(s.maskName);
      if (obj && m) obj->setMask(m->self<DisplayObject>());
    }
  }
  pendingFrame_ = frame;
  if (auto* r = Runtime::current()) r->frameEntered(this);
}

void MovieClip::buildSpan(size_t i) {
  if (!library_) return;
  const TimelineSpan& s = def_->spans[i];
  ClipConstruction::setPendingName(s.name);
  auto obj = library_->instantiate(s.symbol);
  ClipConstruction::takeName();  // not taken when the symbol is no clip
  if (!obj) return;
  obj->setName(s.name);
  obj->setTimelineDepth(s.depth);
  applyState(*obj, s.frames.empty() ? s.state : s.frames.front());
  if (!s.properties.empty()) library_->applyProperties(*obj, s.properties, s.where);
  // Keep timeline objects in depth order; objects added by code are passed over.
  int index = numChildren();
  for (int c = 0; c < numChildren(); ++c) {
    int d = getChildAt(c)->timelineDepth();
    if (d >= 0 && d > s.depth) {
      index = c;
      break;
    }
  }
  spanObjects_[i] = obj;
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

void MovieClip::runPendingFrame() {
  if (pendingFrame_ == 0) return;
  int frame = pendingFrame_;
  pendingFrame_ = 0;
  if (frame != currentFrame_) return;  // moved on before its turn: only the frame it ends on runs
  if (def_ && frame - 1 < static_cast<int>(def_->actions.size())) {
    for (const FrameAction& a : def_->actions[frame - 1]) {
      if (auto* h = FrameActions::instance().find(a.verb)) (*h)(*this, a);
      else trace(a.where + ": unknown frame action \"" + a.verb + "\"");
      if (currentFrame_ != frame) return;  // a go-to action moved on; its frame has run
    }
  }
  auto it = scripts_.find(frame);
  if (it != scripts_.end()) {
    auto script = it->second;  // the script may replace itself
    script();
  }
}

Rectangle MovieClip::boundsUnder(const Matrix& toTarget, bool withStrokes) const {
  Rectangle r = Sprite::boundsUnder(toTarget, withStrokes);
  if (def_ && def_->art) r = r.united(def_->art->bounds(withStrokes, toTarget));
  return r;
}

bool MovieClip::hitTestOwnContent(Point local) const {
  return Sprite::hitTestOwnContent(local) || (def_ && def_->art && def_->art->hitTest(local));
}

bool MovieClip::hasOwnContent() const { return Sprite::hasOwnContent() || (def_ && def_->art && !def_->art->isEmpty()); }

}  // namespace rt

RT_DEFINE_CLASS(rt::MovieClip, "runtime.display::MovieClip")
