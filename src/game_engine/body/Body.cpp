/*
 * Lets a character clip take another clip's place on the stage and finds its parts by name. The
 * item operations all go through getItems(), so they share one rule for what counts as an item.
 */
#include "game_engine/body/Body.h"
#include "runtime/display/MovieClip.h"

namespace game_engine::body {

Body::Body() { stop(); }

void Body::replaceBody(rt::DisplayObject* stageBody) {
  if (!stageBody) return;
  // Only an Entity has the container that performs the swap; under any other parent the
  // placeholder stays where it is.
  auto* parent = dynamic_cast<entity::Entity*>(stageBody->parent());
  if (!parent) return;
  // Keep ourselves alive while we leave our old parent for the new one.
  auto self = this->self<rt::DisplayObject>();
  parent->container.replaceChild(stageBody, self);
}

std::vector<rt::MovieClip*> Body::getItems() const {
  std::vector<rt::MovieClip*> out;
  // Grandchildren are not searched. The returned pointers do not own the clips, so use them only
  // while the children live.
  for (const auto& c : children())
    if (auto* mc = dynamic_cast<rt::MovieClip*>(c.get()); mc && mc->name().find(ITEM_TAG) != std::string::npos)
      out.push_back(mc);
  return out;
}

void Body::stopItems() {
  for (auto* item : getItems()) item->stop();
}

void Body::hideItems() {
  for (auto* item : getItems()) {
    item->setAlpha(0);
    item->stop();
  }
}

std::vector<rt::DisplayObject*> Body::getElementsByName(const std::string& name) const {
  std::vector<rt::DisplayObject*> out;
  for (const auto& c : children())
    if (c->name().find(name) != std::string::npos) out.push_back(c.get());
  return out;
}

}  // namespace game_engine::body

RT_DEFINE_CLASS(game_engine::body::Body, "game_engine.body::Body")
