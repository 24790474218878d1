/*
 * Gives clips a click handler and decides when a click reaches it. Screens wire buttons through
 * the static functions, which all end in wire(). Each creation asks the ancestors for a zone and
 * then calls init(), which listens for mouse-up; that event goes to handleClick(), where the
 * enabled state, the handler and the one-time flag are checked.
 */
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/events/ChildEvent.h"
#include "runtime/display/LifeBound.h"

namespace game_engine::buttons {

namespace {
// An exact lookup gives at most one child of any kind, while `multiple` matches part of the name
// and takes clips only. A null parent gives an empty list.
std::vector<rt::DisplayObject*> reached(rt::DisplayObjectContainer* parent, const std::string& name, bool multiple) {
  std::vector<rt::DisplayObject*> out;
  if (!parent) return out;
  if (!multiple) {
    if (auto* c = parent->getChildByName(name)) out.push_back(c);
    return out;
  }
  for (const auto& c : parent->children()) {
    if (c->is<rt::MovieClip>() && c->name().find(name) != std::string::npos) out.push_back(c.get());
  }
  return out;
}
}  // namespace

BaseButton::BaseButton() { setButtonMode(true); }

// Children that are not buttons are passed over, so callers can hand in whatever their search
// found.
void BaseButton::wire(rt::DisplayObject* child, const ClickFunction& func, bool one_time) {
  auto* button = dynamic_cast<BaseButton*>(child);
  if (!button) return;
  // Written past the setters on purpose: wiring may replace a toggle's own handler.
  button->_click_function = func;
  button->_one_time = one_time;
}

BaseButton::~BaseButton() = default;

void BaseButton::setButtonNameClick(rt::DisplayObjectContainer* parent, const std::string& name, ClickFunction func,
                                    bool one_time, bool multiple) {
  for (auto* c : reached(parent, name, multiple)) wire(c, func, one_time);
}

void BaseButton::setButtonTypeClick(rt::DisplayObjectContainer* parent, const rt::ClassInfo& type, ClickFunction func,
                                    bool one_time) {
  if (!parent) return;
  for (const auto& c : parent->children()) {
    if (c->isInstanceOf(type)) wire(c.get(), func, one_time);
  }
}

void BaseButton::removeButtonNameClick(rt::DisplayObjectContainer* parent, const std::string& name, bool multiple) {
  // Wiring an empty handler is what removes the old one, and the false resets the one-time flag.
  // The enabled state is not changed.
  setButtonNameClick(parent, name, {}, false, multiple);
}

std::optional<std::string> BaseButton::getNamePartFromEvent(const rt::Event& event, unsigned part_no) {
  auto* clip = dynamic_cast<rt::MovieClip*>(event.target());
  if (!clip) return std::nullopt;
  const std::string& name = clip->name();
  size_t start = 0;
  // For "level_12", part 0 is "level" and part 1 is "12"; part 2 gives none, because no delimiter
  // follows "12". Two delimiters in a row enclose an empty part, which is returned as an empty
  // text.
  for (unsigned i = 0;; ++i) {
    size_t end = name.find(NAME_DELIM, start);
    if (i == part_no) return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) return std::nullopt;
    start = end + 1;
  }
}

void BaseButton::setClickFunction(ClickFunction func) { _click_function = std::move(func); }

void BaseButton::removeClickFunction() { _click_function = {}; }

void BaseButton::setEnabled(bool value) {
  // Kept apart from the mouse settings because handleClick() checks it itself, which also covers
  // subclasses that call it directly.
  _enabled = value;
  setMouseEnabled(value);
  setButtonMode(value);
}

void BaseButton::create() {
  // The zone is asked anew at every creation: the nearest zoned ancestor answers first and the
  // outermost answer is the one kept.
  _zone.reset();
  auto query = std::make_shared<events::ChildEventParam>(events::ChildEventParam::TYPE_QUERY);
  query->call_back =
      rt::lifeBound(this, [](BaseButton& b, const events::ChildEventParam& answer) { b._zone = answer.zone; });
  events::ChildEvent event(events::ChildEvent::CHILD, query);
  // Sent before init(), so answers given during the dispatch are already in _zone when init()
  // runs.
  dispatchEvent(event);
  init();
}

void BaseButton::init() {
  listenWhileVisible(this, rt::MouseEvent::MOUSE_UP, rt::Listener(this, &BaseButton::onMouseUp));
}

void BaseButton::onMouseUp(rt::MouseEvent& e) { handleClick(e); }

void BaseButton::handleClick(rt::MouseEvent& event) {
  // Leaving here, before the one-time step, means a click without a living handler does not use up
  // a one-time button.
  if (!_enabled || !_click_function || !_click_function.alive()) return;
  // Disabled before the call, so a further click during the handler is refused, and a handler that
  // enables the button again has the last word.
  if (_one_time) setEnabled(false);
  // A copy: the handler may replace or remove itself.
  ClickFunction handler = _click_function;
  handler(event);
}

}  // namespace game_engine::buttons

RT_DEFINE_CLASS(game_engine::buttons::BaseButton, "game_engine.buttons::BaseButton")
