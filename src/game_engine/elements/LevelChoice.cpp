/*
 * Shows one level of a level select as locked or open and reports clicks on an open one. The
 * choice starts locked; activate then opens it once and wires its button, while lock only fills in
 * the body. Both pass the body to putBody, which tries a fixed series of placeholders.
 */
#include "game_engine/elements/LevelChoice.h"
#include "game_engine/body/Body.h"
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/error/ErrorHandler.h"

namespace game_engine::elements {

LevelChoice::LevelChoice() = default;
LevelChoice::~LevelChoice() = default;

// Shows the locked frame whatever _active says, so activation has to come after creation.
void LevelChoice::create() { gotoAndStop(FRAME_LOCKED); }

void LevelChoice::activate(ChooseHandler handler, events::BodyPtr body) {
  if (_active) return;
  _active = true;
  _handler = std::move(handler);
  // Must precede the two steps below, because the button and any placeholder are looked up among
  // the children of the frame on show.
  gotoAndStop(FRAME_ACTIVE);
  putBody(body);
  auto* button = error::ErrorHandler::getChildByType<buttons::BaseButton>(this);
  button->setClickFunction(rt::Listener(this, &LevelChoice::onChoose));
}

void LevelChoice::onChoose(rt::MouseEvent&) {
  // Levels count from 1 and the handler's index from 0, so id 3 reports 2.
  if (_handler) _handler(id - 1);
}

void LevelChoice::lock(events::BodyPtr body) { putBody(body); }

// Tries the choice's own children before those inside its button, and a Body child before a named
// one. The first match ends the search, so at most one placeholder is replaced.
bool LevelChoice::putBody(const events::BodyPtr& body) {
  if (!body) return false;
  const auto& bodyClass = body::Body::staticClass();
  if (container.replaceChildByType(bodyClass, body)) return true;
  if (container.replaceChildByName(CHILD_BODY_NAME, body)) return true;
  auto* button = container.getChildByType<buttons::BaseButton>();
  if (!button) return false;
  if (button->container.replaceChildByType(bodyClass, body)) return true;
  return button->container.replaceChildByName(CHILD_BODY_NAME, body);
}

}  // namespace game_engine::elements

RT_DEFINE_CLASS(game_engine::elements::LevelChoice, "game_engine.elements::LevelChoice", {
  b.property("id", &game_engine::elements::LevelChoice::id);
  b.property("body_frame", &game_engine::elements::LevelChoice::body_frame);
  b.describe("id", "the level, from 1; default 0");
  b.describe("body_frame",
             "the navigator frame whose remembered body the choice shows; 0: the body remembered at the end of its "
             "level; negative (the default, -1): no body");
  b.requiresChildOfClass<game_engine::buttons::BaseButton>(
      "code 101 fault when the level is opened: the choice has nothing to click");
  b.mayHaveChild(game_engine::elements::LevelChoice::CHILD_BODY_NAME,
                 "a placeholder (a Body, or a child of that name, also inside the button) "
                 "that the remembered body replaces");
})
