/*
 * Simulates an advert banner on the desktop. showAdaptiveBanner makes an empty strip if a height
 * was set beforehand; keepOnTop, run after each tick, draws it and holds it above the stage's
 * other children.
 */
#include "platform/ads/AdExtension.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Trace.h"

namespace platform {

AdExtension& AdExtension::instance() {
  static AdExtension ext;
  return ext;
}

void AdExtension::preloadReview() { _preloaded = true; }

void AdExtension::showAdaptiveBanner(const std::string& adUnitId, const std::string& edge) {
  _shown = _simulated > 0;
  if (!_shown) return;
  rt::trace("adverts: simulated banner of " + std::to_string(_simulated) + " px at " + edge + " for unit " + adUnitId);
  _strip = std::make_shared<rt::Shape>();
  _strip->setName("advert_banner");
}

int AdExtension::bannerHeight() const { return _shown ? _simulated : 0; }

void AdExtension::showReview() {
  ++_reviews;
  rt::trace("adverts: in-app review requested (no store on this platform)");
}

void AdExtension::keepOnTop(rt::Stage& stage) {
  if (!_strip) return;
  int w = stage.stageWidth(), h = stage.stageHeight();
  // Redraws only when the stage size changes: at height 800 with a 50 px banner, y must be 750.
  if (_drawnWidth != w || _strip->y() != h - _simulated) {
    auto& g = _strip->graphics();
    _drawnWidth = w;
    g.clear();
    g.beginFill(0x2b2b33);
    g.drawRect(0, 0, w, _simulated);
    g.endFill();
    g.beginFill(0x55555f);
    g.drawRect(0, 0, w, 1);
    g.endFill();
    _strip->setY(h - _simulated);
  }
  // Adds the strip again only when it is off the stage or another child lies above it.
  if (_strip->parent() != &stage || stage.getChildIndex(_strip.get()) != stage.numChildren() - 1)
    stage.addChild(_strip);
}

}  // namespace platform
