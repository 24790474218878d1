/*
 * Stores a changed size or display state before dispatching its event, so listeners read the new
 * value; an unchanged value dispatches nothing.
 */
#include "runtime/display/Stage.h"

namespace rt {

Stage::Stage() { _stage = this; }

void Stage::setSize(int w, int h) {
  if (w == _width && h == _height) return;
  _width = w;
  _height = h;
  invalidate();
  dispatchEvent(Event::RESIZE);
}

void Stage::setDisplayState(const std::string& s) {
  if (s == _displayState) return;
  _displayState = s;
  dispatchEvent(Event::FULLSCREEN);
}

}  // namespace rt

RT_DEFINE_CLASS(rt::Stage, "runtime.display::Stage")
