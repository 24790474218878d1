/*
 * Wires the buttons and draggable entries of a panel and turns a click or a drop into one choice.
 * Both ways store the clip in _current and go through choose, whose click function can read the
 * choice back with buttonID. Dropped entries are hidden and remembered in _hidden until
 * checkButtons shows them again. Clips are held by weak pointers, so one that has gone away is
 * simply passed over.
 */
#include "units/dressup/ItemButtonsController.h"
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/buttons/MovieButton.h"
#include "game_engine/entity/Entity.h"
#include "game_engine/global/Globals.h"
#include "game_engine/items/IFDrag.h"
#include "game_engine/items/IFDrop.h"
#include "game_engine/items/Item.h"
#include "game_engine/sound/SoundList.h"
#include "game_engine/sound/SoundTrack.h"
#include "units/dressup/MyUtil.h"

namespace units::dressup {

using game_engine::buttons::BaseButton;
using game_engine::items::Item;

ItemButtonsController::ItemButtonsController(std::shared_ptr<game_engine::entity::Entity> panel, std::string itemTag,
                                             std::string categoryTag)
    : _panel(std::move(panel)), _itemTag(std::move(itemTag)), _categoryTag(std::move(categoryTag)) {
  // Every controller keeps a hidden list of its own; the registry only records that one was made.
  game_engine::global::Globals::addObject(true, HIDDEN_ARRAY, false);
}

ItemButtonsController::~ItemButtonsController() = default;

rt::MovieClip* ItemButtonsController::unit() const {
  return _panel && _panel->parent() ? _panel->parent()->asMovieClip() : nullptr;
}

std::function<void()> ItemButtonsController::guarded(void (ItemButtonsController::*method)()) {
  auto life = lifeToken();
  return [this, life, method] {
    if (!life.expired()) (this->*method)();
  };
}

void ItemButtonsController::setUp() {
  // The entries are taken from the panel's current frame, so the frame has to be settled before
  // wirePanel runs below.
  _panel->gotoAndStop(1);
  if (auto* u = unit()) {
    auto life = lifeToken();
    for (const auto& child : u->children()) {
      auto* button = dynamic_cast<BaseButton*>(child.get());
      if (!button || child->name().find(_categoryTag) == std::string::npos) continue;
      button->setOneTime(false);
      button->setClickFunction(rt::Listener::bound(this, [this, life, button](rt::Event&) {
        if (!life.expired()) categoryClicked(*button);
      }));
    }
  }
  setUpOwn();
  // Must come before wirePanel, which hands _dropZone to the drop behaviour of the draggable
  // entries.
  setUpDropZone();
  wirePanel();
}

void ItemButtonsController::setUpDropZone() {
  auto* u = unit();
  auto* zone = u ? u->getChildByName(DROP_ZONE_NAME) : nullptr;
  if (!zone) return;
  _dropZone = zone->self<rt::DisplayObject>();
  // Hidden and cut off from the mouse, the zone still serves as the target given to IFDrop.
  zone->setVisible(false);
  zone->setMouseEnabled(false);
  if (auto* button = dynamic_cast<BaseButton*>(zone)) button->setEnabled(false);
  if (auto* c = zone->asContainer()) c->setMouseChildren(false);
}

void ItemButtonsController::wirePanel() {
  // The list is rebuilt from scratch, so this can run again when the panel shows another frame.
  // The tag may stand anywhere in a clip's name.
  _entries.clear();
  std::vector<std::shared_ptr<rt::MovieClip>> found;
  for (const auto& child : _panel->children())
    if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(child);
        clip && clip->name().find(_itemTag) != std::string::npos)
      found.push_back(clip);
  bool anyButton = false;
  for (auto& c : found) {
    _entries.push_back(c);
    if (c->is<game_engine::buttons::MovieButton>()) anyButton = true;
  }
  auto life = lifeToken();
  // One MovieButton among the entries is enough for all BaseButton entries to get a click
  // function; without one, none of them does.
  if (anyButton)
    for (auto& c : found)
      if (auto* button = dynamic_cast<BaseButton*>(c.get())) {
        // The function is handed to the button itself, so a strong pointer here could keep the
        // button alive through its own listener.
        std::weak_ptr<rt::DisplayObject> weak = c;
        button->setOneTime(false);
        button->setClickFunction(rt::Listener::bound(this, [this, life, weak](rt::Event&) {
          if (!life.expired()) itemClicked(weak);
        }));
      }
  auto zone = _dropZone.lock();
  for (auto& c : found) {
    auto item = std::dynamic_pointer_cast<Item>(c);
    // Entries that are buttons are chosen by clicking, so they get no dragging.
    if (!item || item->is<BaseButton>()) continue;
    auto drag = std::make_shared<game_engine::items::IFDrag>();
    drag->reposition_on_edge = true;
    item->addFunctionality(drag);
    auto drop = std::make_shared<game_engine::items::IFDrop>(zone);
    drop->reposition = true;
    drop->cb_drop = [this, life](Item& entry) {
      if (!life.expired()) entryDropped(entry);
    };
    item->addFunctionality(drop);
    item->activateAllFunctionalities();
    // Keeps an entry that was dropped earlier hidden when the panel is wired again. The match is
    // by name and works while the remembered clip still exists.
    for (auto& h : _hidden)
      if (auto hidden = h.lock(); hidden && hidden->name() == item->name()) item->setVisible(false);
  }
  for (const auto& child : _panel->children())
    if (auto* button = dynamic_cast<BaseButton*>(child.get());
        button && child->name().find(TYPE_TAG) != std::string::npos) {
      button->setOneTime(false);
      button->setClickFunction(rt::Listener::bound(this, [](rt::Event&) {}));
    }
}

