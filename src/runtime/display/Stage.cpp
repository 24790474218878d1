#include "runtime/display/Stage.h"

namespace rt {

Stage::Stage() { stage_ = this; }

void Stage::setSize(int w, int h) {
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  invalidate();
  dispatchEvent(Event::RESIZE);
}

void Stage::setDisplayState(const std::string& s) {
  if (s == displayState_) return;
  displayState_ = s;
  dispatchEvent(Event::FULLSCREEN);
}

}  // namespace rt

RT_DEFINE_CLASS(rt::Stage, "runtime.display::Stage")
