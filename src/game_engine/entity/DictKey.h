#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include "runtime/display/Listener.h"
#include "runtime/display/Object.h"

namespace game_engine::entity {

/// A key (or leaf value) of a DictionaryTree: a boolean, a number, a text, an object or a
/// listener.
///
/// Texts, numbers and booleans compare by value; objects and listeners by identity. The kinds
/// never mix: true is not the number 1 and the number 1 is not the text "1". An object key is
/// the object's address together with its life token, so a key of an object that has died never
/// equals a key of a new object that happens to reuse the address. All NaN numbers are one key,
/// and -0 is the same key as 0.
class DictKey {
 public:
  enum class Kind { Boolean, Number, Text, Object, Function };

  /// A boolean. (Only a real bool converts; pointers do not silently turn into booleans.)
  template <class B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
  DictKey(B b) : _v(b) {}
  /// A number (any arithmetic type but bool).
  template <class N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
  DictKey(N n) : _v(static_cast<double>(n)) {}
  /// A text.
  DictKey(std::string s) : _v(std::move(s)) {}
  DictKey(const char* s) : _v(std::string(s ? s : "")) {}
  /// The identity of an object (null is a key of its own).
  DictKey(std::nullptr_t) : _v(ObjectId{nullptr, {}}) {}
  DictKey(const rt::Object* o) : _v(ObjectId{o, o ? o->lifeToken() : std::weak_ptr<const void>()}) {}
  /// The identity of a listener (see rt::Listener).
  DictKey(const rt::Listener& l) : _v(l) {}

  Kind kind() const { return static_cast<Kind>(_v.index()); }
  bool isBoolean() const { return kind() == Kind::Boolean; }
  bool isNumber() const { return kind() == Kind::Number; }
  bool isText() const { return kind() == Kind::Text; }
  bool isObject() const { return kind() == Kind::Object; }
  bool isFunction() const { return kind() == Kind::Function; }

  /// The value of a boolean key (false for other kinds).
  bool boolean() const;
  /// The value of a number key (0 for other kinds).
  double number() const;
  /// The value of a text key (empty for other kinds).
  const std::string& text() const;
  /// The listener of a function key (an empty listener for other kinds).
  const rt::Listener& listener() const;
  /// The object of an object key as T, while it lives; null when it has died, is not a T, or
  /// the key is of another kind.
  template <class T = rt::Object>
  T* object() const {
    auto* id = std::get_if<ObjectId>(&_v);
    if (!id || !id->ptr || id->life.expired()) return nullptr;
    return dynamic_cast<T*>(const_cast<rt::Object*>(id->ptr));
  }
  /// The address of an object key, alive or not (null for other kinds).
  const void* address() const;

  bool operator==(const DictKey& o) const;
  bool operator!=(const DictKey& o) const { return !(*this == o); }
  /// A hash consistent with ==.
  std::size_t hash() const;

 private:
  struct ObjectId {
    const rt::Object* ptr;
    std::weak_ptr<const void> life;
  };
  std::variant<bool, double, std::string, ObjectId, rt::Listener> _v;
};

/// Leaf values of a DictionaryTree are of the same kinds as its keys.
using DictValue = DictKey;

}  // namespace game_engine::entity

template <>
struct std::hash<game_engine::entity::DictKey> {
  std::size_t operator()(const game_engine::entity::DictKey& k) const { return k.hash(); }
};