std::vector<rt::MovieClip*> ItemButtonsController::entries() const {
  std::vector<rt::MovieClip*> out;
  for (auto& e : _entries)
    if (auto c = e.lock()) out.push_back(c.get());
  return out;
}

void ItemButtonsController::playClick() { game_engine::sound::SoundList::singleton().getSound(CLICK_SOUND)->play(); }

void ItemButtonsController::itemClicked(const std::weak_ptr<rt::DisplayObject>& button) {
  if (button.expired()) return;
  _current = button;
  choose();
}

void ItemButtonsController::entryDropped(Item& entry) {
  auto self = entry.self<rt::DisplayObject>();
  // _current is set before choose because the click function reads the choice from it. The entry
  // is also recorded in _hidden, the list checkButtons searches when it shows entries again.
  _current = self;
  entry.setVisible(false);
  _hidden.push_back(self);
  choose();
}

void ItemButtonsController::choose() {
  playClick();
  // The hook runs ahead of the click function, so a subclass can react to the name before the
  // choice is applied.
  if (auto current = _current.lock()) beforeChoice(current->name());
  if (_clickFunc) _clickFunc();
}

std::vector<int> ItemButtonsController::buttonID() const {
  auto current = _current.lock();
  if (!current) return {};
  auto pieces = MyUtil::split(current->name());
  // The leading 0 cannot be an item position, since those count from 1. A name with the pieces
  // "type" and "3" gives {0, 3}, and "type" alone gives {0, 0}.
  if (!pieces.empty() && pieces[0] == TYPE_TAG) return {0, pieces.size() > 1 ? MyUtil::pieceToInt(pieces[1]) : 0};
  return MyUtil::getIDArray(*current);
}

void ItemButtonsController::checkButtons(const rt::DisplayObject& element) {
  auto ids = MyUtil::getIDArray(element);
  int iid = ids.empty() ? 0 : ids.front();
  // Returning true drops the record: this happens for entries that no longer exist and for those
  // shown again. Entries with another id stay hidden and recorded.
  std::erase_if(_hidden, [iid](const std::weak_ptr<rt::DisplayObject>& h) {
    auto entry = h.lock();
    if (!entry) return true;
    auto entryIds = MyUtil::getIDArray(*entry);
    if ((entryIds.empty() ? 0 : entryIds.front()) != iid) return false;
    entry->setVisible(true);
    return true;
  });
}

}  // namespace units::dressup

RT_DEFINE_CLASS(units::dressup::ItemButtonsController, "units.dressup::ItemButtonsController")
