#pragma once
#include <optional>
#include <string>
#include "game_engine/entity/Entity.h"
#include "runtime/display/Listener.h"
#include "runtime/display/MouseEvent.h"

namespace game_engine::events {
class ChildEventParam;
}

namespace game_engine::buttons {

/// Every pressable clip of the game: a click handler, a one-time flag, and the portal zone of
/// the screen that holds it, learned each time it is created. Screens wire buttons by instance
/// name or class with the static operations below; a base button clicks on any mouse-up over it.
class BaseButton : public entity::Entity {
  RT_CLASS(BaseButton, entity::Entity)

  /// What a click calls, with the mouse event. A listener, so it never owns the object it
  /// calls: made from a method (`rt::Listener(screen, &Screen::clickNext)`) or bound to an
  /// owner (`rt::Listener::bound(owner, lambda)`), it is dropped once that object is gone.
  using ClickFunction = rt::Listener;

  /// Separator of the parts of a button's instance name.
  static constexpr const char* NAME_DELIM = "_";

  BaseButton();
  ~BaseButton() override;

  /// Gives the click handler of the direct child named exactly `name` (or, with `multiple`,
  /// of every direct child clip whose name contains `name`) when it is a BaseButton, with
  /// the one-time flag. Missing children and children that are not buttons are ignored.
  static void setButtonNameClick(rt::DisplayObjectContainer* parent, const std::string& name, ClickFunction func,
                                 bool one_time = false, bool multiple = false);
  /// The same for every direct child that is an instance of `type` (and a BaseButton).
  static void setButtonTypeClick(rt::DisplayObjectContainer* parent, const rt::ClassInfo& type, ClickFunction func,
                                 bool one_time = false);
  /// setButtonTypeClick with the class T.
  template <class T>
  static void setButtonTypeClick(rt::DisplayObjectContainer* parent, ClickFunction func, bool one_time = false) {
    setButtonTypeClick(parent, T::staticClass(), std::move(func), one_time);
  }
  /// Takes the handler (and the one-time flag) off the buttons setButtonNameClick would reach.
  static void removeButtonNameClick(rt::DisplayObjectContainer* parent, const std::string& name, bool multiple = false);
  /// Part `part_no` (from 0) of the event target's instance name split at "_"; none when the
  /// target is not a clip or has no such part.
  static std::optional<std::string> getNamePartFromEvent(const rt::Event& event, unsigned part_no);

  /// Sets the click handler.
  virtual void setClickFunction(ClickFunction func);
  /// The click handler, empty when none (or when its object has been destroyed).
  const ClickFunction& clickFunction() const { return _click_function; }
  /// Takes the click handler off.
  void removeClickFunction();
  /// Enables or disables the button: clicks, mouse events and the hand cursor together.
  virtual void setEnabled(bool value);
  /// True while the button takes clicks.
  bool enabled() const { return _enabled; }
  /// True when the button disables itself on its first click.
  bool oneTime() const { return _one_time; }
  /// Sets the one-time flag.
  void setOneTime(bool value) { _one_time = value; }
  /// The zone learned at the last creation; absent when no zoned ancestor answered.
  const std::optional<std::string>& zone() const { return _zone; }

 protected:
  /// Asks for the zone, then calls init().
  void create() override;
  /// Called once per creation; listens for mouse-up on the button while it is on the stage.
  virtual void init();
  /// When enabled and with a handler: disables a one-time button first, then calls the handler.
  void handleClick(rt::MouseEvent& event);

  ClickFunction _click_function;
  bool _one_time = false;
  std::optional<std::string> _zone;

 private:
  static void wire(rt::DisplayObject* child, const ClickFunction& func, bool one_time);
  void onMouseUp(rt::MouseEvent& e);
  bool _enabled = true;
};

}  // namespace game_engine::buttons
