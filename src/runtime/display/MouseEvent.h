#pragma once
#include "runtime/display/Event.h"
#include "runtime/geom/Point.h"

namespace rt {

class DisplayObject;

/// A pointer event. Positions: stage coordinates and the current target's local ones.
class MouseEvent : public Event {
  RT_CLASS(MouseEvent, Event)

  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* CLICK = "click";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_OVER = "mouseOver";
  static constexpr const char* MOUSE_OUT = "mouseOut";
  static constexpr const char* ROLL_OVER = "rollOver";
  static constexpr const char* ROLL_OUT = "rollOut";

  MouseEvent(std::string type, bool bubbles, Point stagePos, bool buttonDown = false, DisplayObject* related = nullptr);
  double stageX() const { return _stage.x; }
  double stageY() const { return _stage.y; }
  /// The position in the current target's coordinates (or the target's outside dispatch).
  Point localPosition() const;
  double localX() const { return localPosition().x; }
  double localY() const { return localPosition().y; }
  bool buttonDown() const { return _buttonDown; }
  /// For over/out and roll events: the object the pointer came from or goes to.
  DisplayObject* relatedObject() const { return _related; }
  std::shared_ptr<Event> clone() const override;

 private:
  Point _stage;
  bool _buttonDown;
  DisplayObject* _related;
};

/// Key codes of keys the program reacts to.
namespace Keyboard {
constexpr unsigned MENU = 0x01000012;  ///< the device's menu (application) key
constexpr unsigned BACK = 0x01000016;
constexpr unsigned ESCAPE = 27;
constexpr unsigned ENTER = 13;
constexpr unsigned SPACE = 32;
}  // namespace Keyboard

/// A key press.
class KeyboardEvent : public Event {
  RT_CLASS(KeyboardEvent, Event)
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";
  KeyboardEvent(std::string type, unsigned keyCode) : Event(std::move(type), true, true), _keyCode(keyCode) {}
  unsigned keyCode() const { return _keyCode; }
  std::shared_ptr<Event> clone() const override { return std::make_shared<KeyboardEvent>(type(), _keyCode); }

 private:
  unsigned _keyCode;
};

}  // namespace rt
