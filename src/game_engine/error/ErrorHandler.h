#pragma once
#include <string>
#include "runtime/display/ClassInfo.h"

namespace rt {
class Object;
class DisplayObject;
class DisplayObjectContainer;
}  // namespace rt

namespace game_engine::error {

/// Guarded lookups of required children, and the abstract-class check. A lookup either returns
/// a child of the right kind or reports the fault (GameError) and does not return.
class ErrorHandler {
 public:
  /// The child of `parent` with that instance name. Missing: code 100 (even when a class is
  /// given). Present but not an instance of `type` (when given): code 102.
  /// `parentName`: name the parent by its instance name in the message, not by its class.
  /// `onFrame`: add the parent's current frame to the message when the parent is a clip.
  static rt::DisplayObject* getChildByName(const rt::DisplayObjectContainer* parent, const std::string& name,
                                           const rt::ClassInfo* type = nullptr, bool parentName = false,
                                           bool onFrame = false);
  /// getChildByName with the class T, returned as T.
  template <class T>
  static T* getChildByName(const rt::DisplayObjectContainer* parent, const std::string& name, bool parentName = false,
                           bool onFrame = false) {
    return dynamic_cast<T*>(getChildByName(parent, name, &T::staticClass(), parentName, onFrame));
  }

  /// The first child, by index from 0, that is an instance of `type`; none: code 101.
  static rt::DisplayObject* getChildByType(const rt::DisplayObjectContainer* parent, const rt::ClassInfo& type,
                                           bool parentName = false, bool onFrame = false);
  /// getChildByType with the class T, returned as T.
  template <class T>
  static T* getChildByType(const rt::DisplayObjectContainer* parent, bool parentName = false, bool onFrame = false) {
    return dynamic_cast<T*>(getChildByType(parent, T::staticClass(), parentName, onFrame));
  }

  /// Raises code 1 when the exact class of `obj` is `cls` itself; a subclass instance passes.
  /// Use this form once an object is fully constructed.
  static void checkAbstract(const rt::Object* obj, const rt::ClassInfo& cls);
  /// The form for the constructor of an abstract class. A C++ base constructor sees its own class
  /// as the object's class, so the constructor is told the exact class being made: abstract
  /// classes take it as a constructor parameter that each subclass fills with its own
  /// staticClass(), and pass it here with their own class as `cls`.
  static void checkAbstract(const rt::Object* obj, const rt::ClassInfo& exactClass, const rt::ClassInfo& cls);
};

}  // namespace game_engine::error
