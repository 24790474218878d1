#include "platform/ads/AdExtension.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Trace.h"

namespace platform {

AdExtension& AdExtension::instance() {
  static AdExtension ext;
  return ext;
}

void AdExtension::preloadReview() { preloaded_ = true; }

void AdExtension::showAdaptiveBanner(const std::string& adUnitId, const std::string& edge) {
  shown_ = simulated_ > 0;
  if (!shown_) return;
  rt::trace("adverts: simulated banner of " + std::to_string(simulated_) + " px at " + edge + " for unit " + adUnitId);
  strip_ = std::make_shared<rt::Shape>();
  strip_->setName("advert_banner");
}

int AdExtension::bannerHeight() const { return shown_ ? simulated_ : 0; }

void AdExtension::showReview() {
  ++reviews_;
  rt::trace("adverts: in-app review requested (no store on this platform)");
}

void AdExtension::keepOnTop(rt::Stage& stage) {
  if (!strip_) return;
  int w = stage.stageWidth(), h = stage.stageHeight();
  if (drawnWidth_ != w || strip_->y() != h - simulated_) {
    auto& g = strip_->graphics();
    drawnWidth_ = w;
    g.clear();
    g.beginFill(0x2b2b33);
    g.drawRect(0, 0, w, simulated_);
    g.endFill();
    g.beginFill(0x55555f);
    g.drawRect(0, 0, w, 1);
    g.endFill();
    strip_->setY(h - simulated_);
  }
  if (strip_->parent() != &stage || stage.getChildIndex(strip_.get()) != stage.numChildren() - 1) stage.addChild(strip_);
}

}  // namespace platform
