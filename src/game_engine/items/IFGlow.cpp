/*
 * Puts a glow filter on the item, or on its glow child, while the pointer is over it. Activation
 * either subscribes to roll-over and roll-out or, in permanent mode, applies the glow at once.
 * Deactivation undoes both, whichever mode was in use.
 */
#include "game_engine/items/IFGlow.h"
#include "game_engine/items/Item.h"

namespace game_engine::items {

IFGlow::IFGlow(uint32_t color_, double blur_, double alpha_)
    : ItemFunctionality(TYPE), color(color_), blur(blur_), alpha(alpha_) {}

IFGlow::~IFGlow() = default;

void IFGlow::setPermanent(bool value) {
  _permanent = value;
  // The mode is read only in activate(), so an active glow has to go off and on again to swap
  // listeners for a constant glow or back; an inactive one just keeps the flag.
  reload();
}

rt::DisplayObject* IFGlow::glowClip() const {
  if (!_item) return nullptr;
  if (auto* child = _item->getChildByName(GLOW_CHILD_NAME)) return child;
  return _item;
}

void IFGlow::activate() {
  ItemFunctionality::activate();
  if (!_item) return;
  _item->setButtonMode(true);
  if (_permanent) {
    applyGlow();
    return;
  }
  _item->listenWhileVisible(_item, rt::MouseEvent::ROLL_OVER, rt::Listener(this, &IFGlow::onOver));
  _item->listenWhileVisible(_item, rt::MouseEvent::ROLL_OUT, rt::Listener(this, &IFGlow::onOut));
}

void IFGlow::deActivate() {
  ItemFunctionality::deActivate();
  if (!_item) return;
  _item->setButtonMode(false);
  removeGlow();
  _item->stopListening(_item, rt::MouseEvent::ROLL_OVER, rt::Listener(this, &IFGlow::onOver));
  _item->stopListening(_item, rt::MouseEvent::ROLL_OUT, rt::Listener(this, &IFGlow::onOut));
}

void IFGlow::applyGlow() {
  auto* clip = glowClip();
  if (!clip) return;
  rt::GlowFilter g;
  g.color = color;
  g.alpha = alpha;
  g.blurX = blur;
  g.blurY = blur;
  g.strength = GLOW_STRENGTH;
  g.quality = GLOW_QUALITY;
  clip->setFilters({g});
}

void IFGlow::removeGlow() {
  // The empty list also clears filters that other code has set on this clip.
  if (auto* clip = glowClip()) clip->setFilters({});
}

void IFGlow::onOver(rt::MouseEvent&) { applyGlow(); }
void IFGlow::onOut(rt::MouseEvent&) { removeGlow(); }

}  // namespace game_engine::items

RT_DEFINE_CLASS(game_engine::items::IFGlow, "game_engine.items::IFGlow")
