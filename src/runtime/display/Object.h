#pragma once
#include <memory>
#include <string>
#include "runtime/display/ClassInfo.h"

namespace rt {

/// The root of every runtime, engine and game class: run-time class information and a life
/// token that lets others notice the object's end without owning it.
///
/// Objects that take part in the display tree are always owned through std::shared_ptr
/// (make them with std::make_shared); plain helper objects may live anywhere.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// The class information of Object itself.
  static const ClassInfo& staticClass();
  /// The exact (most derived) class of this object.
  virtual const ClassInfo& classInfo() const { return staticClass(); }
  /// The exact class, also while a base-class constructor runs when the object is made through
  /// its class's factory (as content and createObject make objects).
  const ClassInfo& exactClass() const { return _madeAs ? *_madeAs : classInfo(); }
  /// The exact class's qualified name, as fault messages print it.
  const std::string& qualifiedClassName() const { return exactClass().qualifiedName(); }
  /// Instance test against any registered class or interface (subclasses count).
  bool isInstanceOf(const ClassInfo& cls) const { return classInfo().isSubclassOf(cls); }
  template <class T>
  bool is() const {
    return isInstanceOf(T::staticClass());
  }

  /// Expires when this object is destroyed; valid from the start of construction.
  std::weak_ptr<const void> lifeToken() const { return _life; }

  /// This object as a shared pointer of type T (null when it is not shared-owned or not a T).
  template <class T = Object>
  std::shared_ptr<T> self() {
    auto p = weak_from_this().lock();
    return std::dynamic_pointer_cast<T>(p);
  }
  template <class T = Object>
  std::shared_ptr<const T> self() const {
    auto p = weak_from_this().lock();
    return std::dynamic_pointer_cast<const T>(p);
  }

 private:
  std::shared_ptr<const void> _life;
  const ClassInfo* _madeAs;
};

/// Makes an object of the named class (null for an unknown name or a class needing arguments).
std::shared_ptr<Object> createObject(const std::string& qualifiedName);

}  // namespace rt
